#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace itinerary {

// Where the print journal is kept: an SQLite file (the default, in the settings folder) or a
// PostgreSQL server that an agency's counters share.
struct DatabaseAddress {
    enum class Engine { Sqlite, Postgresql };

    Engine engine = Engine::Sqlite;
    QString sqlitePath;
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString databaseName;
    // libpq connection options from the address's query ("sslmode=require", ...).
    QStringList options;

    bool isServer() const { return engine == Engine::Postgresql; }
    // For messages: the file, or "host:port/name"; never the password.
    QString displayName() const;

    // "postgresql://user:password@host:port/name" (or "postgres://"; user, password and port
    // optional, percent-escapes decoded, a query of libpq options such as "?sslmode=require"),
    // or "sqlite:///absolute/path". Why not, for anything else.
    static Result<DatabaseAddress> parse(const QString &text);
    static DatabaseAddress sqliteFile(const QString &path);
};

} // namespace itinerary

#pragma once

#include "journal/DatabaseAddress.h"

#include <QString>
#include <QStringList>

namespace itinerary {

inline constexpr auto JournalSettingsFileName = "journal.ini";
inline constexpr auto JournalFileName = "journal.sqlite";
inline constexpr auto JournalOutboxFileName = "journal-outbox.sqlite";
// A command's journal address from its environment, which other users cannot see as they
// can see a command line.
inline constexpr auto DatabaseUrlVariable = "ITINERARY_DATABASE_URL";
// How a command's --help names its choices of journal.
inline constexpr auto DatabaseOptionHelp =
    "postgresql://... or sqlite:///path instead of journal.ini; a password here is visible to "
    "other users of this computer: prefer --database-file or ITINERARY_DATABASE_URL";
inline constexpr auto DatabaseFileOptionHelp =
    "the journal's address from the first line of FILE (keep it readable by you only); "
    "without either option, ITINERARY_DATABASE_URL, then journal.ini";

// A command's own choice of journal, which takes the place of journal.ini's.
struct DatabaseChoice {
    QString url;            // --database URL
    QString file;           // --database-file FILE
    QString environmentUrl; // DatabaseUrlVariable

    // Read from the process's environment.
    static QString environment();
};

// Where this counter keeps its print journal, from journal.ini in the settings folder:
//   [journal]
//   database=postgresql://user:password@host:port/name
//   counter=NAME
// Without the file (or without `database`), journal.sqlite in the settings folder; without
// `counter`, the machine's host name.
struct JournalSettings {
    DatabaseAddress database;
    QString counterName;
    QString outboxPath;
    // Set when journal.ini names a database that cannot be used: nothing is written there
    // and rows wait in the outbox until the file is corrected.
    QString problem;
    // What the operator is told once, and the log has, about the address's safety: a
    // password in a file other users can read, or on the command line.
    QStringList warnings;

    static JournalSettings read(const QString &settingsDirectory);

    // Puts a command's choice in the place of journal.ini's database: --database URL, else
    // the address on the first line of --database-file FILE, else the environment's
    // address; nothing chosen keeps journal.ini's. Both options at once, an address that
    // cannot be used or a file that cannot be read are refused: why.
    Result<> choose(const DatabaseChoice &choice);
};

} // namespace itinerary

#include "journal/DatabaseAddress.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace itinerary {

namespace {
// The libpq options an address may carry; anything else is refused rather than passed on
// into the connection string unchecked.
const QStringList AllowedOptions{u"sslmode"_s,
                                 u"sslrootcert"_s,
                                 u"sslcert"_s,
                                 u"sslkey"_s,
                                 u"application_name"_s,
                                 u"connect_timeout"_s,
                                 u"target_session_attrs"_s};

bool safeOptionValue(const QString &value) {
    for (QChar c : value) {
        if (c.isSpace() || c == u';' || c == u'\'' || c == u'\\')
            return false;
    }
    return !value.isEmpty();
}
} // namespace

QString DatabaseAddress::displayName() const {
    if (engine == Engine::Sqlite)
        return QDir::toNativeSeparators(sqlitePath);
    return u"%1:%2/%3"_s.arg(host).arg(port).arg(databaseName);
}

DatabaseAddress DatabaseAddress::sqliteFile(const QString &path) {
    DatabaseAddress address;
    address.engine = Engine::Sqlite;
    address.sqlitePath = path;
    return address;
}

Result<DatabaseAddress> DatabaseAddress::parse(const QString &text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || scheme.isEmpty())
        return Result<DatabaseAddress>::failure(u"not a database address"_s);
    if (scheme == u"sqlite") {
        const QString path = url.path(QUrl::FullyDecoded);
        if (!url.host().isEmpty() || !QDir::isAbsolutePath(path) || path.endsWith(u'/'))
            return Result<DatabaseAddress>::failure(
                u"an SQLite address is sqlite:///absolute/path"_s);
        return sqliteFile(path);
    }
    if (scheme != u"postgresql" && scheme != u"postgres")
        return Result<DatabaseAddress>::failure(
            u"unknown database kind \"%1\" (postgresql:// or sqlite:///)"_s.arg(scheme));
    DatabaseAddress address;
    address.engine = Engine::Postgresql;
    address.host = url.host(QUrl::FullyDecoded);
    address.port = url.port(5432);
    address.user = url.userName(QUrl::FullyDecoded);
    address.password = url.password(QUrl::FullyDecoded);
    address.databaseName = url.path(QUrl::FullyDecoded).mid(1);
    if (address.host.isEmpty() || address.databaseName.isEmpty() ||
        address.databaseName.contains(u'/'))
        return Result<DatabaseAddress>::failure(
            u"a PostgreSQL address is postgresql://user:password@host:port/name"_s);
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!AllowedOptions.contains(key) || !safeOptionValue(value))
            return Result<DatabaseAddress>::failure(
                u"unsupported connection option: %1"_s.arg(key));
        address.options.append(key + u'=' + value);
    }
    return address;
}

} // namespace itinerary

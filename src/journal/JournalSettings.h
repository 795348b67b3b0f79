#pragma once

#include "journal/DatabaseAddress.h"

#include <QString>

namespace itinerary {

inline constexpr auto JournalSettingsFileName = "journal.ini";
inline constexpr auto JournalFileName = "journal.sqlite";
inline constexpr auto JournalOutboxFileName = "journal-outbox.sqlite";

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

    static JournalSettings read(const QString &settingsDirectory);
};

} // namespace itinerary

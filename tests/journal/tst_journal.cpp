// The print journal on SQLite and on PostgreSQL: rows from the print job, filters, void,
// reprint, CSV, the table layout's version and journal.ini.
#include "JournalTestDatabases.h"

#include "base/Clock.h"
#include "base/Messages.h"
#include "journal/JournalCsv.h"
#include "journal/JournalDatabase.h"
#include "journal/JournalSchema.h"
#include "journal/PrintJournal.h"
#include "journal/Reprint.h"
#include "print/PictureLoader.h"
#include "print/PrintJob.h"
#include "print/PrintPosition.h"
#include "print/ReceiptPrinter.h"
#include "sheet/FieldMap.h"
#include "sheet/Itinerary.h"

#include <QJsonObject>
#include <QSysInfo>
#include <QTemporaryDir>

using namespace itinerary;
using namespace Qt::StringLiterals;

namespace {

JournalEntry entry(const QString &id, const QString &time, const QString &ticket,
                   const QString &name) {
    JournalEntry e;
    e.id = id;
    e.time = QDateTime::fromString(time, Qt::ISODate);
    e.ticketNumber = ticket;
    e.passengerName = name;
    e.fieldValues = QStringList(FieldCount);
    e.fieldValues[Field::Name] = name;
    return e;
}

// Rows on three days; names in Chinese, in Latin letters, and with the characters that a
// LIKE pattern would take as wildcards.
const QList<JournalEntry> &sampleRows() {
    static const QList<JournalEntry> rows{
        entry(u"a"_s, u"2026-12-06T23:59:59+08:00"_s, u"784-2101234567"_s, u"张三"_s),
        entry(u"b"_s, u"2026-12-07T00:00:00+08:00"_s, u"784-2101234568"_s, u"张三丰"_s),
        entry(u"c"_s, u"2026-12-07T12:00:00+08:00"_s, u"999-1111111111"_s, u"WANG/XIAOMING"_s),
        entry(u"d"_s, u"2026-12-08T08:00:00+08:00"_s, u"7842101234567"_s, u"50%_OFF/MR"_s),
    };
    return rows;
}

QStringList ids(const QList<JournalEntry> &rows) {
    QStringList list;
    for (const JournalEntry &row : rows)
        list.append(row.id);
    return list;
}
} // namespace

class TestJournal final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printJobRows_data() { test::addEngineRows(); }
    // One row per attempt, printed or stopped by a check, with the check code the form got
    // (not the advanced one), the offsets, the printer and the 59 values; then a reprint.
    void printJobRows() {
        QFETCH(QString, engine);
        QTemporaryDir folder;
        JOURNAL_TEST_DATABASE(address, engine, folder.path());
        Itinerary sheet;
        PrintPosition position;
        test::AnyPictures loader;
        test::Paper printer;
        RecordingMessages messages;
        FixedClock clock(QDateTime::fromString(u"2026-12-07T09:05:03+08:00"_s, Qt::ISODate));
        PrintJob job(sheet, position, loader, printer, messages, clock);
        PrintJournal journal(JournalSettings::read(folder.path()), messages);
        job.setRecorder(&journal);
        sheet.setText(Field::Name, u"张三"_s);
        sheet.setText(Field::RecordCode, u"HX1234"_s);
        sheet.setText(Field::TicketNumber, u"784-2101234567"_s);
        sheet.setText(Field::CheckCode, u"0007"_s);
        sheet.setIntlFlag(1);
        position.setLeftOffsetMm(u"2"_s);
        job.requestPrint();
        position.setTopOffsetMm(u"-1.5"_s);
        job.printArmedReceipt();
        sheet.setText(Field::RecordCode, QString());
        job.requestPrint();
        QVERIFY(test::waitUntilSent(journal, 10000));

        QString error;
        auto db = test::openJournal(*address, JournalDatabase::Access::ReadOnly, &error);
        QVERIFY2(db, qPrintable(error));
        const QList<JournalEntry> rows = db->entries({}).value();
        QCOMPARE(rows.size(), 2);
        const JournalEntry &printed = rows.at(0);
        const QJsonObject expected{
            {u"printed"_s, true},
            {u"message"_s, u""_s},
            {u"checkCode"_s, u"0007"_s},
            {u"ticketNumber"_s, u"784-2101234567"_s},
            {u"passengerName"_s, u"张三"_s},
            {u"recordCode"_s, u"HX1234"_s},
            {u"international"_s, true},
            {u"leftOffsetMm"_s, u"2"_s},
            {u"topOffsetMm"_s, u"-1.5"_s}, // as at the print, not the request
            {u"printer"_s, u"柜台打印机"_s}};
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(printed.toJson().value(it.key()), it.value());
        QCOMPARE(printed.counterName, QSysInfo::machineHostName());
        QCOMPARE(printed.time, clock.now());
        QVERIFY(!rows.at(1).printed);
        QCOMPARE(rows.at(1).message, u"请填写PNR"_s);
        QCOMPARE(rows.at(1).checkCode, u"0008"_s);
        QVERIFY(rows.at(0).id != rows.at(1).id);
        QCOMPARE(messages.shown().size(), 1); // the check's message only

        // The reprint: every value back, except the check code of the form now loaded.
        Itinerary reprint;
        reprint.setText(Field::CheckCode, u"0042"_s);
        loadForReprint(printed, reprint);
        for (int i = 0; i < FieldCount; ++i) {
            if (i != Field::CheckCode)
                QCOMPARE(reprint.text(i), printed.fieldValues.at(i));
        }
        QCOMPARE(reprint.text(Field::CheckCode), u"0042"_s);
        QCOMPARE(reprint.intlFlag(), qint16(1));
    }

    void filters_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        for (const QString &engine : {u"sqlite"_s, u"postgresql"_s}) {
            const auto row = [&](const char *tag) -> QTestData & {
                return QTest::newRow(qPrintable(engine + u": "_s + QLatin1String(tag))) << engine;
            };
            // clang-format off
            row("everything") << QString() << QString() << QString() << QString() << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
            row("one day") << u"2026-12-07"_s << u"2026-12-07"_s << QString() << QString() << QStringList{u"b"_s, u"c"_s};
            row("from a day on") << u"2026-12-08"_s << QString() << QString() << QString() << QStringList{u"d"_s};
            row("ticket, any form") << QString() << QString() << u"7842101234567"_s << QString() << QStringList{u"a"_s, u"d"_s};
            row("ticket's beginning") << QString() << QString() << u"784-21012345"_s << QString() << QStringList{u"a"_s, u"b"_s, u"d"_s};
            row("name prefix") << QString() << QString() << QString() << u"张三"_s << QStringList{u"a"_s, u"b"_s};
            row("name, lower case") << QString() << QString() << QString() << u" wang/"_s << QStringList{u"c"_s};
            row("wildcards are letters") << QString() << QString() << QString() << u"5_"_s << QStringList();
            row("percent sign") << QString() << QString() << QString() << u"50%"_s << QStringList{u"d"_s};
            row("all together") << u"2026-12-07"_s << u"2026-12-08"_s << u"784"_s << u"张"_s << QStringList{u"b"_s};
            // clang-format on
        }
    }
    void filters() {
        QFETCH(QString, engine);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, ticket);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        JOURNAL_TEST_DATABASE(address, engine, folder.path());
        QString error;
        auto db = test::openJournal(*address, JournalDatabase::Access::ReadWrite, &error);
        QVERIFY2(db, qPrintable(error));
        for (const JournalEntry &row : sampleRows())
            QVERIFY(db->insert(row));
        const JournalFilter filter{QDate::fromString(from, Qt::ISODate),
                                   QDate::fromString(to, Qt::ISODate), ticket, name};
        QCOMPARE(ids(db->entries(filter).value()), expected);
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(ids(db->entries(filter, true).value()), expected);
    }

    void voidCsvAndLayout_data() { printJobRows_data(); }
    // A row is stored once however often it is sent; void once, with its reason; CSV for
    // spreadsheets; the table layout's version, and a journal from a newer program refused.
    void voidCsvAndLayout() {
        QFETCH(QString, engine);
        QTemporaryDir folder;
        JOURNAL_TEST_DATABASE(address, engine, folder.path());
        QString error;
        auto db = test::openJournal(*address, JournalDatabase::Access::ReadWrite, &error);
        QVERIFY2(db, qPrintable(error));
        JournalEntry odd = sampleRows().at(2);
        odd.message = u"a \"quoted\", two\r\nlines"_s;
        odd.recordCode = u"=HYPERLINK(\"x\")"_s;
        odd.leftOffsetMm = u"-2"_s;
        QVERIFY(db->insert(odd));
        QVERIFY(db->insert(odd));
        QCOMPARE(db->count().value(), qint64(1));

        const QDateTime when = QDateTime::fromString(u"2026-12-07T10:00:00+08:00"_s, Qt::ISODate);
        QVERIFY(db->markVoid(u"c"_s, u"卡纸"_s, when));
        QVERIFY(!db->markVoid(u"c"_s, u"again"_s, when));
        QVERIFY(!db->markVoid(u"nothing"_s, u"x"_s, when));
        const JournalEntry stored = db->entry(u"c"_s).value();
        QVERIFY(stored.voided);
        QCOMPARE(stored.voidReason, u"卡纸"_s);
        QCOMPARE(stored.voidedAt, u"2026-12-07T10:00:00.000+08:00"_s);

        const QByteArray csv = journalcsv::document(db->entries({}).value());
        QVERIFY(csv.startsWith("\xEF\xBB\xBF\xE6\x97\xB6\xE9\x97\xB4,")); // BOM, "时间,"
        QVERIFY(csv.contains(",\"a \"\"quoted\"\", two\r\nlines\","));
        QVERIFY(csv.contains(",\"'=HYPERLINK(\"\"x\"\")\","));
        QVERIFY(csv.contains(",-2,"));
        QVERIFY(csv.contains(u",作废,卡纸,2026-12-07T10:00:00.000+08:00,c,"_s.toUtf8()));
        QCOMPARE(csv.count("\r\n"), 3); // header, the row, and the line break in the value
        QCOMPARE(csv.count(','), 2 * (17 + FieldCount - 1) + 1); // and the one in the value

        db.reset();
        {
            auto again = test::openJournal(*address, JournalDatabase::Access::ReadWrite, &error);
            QSqlQuery query(again->connection());
            QVERIFY(query.exec(u"SELECT COUNT(*), MAX(version) FROM journal_schema"_s));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 1);
            QCOMPARE(query.value(1).toInt(), JournalSchemaVersion);
            QVERIFY(query.exec(u"UPDATE journal_schema SET version = 99"_s));
        }
        QVERIFY(!test::openJournal(*address, JournalDatabase::Access::ReadWrite, &error));
        QVERIFY2(error.contains(u"较新版本"_s), qPrintable(error));
    }

    void settings_data() {
        QTest::addColumn<QByteArray>("ini"); // journal.ini; empty: no file
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("problem");
        const QString host = QSysInfo::machineHostName();
        // clang-format off
        QTest::newRow("no file")        << QByteArray() << u"sqlite"_s << host << false;
        QTest::newRow("server")         << QByteArray("[journal]\ndatabase = postgresql://agent:p%40ss@db.local:5433/journal\ncounter=2号柜台\n")
                                        << u"agent:p@ss@db.local:5433/journal"_s << u"2号柜台"_s << false;
        QTest::newRow("short scheme, CR LF, comments") << QByteArray("; agency\r\n[journal]\r\n# x\r\ndatabase=postgres://db/j\r\n")
                                        << u":@db:5432/j"_s << host << false;
        QTest::newRow("unknown kind")   << QByteArray("[journal]\ndatabase=mysql://db/j\n") << u"sqlite"_s << host << true;
        QTest::newRow("no name")        << QByteArray("[journal]\ndatabase=postgresql://db\n") << u"sqlite"_s << host << true;
        QTest::newRow("unsafe option")  << QByteArray("[journal]\ndatabase=postgresql://db/j?host=evil\n") << u"sqlite"_s << host << true;
        // clang-format on
    }
    void settings() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, database);
        QFETCH(QString, counter);
        QFETCH(bool, problem);
        QTemporaryDir folder;
        if (!ini.isEmpty()) {
            QFile file(folder.filePath(u"journal.ini"_s));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size());
            QVERIFY(file.setPermissions(QFileDevice::Permissions(0x6444))); // readable by all
        }
        const JournalSettings settings = JournalSettings::read(folder.path());
        const DatabaseAddress &a = settings.database;
        QCOMPARE(a.isServer() ? a.user + u':' + a.password + u'@' + a.displayName() : u"sqlite"_s,
                 database);
        if (!a.isServer())
            QCOMPARE(a.sqlitePath, folder.filePath(u"journal.sqlite"_s));
        QCOMPARE(settings.counterName, counter);
        QCOMPARE(!settings.problem.isEmpty(), problem);
        QVERIFY(!settings.problem.contains(u"p@ss"_s));
        QCOMPARE(settings.warnings.size(), a.password.isEmpty() ? 0 : 1); // readable by all
        QFile::setPermissions(folder.filePath(u"journal.ini"_s), QFileDevice::ReadOwner);
        QVERIFY(JournalSettings::read(folder.path()).warnings.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"

#include "BuildConfig.h"
#include "TestPaths.h"
#include "WindowControls.h"
#include "app/ClickableLabel.h"
#include "app/MainPrint.h"
#include "app/QtTranslations.h"
#include "app/SheetFieldEdit.h"

#include "base/Clock.h"
#include "base/Messages.h"
#include "base/TextEncoding.h"
#include "print/PrintPosition.h"
#include "textimport/ui/BookingImportWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace itinerary;
using namespace itinerary::test;
using namespace Qt::StringLiterals;

namespace {
// Every window of these tests keeps its settings in a folder of its own.
Config testConfig(const QString &settingsDirectory = QString()) {
    static QTemporaryDir scratch;
    Config c;
    c.serviceBaseUrl = u"http://127.0.0.1:9/"_s;
    // No verification site: these windows never start the browser engine.
    c.siteHomeUrl = QString();
    c.captchaUrl = QString();
    c.settingsDirectory = settingsDirectory.isEmpty() ? scratch.path() : settingsDirectory;
    c.loadTimeoutMs = 2000;
    return c;
}

const QString ThreePassengers =
    u" 1.张三 2.李四 3.王五 HXYZ12\n"
    " 4.  CA1501 Y   TU15MAY  PEKSHA HK3   0800 1010          E T3T2\n"
    " 5.SSR FOID CA HK1 NI110101199001011111/P1\n"
    " 6.SSR FOID CA HK1 NI110101199001012222/P2\n"
    " 7.SSR FOID CA HK1 NI110101199001013333/P3\n"
    " 8.FN/A/FCNY1130.00/SCNY1130.00/C3.00/TCNY50.00CN/TCNY80.00YQ/ACNY1260.00\n"
    " 9.TN/999-1111111111/P1\n"
    "10.TN/999-2222222222/P2\n"
    "11.TN/999-3333333333/P3\n"_s;

// Pastes `text` into a fresh import window and presses "导入".
void importBooking(MainPrint &w, const QString &text) {
    QTest::mouseClick(ui(w).Command3, Qt::LeftButton);
    BookingImportWindow *window = importWindow();
    QVERIFY(window != nullptr);
    auto *pasted = control<QPlainTextEdit>(*window, u"Text1"_s);
    QVERIFY(pasted->toPlainText().isEmpty());
    pasted->setPlainText(text);
    QTest::mouseClick(control<QPushButton>(*window, u"Command1"_s), Qt::LeftButton);
    QTRY_VERIFY(importWindow() == nullptr);
}

// The next control that Tab reaches from `w`.
QWidget *nextTabStop(QWidget *w) {
    QWidget *next = w->nextInFocusChain();
    while (next != w && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

void typeInto(QWidget *w, const QString &text) {
    QTest::keyClicks(w, text);
}
} // namespace

class TestMainPrint final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // As the application starts: Qt's own texts in Chinese.
    void initTestCase() { QVERIFY(installQtTranslations(*qApp)); }

    // Qt's own texts are Chinese: the menu of a sheet field (the message box's "确定" is
    // checked under a window manager, in tst_webquery).
    void qtTextsAreChinese_data() {
        QTest::addColumn<QString>("text"); // how an entry starts
        QTest::newRow("undo") << u"撤消(&U)"_s;
        QTest::newRow("copy") << u"复制(&C)"_s;
        QTest::newRow("paste") << u"粘贴(&P)"_s;
        QTest::newRow("select all") << u"全选"_s;
    }
    void qtTextsAreChinese() {
        QFETCH(QString, text);
        MainPrint w(testConfig());
        const std::unique_ptr<QMenu> menu(ui(w).field(0)->createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts.append(action->text());
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                             [&](const QString &t) { return t.startsWith(text); }),
                 qPrintable(texts.join(u'|')));
    }

    void layoutFollowsTheFieldTable() {
        MainPrint w(testConfig());
        // The sheet's own area, below the menu bar.
        const QWidget *sheet = control<QWidget>(w, u"sheetArea"_s);
        QCOMPARE(sheet->size(), QSize(871, 335));
        QCOMPARE(ui(w).field(0)->geometry(), QRect(192, 48, 105, 25));
        QCOMPARE(ui(w).field(57)->geometry(), QRect(128, 208, 65, 25));
        QCOMPARE(ui(w).field(0)->parentWidget(), sheet);
        // Labels too: one placed on the window would sit a menu bar's height above its field.
        for (const QLabel *label : w.findChildren<QLabel *>())
            QVERIFY2(sheet->isAncestorOf(label), qPrintable(label->text()));
        // Field 4, the browser and the print picture lie outside the client area.
        QVERIFY(!sheet->rect().intersects(ui(w).field(4)->geometry()));
        QVERIFY(!sheet->rect().intersects(ui(w).Image1->geometry()));
        QCOMPARE(w.size(),
                 QSize(871, 335 + control<QMenuBar>(w, u"menuBar"_s)->sizeHint().height()));
        QCOMPARE(ui(w).Command1->text(), u"导入"_s);
        QVERIFY(!ui(w).Command1->isEnabled());
        QVERIFY(!ui(w).cmdpau->isEnabled());
        QVERIFY(!ui(w).cmdnext->isEnabled());
        QCOMPARE(ui(w).field(2)->text(), u"不得签转"_s);
        if (qEnvironmentVariableIsSet("ITINERARY_SCREENSHOT")) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.grab().save(qEnvironmentVariable("ITINERARY_SCREENSHOT"));
        }
    }

    void typingRunsTheChangeRule() {
        MainPrint w(testConfig());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        SheetFieldEdit *pnr = ui(w).field(3);
        pnr->setFocus();
        typeInto(pnr, u"hxyz12"_s);
        QCOMPARE(pnr->text(), u"HXYZ12"_s);
        QCOMPARE(ui(w).field(4)->text(), u"HXYZ12"_s);
        QCOMPARE(pnr->cursorPosition(), 6);

        SheetFieldEdit *name = ui(w).field(0);
        name->setFocus();
        typeInto(name, u"xy"_s);
        name->setCursorPosition(1);
        typeInto(name, u"ab"_s);
        QCOMPARE(name->text(), u"XABY"_s);
        QCOMPARE(name->cursorPosition(), 3);

        ui(w).field(36)->setFocus();
        typeInto(ui(w).field(36), u"a:b"_s);
        QCOMPARE(w.sheet().text(36), u"A:B"_s);
    }

    void programWritesShowAtOnce() {
        MainPrint w(testConfig());
        w.sheet().setText(0, u"zhang"_s);
        QCOMPARE(ui(w).field(0)->text(), u"ZHANG"_s);
        QCOMPARE(ui(w).field(0)->cursorPosition(), 5);
    }

    void leavingAFareFieldFormatsBeforeTheClick() {
        MainPrint w(testConfig());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        SheetFieldEdit *fare = ui(w).field(30);
        fare->setFocus();
        fare->selectAll();
        typeInto(fare, u"1200"_s);
        QCOMPARE(fare->text(), u"1200"_s);
        // Clicking "国际" moves focus first: the fare is formatted in domestic mode, and only
        // then is the flag switched.
        QTest::mouseClick(ui(w).Option2, Qt::LeftButton);
        QCOMPARE(fare->text(), u"CNY 1200.00"_s);
        QCOMPARE(w.sheet().text(33), u"CNY 1200.00"_s);
        QCOMPARE(w.sheet().intlFlag(), qint16(1));
        QVERIFY(ui(w).Option2->isChecked());

        // International mode: leaving a fare field changes nothing.
        ui(w).field(31)->setFocus();
        ui(w).field(31)->selectAll();
        typeInto(ui(w).field(31), u"50"_s);
        ui(w).field(32)->setFocus(Qt::TabFocusReason);
        QCOMPARE(w.sheet().text(31), u"50"_s);
    }

    void windowDeactivationDoesNotFormat() {
        MainPrint w(testConfig());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        SheetFieldEdit *fare = ui(w).field(30);
        fare->setFocus();
        fare->selectAll();
        typeInto(fare, u"99"_s);
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(fare, &out);
        QCOMPARE(fare->text(), u"99"_s);
    }

    void captchaIsUpperCasedWithTheCaretAtTheEnd() {
        MainPrint w(testConfig());
        ui(w).Text1->setFocus();
        typeInto(ui(w).Text1, u"ab"_s);
        ui(w).Text1->setCursorPosition(1);
        typeInto(ui(w).Text1, u"c"_s);
        QCOMPARE(ui(w).Text1->text(), u"ACB"_s);
        QCOMPARE(ui(w).Text1->cursorPosition(), 3);
    }

    void startsDomesticWithTheCaptionAndTodaysDate() {
        const FixedClock clock(QDate(2026, 12, 7));
        RecordingMessages messages;
        MainPrint w(testConfig(), MainPrintSeams{&messages, nullptr, &clock});
        QCOMPARE(w.windowTitle(), u"行程单打印软件  (软件启动有点慢，请耐心等待…)"_s);
        QCOMPARE(w.sheet().intlFlag(), qint16(0));
        QVERIFY(ui(w).Option1->isChecked());
        QCOMPARE(ui(w).field(40)->text(), u"2026-12-7"_s);
        QCOMPARE(ui(w).leftr->text(), u"0"_s);
        QVERIFY(ui(w).Command2->isEnabled());
        QVERIFY(messages.shown().isEmpty());
    }

    void pastedBookingFillsTheSheetAndStepsThroughPassengers() {
        RecordingMessages messages;
        MainPrint w(testConfig(), MainPrintSeams{&messages, nullptr, nullptr});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(ui(w).Command3, Qt::LeftButton);
        QVERIFY(importWindow() != nullptr);
        QVERIFY(!w.isEnabled());
        QVERIFY(importWindow()->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(importWindow()->windowTitle(), u"PNR内容导入"_s);
        importWindow()->close();
        QTRY_VERIFY(importWindow() == nullptr);
        QVERIFY(w.isEnabled());

        importBooking(w, ThreePassengers);
        QVERIFY(w.isEnabled());
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(ui(w).field(0)->text(), u"张三"_s);
        QCOMPARE(ui(w).field(3)->text(), u"HXYZ12"_s);
        QCOMPARE(ui(w).field(5)->text(), u"北京   T3"_s);
        QCOMPARE(ui(w).field(34)->text(), u"999-1111111111"_s);
        QVERIFY(!ui(w).cmdpau->isEnabled());
        QVERIFY(ui(w).cmdnext->isEnabled());
        QTest::mouseClick(ui(w).cmdnext, Qt::LeftButton);
        QTest::mouseClick(ui(w).cmdnext, Qt::LeftButton);
        QCOMPARE(ui(w).field(0)->text(), u"王五"_s);
        QCOMPARE(ui(w).field(1)->text(), u"110101199001013333"_s);
        QVERIFY(!ui(w).cmdnext->isEnabled());
        QVERIFY(ui(w).cmdpau->isEnabled());
        QTest::mouseClick(ui(w).cmdpau, Qt::LeftButton);
        QCOMPARE(ui(w).field(0)->text(), u"李四"_s);
    }

    // A child's and an infant's fare come up with them, and the infant is stepped to like
    // any passenger.
    void eachEntryShowsItsOwnFare() {
        RecordingMessages messages;
        MainPrint w(testConfig(), MainPrintSeams{&messages, nullptr, nullptr});
        QFile family(QStringLiteral(ITINERARY_TEST_DATA_DIR "/bookings/family_fares.txt"));
        QVERIFY(family.open(QIODevice::ReadOnly));
        importBooking(w, QString::fromUtf8(family.readAll()));
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(ui(w).field(33)->text(), u"CNY 1050.00"_s);
        QTest::mouseClick(ui(w).cmdnext, Qt::LeftButton);
        QTest::mouseClick(ui(w).cmdnext, Qt::LeftButton);
        QCOMPARE(ui(w).field(0)->text(), u"ZHANG/XIAOBAO INF"_s);
        QCOMPARE(ui(w).field(34)->text(), u"999-2100000003"_s);
        QCOMPARE(ui(w).field(30)->text(), u"CNY 100.00"_s);
        QVERIFY(!ui(w).cmdnext->isEnabled());
        QTest::mouseClick(ui(w).cmdpau, Qt::LeftButton);
        QCOMPARE(ui(w).field(33)->text(), u"CNY 500.00"_s);
    }

    void cancelledOrFailedImportsBehave() {
        RecordingMessages messages;
        MainPrint w(testConfig(), MainPrintSeams{&messages, nullptr, nullptr});
        w.sheet().setText(0, u"OLD"_s);
        QTest::mouseClick(ui(w).Command3, Qt::LeftButton);
        control<QPlainTextEdit>(*importWindow(), u"Text1"_s)->setPlainText(ThreePassengers);
        QTest::mouseClick(control<QPushButton>(*importWindow(), u"Command2"_s), Qt::LeftButton);
        QTRY_VERIFY(importWindow() == nullptr);
        QCOMPARE(ui(w).field(0)->text(), u"OLD"_s);

        importBooking(w, u"no segments here"_s);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().title, u"错误提示"_s);
        QCOMPARE(messages.shown().first().text, u"没有找到航段信息"_s);
        QCOMPARE(ui(w).field(0)->text(), QString()); // cleared before the message
        QVERIFY(w.isEnabled());
    }

    void settingsComeBackOnTheNextStart() {
        QTemporaryDir dir;
        {
            MainPrint w(testConfig(dir.path()));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            ui(w).field(38)->setFocus();
            typeInto(ui(w).field(38), u"bjs123"_s);
            for (int i = 0; i < 3; ++i)
                QTest::mouseClick(ui(w).cmdtoleft, Qt::LeftButton);
            QTest::mouseClick(ui(w).cmdtobum, Qt::LeftButton);
            QTest::mouseClick(ui(w).cmdtobum, Qt::LeftButton);
            QCOMPARE(ui(w).leftr->text(), u"-3"_s);
            QVERIFY(w.close());
        }
        MainPrint again(testConfig(dir.path()));
        QCOMPARE(ui(again).field(38)->text(), u"BJS123"_s);
        QCOMPARE(ui(again).leftr->text(), u"-3"_s);
        QCOMPARE(ui(again).topb->text(), u"2"_s);
        QCOMPARE(again.printPosition().topOffsetMm(), u"2"_s);
    }

    void unsavableSettingsAreReported() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(u"file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        RecordingMessages messages;
        MainPrint w(testConfig(dir.filePath(u"file"_s)),
                    MainPrintSeams{&messages, nullptr, nullptr});
        QVERIFY(w.close());
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.shown().first().text.contains(dir.filePath(u"file"_s)));
    }

    void menuItemsAndTheirShortcuts_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<QString>("menu");
        // On an empty sheet, with no service to answer; empty: the item opens a window.
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("print")       << u"printAction"_s        << u"打印"_s       << QKeySequence(u"Ctrl+P"_s)       << u"打印(&P)"_s << u"请填写PNR"_s;
        QTest::newRow("print all")   << u"printAllAction"_s     << u"全部打印…"_s  << QKeySequence(u"Ctrl+Shift+P"_s) << u"打印(&P)"_s << u"请填写PNR\n第1位旅客的行程单未打印；已打印 0/1 张。"_s;
        QTest::newRow("preview")     << u"previewAction"_s      << u"打印预览…"_s  << QKeySequence(u"Ctrl+Shift+V"_s) << u"打印(&P)"_s << u"打印服务没有返回图片，无法预览"_s;
        QTest::newRow("calibration") << u"calibrationAction"_s  << u"打印校准页"_s << QKeySequence()                  << u"打印(&P)"_s << u"打印位置不正确"_s;
        QTest::newRow("journal")     << u"printJournalAction"_s << u"打印记录…"_s  << QKeySequence(u"Ctrl+Shift+J"_s) << u"记录(&R)"_s << QString();
        QTest::newRow("about")       << u"aboutAction"_s        << u"关于"_s       << QKeySequence()                  << u"帮助(&H)"_s << u"行程单打印软件\n版本 %1\n打印服务：http://127.0.0.1:9/"_s.arg(QStringLiteral(ITINERARY_VERSION));
        // clang-format on
    }
    // Each item does its work from its shortcut while the operator types in the sheet, and
    // reports a failure in the window's message box with the window usable again.
    void menuItemsAndTheirShortcuts() {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QKeySequence, shortcut);
        QFETCH(QString, menu);
        QFETCH(QString, message);
        RecordingMessages messages;
        MainPrint w(testConfig(), MainPrintSeams{&messages, nullptr, nullptr});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ui(w).field(0)->setFocus();
        if (action == u"calibrationAction")
            w.printPosition().setTopOffsetMm(u"down"_s);
        QStringList menus;
        for (const QAction *title : control<QMenuBar>(w, u"menuBar"_s)->actions())
            menus << title->text();
        QCOMPARE(menus, QStringList({u"打印(&P)"_s, u"记录(&R)"_s, u"帮助(&H)"_s}));
        QAction *item = control<QAction>(w, action);
        QCOMPARE(item->text(), text);
        QCOMPARE(item->shortcut(), shortcut);
        QCOMPARE(qobject_cast<QMenu *>(item->parent())->title(), menu);
        // One action per shortcut: a second one would make Qt ignore the keys.
        if (!shortcut.isEmpty()) {
            int holders = 0;
            for (const QAction *any : w.findChildren<QAction *>())
                holders += any->shortcut() == shortcut ? 1 : 0;
            QCOMPARE(holders, 1);
        }
        if (shortcut.isEmpty())
            item->trigger();
        else
            QTest::keySequence(&w, shortcut);
        if (message.isEmpty()) {
            QTRY_VERIFY(w.journalWindow() && w.journalWindow()->isVisible());
            QVERIFY(messages.shown().isEmpty());
            return;
        }
        QTRY_COMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().text, message);
        QTRY_VERIFY(ui(w).Command2->isEnabled() && item->isEnabled());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // The agency's codes.txt (GBK here) names cities and carriers in the window's imports; its
    // lines that are no entry are reported once, at start-up, in one message, after info.ini's
    // stray byte and before journal.ini's password that others can read.
    void agencyCodesReachTheImport() {
        QTemporaryDir dir;
        const auto write = [&dir](const QString &name, const QByteArray &bytes) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(
            write(u"codes.txt"_s,
                  encodeGb18030(u"PEK 北京首都机场\n坏行\nca\tAir China # 英文\nPEKX 某地\n"_s)));
        QVERIFY(write(u"info.ini"_s, u"<companyname>航空服务</companyname>"_s.toUtf8() + "\xA0"));
        QVERIFY(write(u"journal.ini"_s, "[journal]\ndatabase=postgresql://a:secret@127.0.0.1/j\n"));
        RecordingMessages messages;
        MainPrint w(testConfig(dir.path()), MainPrintSeams{&messages, nullptr, nullptr});
        QCOMPARE(messages.shown().size(), 3);
        QVERIFY(messages.shown().first().text.contains(u"第1行有不是UTF-8编码的字节"_s));
        QCOMPARE(messages.shown().at(1).text,
                 u"代码表文件 %1 第2、4行无法识别，已忽略"_s.arg(dir.filePath(u"codes.txt"_s)));
        QVERIFY(messages.shown().last().text.contains(u"chmod 600"_s));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        importBooking(w, ThreePassengers);
        QCOMPARE(ui(w).field(5)->text(), u"北京首都机场   T3"_s);
        QCOMPARE(ui(w).field(6)->text(), u"AIR CHINA"_s);
        QCOMPARE(messages.shown().size(), 3);
    }

    void focusOrderRunsThroughTheSheet() {
        MainPrint w(testConfig());
        QCOMPARE(nextTabStop(ui(w).Text1), ui(w).Command1);
        QCOMPARE(nextTabStop(ui(w).Command3), ui(w).leftr);
        QCOMPARE(nextTabStop(ui(w).topb), ui(w).field(0));
        QCOMPARE(nextTabStop(ui(w).field(3)), ui(w).field(5));
        QCOMPARE(nextTabStop(ui(w).field(58)), ui(w).field(4));
        QCOMPARE(nextTabStop(ui(w).field(4)), ui(w).cmdpau);
    }
};

QTEST_MAIN(TestMainPrint)
#include "tst_mainprint.moc"

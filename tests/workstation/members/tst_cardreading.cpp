/*
 * Drives CardReadControl, the read button and card box pair, against simulated card readers. The
 * data rows put a card in a reader through CardReaderFixture, click the button and then check
 * three outcomes together: the box text, the code handed to the lookup callback and the messages
 * shown. The reader kind and the visual card's port reach the control through callbacks that
 * return the row's value. Further tests do without the devices and cover the port number taken
 * from a setting, the button's hint per medium, how a lookup result is shown, and a preset card
 * that blocks both reading and lookup.
 */
#include "tests/devices/CardReaderFixture.h"
#include "devices/ContactCardDriver.h"
#include "devices/ContactlessCardDriver.h"
#include "devices/StripeCardDriver.h"
#include "devices/VisualCard.h"
#include "tests/support/TestMain.h"
#include "workstation/members/CardReading.h"

#include <QLineEdit>
#include <QPushButton>

using namespace workstation::members;

// Reading a card's code by medium and reader kind on the simulated readers, and the read
// button and card box of the card dialogs.
class tst_cardreading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Medium "1" is the stripe card, "2" the IC card and "3" the visual card. For an IC card,
    // readerKind "1" picks the contact reader and "2" the contactless one. The present list is the
    // command for the simulator; an empty list sends none, so the reader holds no card. The code
    // is expected both in the box and in the lookup.
    void read_data()
    {
        QTest::addColumn<QString>("medium");
        QTest::addColumn<QString>("readerKind");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        const QStringList sle{"contact", "present", "--number", "C0001", "--chip", "21", "--code", "A1B2C3"};
        QTest::newRow("stripe") << "1" << "" << QStringList{"stripe", "present", "CHIP-77"} << "CHIP-77" << none;
        // The stripe failure comes without the title that stands before the bar in the other
        // messages.
        QTest::newRow("stripe, no card") << "1" << "" << none << "" << QStringList{"读卡失败!"};
        QTest::newRow("SLE4442") << "2" << "1" << sle << "C0001" << none;
        QTest::newRow("other chip type")
            << "2" << "1" << QStringList{"contact", "present", "--number", "C0001", "--chip", "1"} << ""
            << QStringList{"提示信息|请插入SLE4442接触式IC卡!"};
        QTest::newRow("no contact card") << "2" << "1" << none << "" << QStringList{"提示信息|请插入SLE4442接触式IC卡!"};
        // The serial is hexadecimal and is read as a signed 32-bit number: 80000001 is 2147483649,
        // and less 4294967296 that gives -2147483647.
        QTest::newRow("contactless, top bit set")
            << "2" << "2" << QStringList{"contactless", "present", "--serial", "80000001", "--key", "3c9a07d51e8b"}
            << "-2147483647" << none;
        QTest::newRow("contactless, no card") << "2" << "2" << none << ""
                                              << QStringList{"提示信息|请把M1感应IC卡放在感应机上!"};
        QTest::newRow("contactless, wrong key")
            << "2" << "2" << QStringList{"contactless", "present", "--serial", "00000010"} << ""
            << QStringList{"提示信息|效验M1感应IC卡出错!"};
        // A usable contact card is present here, so the message must come from the reader kind and
        // not from a missing card. An empty kind, in the next row, reads nothing and says nothing.
        QTest::newRow("reader kind not set") << "2" << "0" << sle << ""
                                             << QStringList{"提示信息|请在系统参数界面配置【200110】参数!"};
        QTest::newRow("reader kind empty") << "2" << "" << sle << "" << none;
        // The visual card: readerKind holds VisualCardCom here.
        QTest::newRow("visual card on COM3") << "3" << "COM3" << QStringList{"visual", "present", "V0009"} << "V0009" << none;
        QTest::newRow("visual card, empty port") << "3" << "" << QStringList{"visual", "present", "V0009"} << "V0009" << none;
        // A port setting without a number falls back to port 1, so the card is still read.
        QTest::newRow("visual card, port not a number") << "3" << "COMX" << QStringList{"visual", "present", "V7"} << "V7" << none;
        QTest::newRow("visual, no card") << "3" << "COM2" << none << "" << none;
        QTest::newRow("visual device unplugged") << "3" << "COM2" << QStringList{"visual", "unplug"} << "" << none;
        QTest::newRow("visual device stalled") << "3" << "COM2" << QStringList{"visual", "stall"} << ""
                                               << QStringList{"提示信息|可视卡读写器无响应!"};
    }
    void read()
    {
        QFETCH(QString, medium);
        QFETCH(QString, readerKind);
        QFETCH(QStringList, present);
        QFETCH(QString, code);
        QFETCH(QStringList, messages);
        CardReaderFixture f;
        if (!present.isEmpty())
            f.sim(present);
        QLineEdit box;
        // Text typed beforehand tells a box that a failed read emptied from one that was left
        // alone.
        box.setText(QStringLiteral("typed"));
        QPushButton button;
        QStringList looked;
        CardReadControl control(&box, &button, [&](const QString &c) { looked << c; }, [&] { return readerKind; });
        control.setVisualCardPortSetting([&] { return readerKind; });
        control.setUp(medium, false);
        QVERIFY(button.isEnabled());
        // A stalled device is given up after 0.1 s here (10 s at the desk).
        const int limit = devices::setVisualCardWaitLimit(100);
        button.click();
        // Put back before the checks, because a failing QCOMPARE returns at once and would leave
        // the short limit to the rows that follow.
        devices::setVisualCardWaitLimit(limit);
        QCOMPARE(box.text(), code);
        // A failed read still runs the lookup once, with an empty code: the expected list then
        // holds one empty string and is not an empty list.
        QCOMPARE(looked, QStringList{code});
        QCOMPARE(f.messages(), messages);
        QVERIFY(button.isEnabled());
        // Every device was closed again: a call without opening it fails.
        QVERIFY(!devices::MwrdGetStatus());
        QVERIFY(!devices::MwrfReadSerial().ok());
        const QJsonObject visual = devices::SimulatedReaderFile(f.dir.path(), QStringLiteral("visual")).load();
        QVERIFY(!visual.value(QStringLiteral("open")).toBool());
        if (medium == u"3" && !present.contains(QStringLiteral("unplug")))
            QCOMPARE(visual.value(QStringLiteral("port")).toInt(), readerKind == u"COM3" ? 3 : readerKind == u"COM2" ? 2 : 1);
    }

    void visualCardPorts_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("port");
        QTest::newRow("COM3") << "COM3" << 3;
        QTest::newRow("COM12") << "COM12" << 12;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("COM alone") << "COM" << 1;
        QTest::newRow("not a number") << "COMA" << 1;
        QTest::newRow("spaces") << " COM4 " << 4;
    }
    // The digits after COM are the port and outer blanks are ignored, so " COM4 " gives 4. A
    // setting without a usable number gives 1.
    void visualCardPorts()
    {
        QFETCH(QString, setting);
        QFETCH(int, port);
        QCOMPARE(devices::visualCardPort(setting), port);
    }

    void hints_data()
    {
        QTest::addColumn<QString>("medium");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("none") << "0" << "读卡" << false;
        QTest::newRow("stripe") << "1" << "读磁条卡" << true;
        QTest::newRow("IC") << "2" << "读IC卡" << true;
        QTest::newRow("visual") << "3" << "读可视卡" << true;
    }
    void hints()
    {
        QFETCH(QString, medium);
        QFETCH(QString, hint);
        QFETCH(bool, enabled);
        QLineEdit box;
        QPushButton button;
        QStringList looked;
        // The reader kind can stay empty, since the button is not clicked in this test.
        CardReadControl control(&box, &button, [&](const QString &c) { looked << c; }, [] { return QString(); });
        control.setUp(medium, false);
        QCOMPARE(button.toolTip(), hint);
        QCOMPARE(button.isEnabled(), enabled);
        // Medium "0" switches off the button but leaves the box open for typing, so a code can
        // still be looked up with Enter.
        QVERIFY(!box.isReadOnly());
        // Enter in the box looks up what it holds, trimmed, whatever the medium.
        box.setText(QStringLiteral("  C1 "));
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(looked, QStringList{QStringLiteral("C1")});
    }

    void showLookup()
    {
        testsupport::BoxRecorder boxes;
        QWidget dialog;
        auto *box = new QLineEdit(&dialog);
        auto *name = new QLineEdit(&dialog);
        auto *button = new QPushButton(&dialog);
        // Both callbacks can stay empty because showLookup() is called directly, without a click
        // or Enter.
        CardReadControl control(box, button, {}, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Accepted by its chip code: the box shows the card number.
        box->setText(QStringLiteral("CHIP-1"));
        CardLookupResult accepted;
        accepted.outcome = CardLookupResult::Outcome::Accepted;
        accepted.cardCode = QStringLiteral("M1");
        name->setText(QStringLiteral("张三"));
        control.showLookup(accepted, {name});
        QCOMPARE(box->text(), QStringLiteral("M1"));
        QCOMPARE(name->text(), QStringLiteral("张三"));
        QVERIFY(boxes.boxes().isEmpty());
        // Refused: message, boxes emptied, the card box focused with its text selected.
        name->setFocus();
        CardLookupResult refused;
        refused.outcome = CardLookupResult::Outcome::Refused;
        refused.message = QStringLiteral("会员卡号[M1]已冻结,暂不能使用!");
        control.showLookup(refused, {name});
        QCOMPARE(boxes.lastText(), refused.message);
        QVERIFY(name->text().isEmpty());
        // Focus was on the name box before the call, so this shows that showLookup() moved it. The
        // selected M1 is left from the accepted result; a refusal empties the boxes in the list
        // but not the card box.
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->selectedText(), QStringLiteral("M1"));
        // An empty box: nothing looked up, nothing said, nothing shown.
        name->setText(QStringLiteral("x"));
        control.showLookup(CardLookupResult{}, {name});
        // The one box is still that of the refusal, so the default result added none.
        QCOMPARE(boxes.boxes().size(), 1);
        QVERIFY(name->text().isEmpty());
    }

    void presetCard()
    {
        QLineEdit box;
        QPushButton button;
        QStringList looked;
        CardReadControl control(&box, &button, [&](const QString &c) { looked << c; }, [] { return QString(); });
        // The second argument marks a card fixed in advance. It outweighs the medium: "2" would
        // enable the button, as the hints test shows, but here it stays off and the box is
        // read-only.
        control.setUp(QStringLiteral("2"), true);
        QVERIFY(!button.isEnabled());
        QVERIFY(box.isReadOnly());
        button.click();
        box.setText(QStringLiteral("C1"));
        QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(looked.isEmpty());
    }
};

ZUR_TEST_MAIN(tst_cardreading)
#include "tst_cardreading.moc"

/*
 * Issues cards with CardWriter on simulated stripe, IC and visual card devices and checks what was
 * written. The writer reaches the dialog's fields through a getter and a setter, which Boxes backs
 * with a hash, so a test can blank one required field and later see whether the card number was
 * replaced. A successful write sets the issued mark, which refuses a second write until
 * clearIssued() is called; the failures tested leave it clear so the write can be tried again. The
 * last tests compare the printed text of the visual card and of a replacement card.
 */
#include "tests/devices/CardReaderFixture.h"
#include "tests/support/TestMain.h"
#include "workstation/members/CardReading.h"
#include "workstation/members/CardWriting.h"
#include "devices/VisualCard.h"

using namespace workstation::members;

namespace {

// A dialog's boxes, by field.
struct Boxes {
    // These are the four boxes that the register's rules ask for. They start filled, so a test
    // that blanks one knows which message to expect. ChipCode and CardCode differ on purpose: the
    // value found on a card tells which of the two was written.
    QHash<QString, QString> values{{QStringLiteral("ChipCode"), QStringLiteral("CHIP01")},
                                   {QStringLiteral("CardCode"), QStringLiteral("M0001")},
                                   {QStringLiteral("MemberName"), QStringLiteral("张三")},
                                   {QStringLiteral("CardTypeCode"), QStringLiteral("T1")}};
    // The two functions hold a pointer to this object, so it must outlive the CardWriter and stay
    // where it is. Reading a field that is not in the hash gives an empty string, the same as a
    // blank box.
    CardWriteBoxes boxes()
    {
        return {[this](const QString &f) { return values.value(f); },
                [this](const QString &f, const QString &v) { values.insert(f, v); }};
    }
};

// A contact card of the accepted chip type with an empty number, so that a number read back later
// must come from the write.
const QStringList kSle{"contact", "present", "--number", "", "--chip", "21", "--code", "A1B2C3"};

} // namespace

// The writers on the simulated readers: what each medium receives, the issued mark, the
// required boxes and the printed text of the visual card and of a replacement card.
class tst_cardwriting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stripeWriteAndIssuedMark()
    {
        CardReaderFixture f;
        Boxes b;
        CardWriter w(b.boxes(), CardWriteRules::memberRegister());
        // No card: the driver tells the failure, the mark stays clear so the write can be repeated.
        w.WriteMagneticCard();
        // The stripe driver's message carries no title, unlike the writer's own refusals further
        // down.
        QCOMPARE(f.messages(), QStringList{"写卡失败!"});
        QVERIFY(!w.issued());
        f.sim({"stripe", "present", ""});
        w.WriteMagneticCard();
        QVERIFY(w.issued());
        // The stripe receives the chip code and not the card number M0001.
        QCOMPARE(ReadMagneticCard(), QStringLiteral("CHIP01"));
        w.WriteMagneticCard();
        // The refusal depends on the mark and not on the card: the reader still holds a card that
        // took a write a moment ago.
        QCOMPARE(f.messages().last(), QStringLiteral("提示信息|已经发过卡,不允许重复发卡!"));
        // Another member: the mark is cleared and the next card can be written.
        w.clearIssued();
        b.values.insert(QStringLiteral("ChipCode"), QStringLiteral("CHIP02"));
        w.WriteMagneticCard();
        QVERIFY(w.issued());
        QCOMPARE(ReadMagneticCard(), QStringLiteral("CHIP02"));
    }

    // The emptyBox column names the field to blank before the write, and an empty name leaves the
    // four fields filled. The message is compared without its title, which the test puts in front.
    void ic_data()
    {
        QTest::addColumn<QString>("readerKind");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("emptyBox");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cardCode");   // the card-number box afterwards
        QTest::addColumn<bool>("issued");
        const QStringList none;
        QTest::newRow("contact") << "1" << kSle << "" << "发卡成功!" << "M0001" << true;
        QTest::newRow("contact, other chip")
            << "1" << QStringList{"contact", "present", "--number", "", "--chip", "1"} << "" << "请插入SLE4442接触式IC卡!"
            << "M0001" << false;
        QTest::newRow("contact, no card") << "1" << none << "" << "请插入SLE4442接触式IC卡!" << "M0001" << false;
        QTest::newRow("contact needs the chip code") << "1" << kSle << "ChipCode" << "请输入卡芯号!" << "M0001" << false;
        // Here the chip code may be blank. The card's own serial becomes the card number:
        // hexadecimal 80000001 as a signed 32-bit number is -2147483647, and it replaces M0001 in
        // the box.
        QTest::newRow("contactless does not") << "2"
            << QStringList{"contactless", "present", "--serial", "80000001", "--key", "3c9a07d51e8b"} << "ChipCode"
            << "发卡成功!" << "-2147483647" << true;
        QTest::newRow("name") << "1" << kSle << "MemberName" << "请输入会员姓名!" << "M0001" << false;
        // No card is in the reader, yet the message is about the box. The required boxes are
        // therefore checked before the device is touched; otherwise the missing card would be
        // reported first.
        QTest::newRow("card number") << "2" << none << "CardCode" << "请输入会员卡号!" << "" << false;
        QTest::newRow("card type") << "2" << none << "CardTypeCode" << "请选择卡类型!" << "M0001" << false;
        QTest::newRow("contactless, no card") << "2" << none << "" << "请把M1感应IC卡放在感应机上!" << "M0001" << false;
        QTest::newRow("contactless, wrong key") << "2" << QStringList{"contactless", "present", "--serial", "00000010"}
                                                << "" << "效验M1感应IC卡密码出错!" << "M0001" << false;
        // With the boxes filled and a good contact card present, the reader kind "0" is the one
        // thing left to refuse.
        QTest::newRow("reader kind not set") << "0" << kSle << "" << "请在系统参数界面配置【200110】参数!" << "M0001" << false;
    }
    void ic()
    {
        QFETCH(QString, readerKind);
        QFETCH(QStringList, present);
        QFETCH(QString, emptyBox);
        QFETCH(QString, message);
        QFETCH(QString, cardCode);
        QFETCH(bool, issued);
        CardReaderFixture f;
        if (!present.isEmpty())
            f.sim(present);
        Boxes b;
        if (!emptyBox.isEmpty())
            b.values.insert(emptyBox, QString());
        CardWriter w(b.boxes(), CardWriteRules::memberRegister());
        QCOMPARE(w.WriteICCard(readerKind), issued);
        QCOMPARE(w.issued(), issued);
        // The value(0) call gives an empty string when there was no message, so a missing message
        // shows up as a failed comparison and not as an index out of range.
        QCOMPARE(f.messages().value(0), QStringLiteral("提示信息|") + message);
        QCOMPARE(b.values.value(QStringLiteral("CardCode")), cardCode);
        // Reading the card gives what issuing wrote; the devices were closed.
        if (issued) {
            f.boxes.clear();
            // A contact card gives back M0001, which was written to it. A contactless card gives
            // the serial that the write placed in the card-number box.
            QCOMPARE(ReadICCard(readerKind), cardCode);
            // The same member again: refused.
            QVERIFY(!w.WriteICCard(readerKind));
            QCOMPARE(f.messages().last(), QStringLiteral("提示信息|已经发过卡,不允许重复发卡!"));
        }
    }

    // The visual card receives the chip code as its number and the face that shows it; the
    // card-number box takes the chip code, which the register saves.
    void visualWrite()
    {
        CardReaderFixture f;
        f.sim({"visual", "present"});
        Boxes b;
        // The register asks for the type's code, while the face prints its name, so the name is an
        // extra field here.
        b.values.insert(QStringLiteral("CardTypeName"), QStringLiteral("金卡"));
        CardWriter w(b.boxes(), CardWriteRules::memberRegister());
        // Printing is on and the port is COM4. The five head lines are empty and the third of the
        // five foot lines is filled.
        VisualCardSettings settings{true, QStringLiteral("COM4"), QStringList(5), {"", "", "欢迎光临", "", ""}};
        // A fixed time makes the printed line predictable: 7 March 2026, 09:05 becomes "26-03-07
        // 09:05".
        const QDateTime now(QDate(2026, 3, 7), QTime(9, 5));
        w.BuildVisualCardText(settings, now);
        QVERIFY(w.issued());
        QVERIFY(f.messages().isEmpty());
        // The box held M0001 before the write.
        QCOMPARE(b.values.value(QStringLiteral("CardCode")), QStringLiteral("CHIP01"));
        const QJsonObject card = f.card("visual");
        QCOMPARE(card.value(QStringLiteral("number")).toString(), QStringLiteral("CHIP01"));
        const QString face = card.value(QStringLiteral("text")).toString();
        QVERIFY(face.contains(QStringLiteral("\n\r会员卡号:CHIP01\n\r")));
        QVERIFY(face.contains(QStringLiteral("发卡时间:26-03-07 09:05\n\r")));
        // The four empty foot lines leave no blank lines behind: the rule is followed directly by
        // the one filled line.
        QVERIFY(face.endsWith(QStringLiteral("**********************\n\r欢迎光临\n\r")));
        const QJsonObject device = devices::SimulatedReaderFile(f.dir.path(), QStringLiteral("visual")).load();
        // The number comes from the setting COM4, and the device is left closed after the write.
        QCOMPARE(device.value(QStringLiteral("port")).toInt(), 4);
        QVERIFY(!device.value(QStringLiteral("open")).toBool());
        QCOMPARE(ReadVisualCard(QStringLiteral("COM4")), QStringLiteral("CHIP01"));
        // The same member again: refused before the device.
        w.BuildVisualCardText(settings, now);
        // This is the whole list of messages, so the successful write before it said nothing.
        QCOMPARE(f.messages(), QStringList{"提示信息|已经发过卡,不允许重复发卡!"});
    }

    // The device column is a second simulator command, applied on top of the card OLD. For the
    // rows about boxes and for "printing off" it just places the same card again, so the refusal
    // cannot come from the device. An empty message means that the write stops without a word.
    void visualWriteRefused_data()
    {
        QTest::addColumn<QString>("emptyBox");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("device");
        QTest::addColumn<QString>("message");
        const QStringList card{"visual", "present", "OLD"};
        QTest::newRow("chip code") << "ChipCode" << true << card << "请输入卡芯号!";
        QTest::newRow("name") << "MemberName" << true << card << "请输入会员姓名!";
        QTest::newRow("card number") << "CardCode" << true << card << "请输入会员卡号!";
        QTest::newRow("card type") << "CardTypeCode" << true << card << "请选择卡类型!";
        QTest::newRow("printing off") << "" << false << card << "";
        QTest::newRow("no card") << "" << true << QStringList{"visual", "remove"} << "";
        QTest::newRow("unplugged") << "" << true << QStringList{"visual", "unplug"} << "";
        QTest::newRow("stalled") << "" << true << QStringList{"visual", "stall"} << "可视卡读写器无响应!";
    }
    void visualWriteRefused()
    {
        QFETCH(QString, emptyBox);
        QFETCH(bool, enabled);
        QFETCH(QStringList, device);
        QFETCH(QString, message);
        CardReaderFixture f;
        f.sim({"visual", "present", "OLD"});
        // OLD was placed first so that a number is there to be overwritten; this command then
        // takes the card away, unplugs or stalls the device, or places OLD again.
        f.sim(device);
        Boxes b;
        if (!emptyBox.isEmpty())
            b.values.insert(emptyBox, QString());
        // Taken after the blanking, so in the "card number" row the value to be kept is the empty
        // one.
        const QString cardCode = b.values.value(QStringLiteral("CardCode"));
        CardWriter w(b.boxes(), CardWriteRules::memberRegister());
        const int limit = devices::setVisualCardWaitLimit(100);
        w.BuildVisualCardText({enabled, QString(), QStringList(5), QStringList(5)}, QDateTime::currentDateTime());
        // Restored before the first check, since a failing check leaves the function and later
        // rows would run with the short limit.
        devices::setVisualCardWaitLimit(limit);
        QVERIFY(!w.issued());
        QCOMPARE(f.messages(), message.isEmpty() ? QStringList() : QStringList{QStringLiteral("提示信息|") + message});
        // After "remove" there may be no card to look at. Where one is left, it must still carry
        // OLD: a refused or failed write changes nothing on it.
        if (!f.card("visual").isEmpty())
            QCOMPARE(f.card("visual").value(QStringLiteral("number")).toString(), QStringLiteral("OLD"));
        QVERIFY(!devices::SimulatedReaderFile(f.dir.path(), QStringLiteral("visual")).load().value(QStringLiteral("open")).toBool());
        // Stopped before the device: the card-number box is as it was.
        if (!emptyBox.isEmpty() || !enabled)
            QCOMPARE(b.values.value(QStringLiteral("CardCode")), cardCode);
    }

    void visualText_data()
    {
        QTest::addColumn<QStringList>("heads");
        QTest::addColumn<QStringList>("foots");
        QTest::addColumn<QString>("expected");
        // The body is the same in the three rows and has a rule of its own in the middle, apart
        // from the foot rule that the rows append. Lines end with \n\r, in that order. The old
        // points and the amount spent are 0, since a newly issued card has no such history.
        const QString body = QStringLiteral("\n\r卡类型:金卡\n\r会员卡号:CHIP01\n\r原积分:0\n\r现积分:5\n\r累计积分:9\n\r\n\r"
                                            "***********************\n\r\n\r卡原值:100.00\n\r本次消费:0\n\r卡余额:100.00\n\r"
                                            "发卡时间:26-03-07 09:05\n\r卡有效期:2027-03-07\n\r\n\r");
        QTest::newRow("no head or foot") << QStringList(5) << QStringList(5) << body;
        // Filling one of the five foot lines is enough to bring in the foot rule; the empty lines
        // around it add nothing.
        QTest::newRow("only the third foot")
            << QStringList(5) << QStringList{"", "", "谢谢惠顾", "", ""}
            << body + QStringLiteral("**********************\n\r谢谢惠顾\n\r");
        QTest::newRow("all lines") << QStringList{"H1", "H2", "H3", "H4", "H5"} << QStringList{"F1", "F2", "F3", "F4", "F5"}
                                   << QStringLiteral("H1\n\rH2\n\rH3\n\rH4\n\rH5\n\r") + body
                                          + QStringLiteral("**********************\n\rF1\n\rF2\n\rF3\n\rF4\n\rF5\n\r");
    }
    void visualText()
    {
        QFETCH(QStringList, heads);
        QFETCH(QStringList, foots);
        QFETCH(QString, expected);
        // The points and the total arrive as "5" and "9". The amount "100.00" is printed twice, as
        // the original value and as the balance. The 30 seconds of the time are dropped, which
        // leaves 09:05.
        const QString text = visualCardText(heads, foots, QStringLiteral("金卡"), QStringLiteral("CHIP01"),
                                            QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("100.00"),
                                            QStringLiteral("2027-03-07"), QDateTime(QDate(2026, 3, 7), QTime(9, 5, 30)));
        QCOMPARE(text.toUtf8(), expected.toUtf8());
    }

    // A replacement card's face: its own lines, the foot rule only under foot lines.
    void replacementFace()
    {
        const QDateTime at(QDate(2024, 6, 15), QTime(9, 5));
        // The empty first foot line is skipped, so the thanks follow the rule directly. This face
        // has a single balance line and a single points line, where the other one shows old, new
        // and total points.
        QCOMPARE(replacementCardText({QStringLiteral("俱乐部"), QString()}, {QString(), QStringLiteral("谢谢")},
                                     QStringLiteral("金卡"), QStringLiteral("N1"), QStringLiteral("12.50"),
                                     QStringLiteral("7"), QStringLiteral("2025-01-31"), at),
                 QStringLiteral("俱乐部\n\r\n\r卡类型:金卡\n\r会员卡号:N1\n\r卡余额:12.50\n\r卡积分:7\n\r发卡时间:24-06-15 09:05\n\r"
                                "卡有效期:2025-01-31\n\r\n\r**********************\n\r谢谢\n\r"));
        // Without foot lines no asterisk is left at all, so this face has no rule in its middle,
        // unlike the one from visualCardText().
        QVERIFY(!replacementCardText({}, {}, {}, {}, {}, {}, {}, at).contains(u'*'));
    }
};

// The dialog fields are plain functions here and the tests create no widget, so a main without a
// GUI is enough.
ZUR_TEST_GUILESS_MAIN(tst_cardwriting)
#include "tst_cardwriting.moc"

/*
 * Exercises the stripe, contact and contactless drivers and the simulator's command line against
 * simulated readers that keep their state in a temporary folder. A driver test builds a
 * CardReaderFixture, presents a card through sim, calls the driver functions, and compares the
 * results, the recorded messages and sometimes the stored card state. The drivers work on
 * libraries and settings bound globally, so a binding holds until a test replaces it or the
 * fixture's destructor clears it. To get a faulty device, a test binds a subclass of a simulated
 * reader that misbehaves in one call.
 */
#include "CardReaderFixture.h"
#include "tests/support/TestMain.h"

#include "devices/ContactCardDriver.h"
#include "devices/ContactlessCardDriver.h"
#include "devices/StripeCardDriver.h"

#include <QJsonObject>

using namespace devices;

namespace {

// A stripe library that leaves text in the buffer of a failed read.
struct LeftoverStripeReader : SimulatedStripeReader {
    using SimulatedStripeReader::SimulatedStripeReader;
    // Returns 0 with the buffer full of nines; the driver has to judge by the return value, not by
    // whether the buffer holds text.
    int Rcard(CardReadBuffer &buffer, int) override
    {
        buffer.fill(u'9');
        return 0;
    }
};

// Libraries whose every call raises an error.
struct ThrowingContactReader : SimulatedContactReader {
    using SimulatedContactReader::SimulatedContactReader;
    // The calls before the chip check still work, so MwrdInit succeeds and the error first
    // surfaces in MwrdCheckCard.
    qint16 chk_card(int) override { throw std::runtime_error("chk_card"); }
};
struct ThrowingContactlessReader : SimulatedContactlessReader {
    using SimulatedContactlessReader::SimulatedContactlessReader;
    // Thrown while MwrfInit runs, which has to turn it into a false result and a message.
    int rf_init(int, long) override { throw std::runtime_error("rf_init"); }
};

// Builds the simulator's arguments for presenting a contact card. By default it is chip 21, the
// SLE4442, with the same code as the fixture's settings, so that writes succeed unless a test
// changes one side.
QStringList contactCard(const QString &number, int chip = 21, const QString &code = QStringLiteral("A1B2C3"))
{
    return {QStringLiteral("contact"), QStringLiteral("present"), QStringLiteral("--number"), number,
            QStringLiteral("--chip"), QString::number(chip), QStringLiteral("--code"), code};
}

// The default key equals the one in the fixture's settings, so authentication succeeds unless a
// test changes one side.
QStringList contactlessCard(const QString &serial, const QString &key = QStringLiteral("3c9a07d51e8b"))
{
    return {QStringLiteral("contactless"), QStringLiteral("present"), QStringLiteral("--serial"), serial,
            QStringLiteral("--key"), key};
}

// Takes the contact driver to the point where fields can be read and written. The order matters:
// the reader is opened first, and the examination comes last because it records the chip type the
// field functions depend on.
bool openContactCard()
{
    return MwrdInit() && MwrdGetStatus() && MwrdCheckCard();
}

} // namespace

class tst_cardreaders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Magnetic stripe ------------------------------------------------------------------

    void stripeReadsAndWritesTheCard()
    {
        CardReaderFixture f;
        f.sim({"stripe", "present", "00012345"});
        QVERIFY(JinCardInit(stripeReaderPortSettings()));
        QCOMPARE(JinCardRead(), u"00012345"_qs);
        QVERIFY(JinCardWrite(u"NEW-0001"_qs));
        // Looks at the simulator's stored card, so the write is shown to have reached the card and
        // not just the driver.
        QCOMPARE(f.card("stripe").value("track").toString(), u"NEW-0001"_qs);
        QCOMPARE(JinCardRead(), u"NEW-0001"_qs);
        JinCardClose();
        QVERIFY(f.messages().isEmpty());
    }

    void stripeReadsALongTrackWhole()
    {
        CardReaderFixture f;
        // A track of 256 characters has to come back uncut, so the driver's read buffer must hold
        // at least that many.
        const QString track(256, u'7');
        f.sim({"stripe", "present", track});
        QVERIFY(JinCardInit(stripeReaderPortSettings()));
        QCOMPARE(JinCardRead(), track);
    }

    void stripeFailuresAreTold_data()
    {
        QTest::addColumn<bool>("unplugged");
        QTest::addColumn<bool>("withLibrary");
        // In the first row a library is bound but its reader is unplugged; in the second no
        // library is bound at all. Both must look the same to the caller.
        QTest::newRow("no reader") << true << true;
        QTest::newRow("no library") << false << false;
    }
    void stripeFailuresAreTold()
    {
        QFETCH(bool, unplugged);
        QFETCH(bool, withLibrary);
        CardReaderFixture f;
        f.sim({"stripe", "present", "1"});
        if (unplugged)
            f.sim({"stripe", "unplug"});
        // The settings stay bound, so the library is the one thing lacking.
        if (!withLibrary)
            bindCardReaderLibraries({}, f.settings);
        QVERIFY(!JinCardInit(stripeReaderPortSettings()));
        QCOMPARE(JinCardRead(), QString());
        QVERIFY(!JinCardWrite(u"2"_qs));
        // Closing after a failed init adds no message: the three expected ones belong to init,
        // read and write.
        JinCardClose();
        QCOMPARE(f.messages(), QStringList({"刷卡器初始化失败!", "读卡失败!", "写卡失败!"}));
    }

    void stripeWithoutCardReadsNothing()
    {
        CardReaderFixture f;
        // Init succeeds with an empty reader; the lack of a card shows up at the read.
        QVERIFY(JinCardInit(stripeReaderPortSettings()));
        QCOMPARE(JinCardRead(), QString());
        QCOMPARE(f.messages(), QStringList({"读卡失败!"}));
    }

    void failedStripeReadNeverGivesTheBufferLeftover()
    {
        CardReaderFixture f;
        CardReaderLibraries libs = simulatedCardReaderLibraries(f.dir.path());
        // Replaces just the stripe reader and keeps the fixture's folder, so the card presented
        // below is in this reader.
        libs.stripe = std::make_shared<LeftoverStripeReader>(f.dir.path());
        bindCardReaderLibraries(libs, f.settings);
        f.sim({"stripe", "present", "1"});
        QVERIFY(JinCardInit(stripeReaderPortSettings()));
        QCOMPARE(JinCardRead(), QString());
        QCOMPARE(f.messages(), QStringList({"读卡失败!"}));
    }

    // Contact IC card ------------------------------------------------------------------

    void contactCardNumberRoundTrip_data()
    {
        QTest::addColumn<QString>("number");
        // The field is 16 bytes long and a character takes two, hence eight characters.
        QTest::newRow("8 characters fill the field") << "12345678";
        QTest::newRow("shorter") << "123";
        QTest::newRow("empty") << "";
        QTest::newRow("Chinese characters") << "会员卡一";
    }
    void contactCardNumberRoundTrip()
    {
        QFETCH(QString, number);
        CardReaderFixture f;
        // The card starts with a number so that the empty and shorter rows prove the old text is
        // gone: writing nothing over OLD must read back as nothing.
        f.sim(contactCard(u"OLD"_qs));
        QVERIFY(openContactCard());
        QCOMPARE(MwrdReadField(u"CardCode"_qs), u"OLD"_qs);
        QVERIFY(MwrdWriteField(u"CardCode"_qs, number));
        QCOMPARE(MwrdReadField(u"CardCode"_qs), number);
        QVERIFY(MwrdExit());
        QVERIFY(f.messages().isEmpty());
    }

    void contactCardLayout()
    {
        // The fields lie back to back at two bytes a character: CardCode in bytes 48 to 63,
        // CardClient in 64 to 127 (32 characters), CardMoney in 128 to 143.
        QCOMPARE(sle4442Field(u"CardCode"_qs).offset, 48);
        QCOMPARE(sle4442Field(u"CardClient"_qs).offset, 64);
        QCOMPARE(sle4442Field(u"CardClient"_qs).characters(), 32);
        QCOMPARE(sle4442Field(u"CardMoney"_qs).offset, 128);
        QCOMPARE(sle4442Field(u"CardMoney"_qs).length, 16);
        // A name that is not known falls back to the place of CardCode.
        QCOMPARE(sle4442Field(u"Other"_qs).offset, 48);
        // Characters are stored as 16-bit units, low byte first: 1 is 31 00, 会 (U+4F1A) is 1a 4f,
        // and zeros fill the rest of the 8 bytes.
        QCOMPARE(sle4442FieldBytes(u"1会"_qs, 8).toHex(), QByteArray("31001a4f00000000"));
        // Reading stops at the first zero unit, so the 3 behind it is not returned.
        QCOMPARE(sle4442FieldText(QByteArray::fromHex("31001a4f00003300")), u"1会"_qs);
        // A full field has no zero unit to end it, and all four characters are returned.
        QCOMPARE(sle4442FieldText(QByteArray::fromHex("3100320033003400")), u"1234"_qs);
    }

    void contactFieldsHaveTheirPlaces()
    {
        CardReaderFixture f;
        f.sim(contactCard(u"A0000001"_qs));
        QVERIFY(openContactCard());
        // 32 characters fill CardClient to its last byte, so an overrun would show in CardMoney
        // behind it, and a wrong offset in CardCode before it.
        const QString client(32, u'张');
        QVERIFY(MwrdWriteField(u"CardClient"_qs, client));
        QVERIFY(MwrdWriteField(u"CardMoney"_qs, u"100.50"_qs));
        QCOMPARE(MwrdReadField(u"CardCode"_qs), u"A0000001"_qs);
        QCOMPARE(MwrdReadField(u"CardClient"_qs), client);
        QCOMPARE(MwrdReadField(u"CardMoney"_qs), u"100.50"_qs);
        // Writing under an unknown name overwrites the card number, as the next read shows.
        QVERIFY(MwrdWriteField(u"Anything"_qs, u"B2"_qs));
        QCOMPARE(MwrdReadField(u"CardCode"_qs), u"B2"_qs);
        // The stored state holds the card's memory as hex digits. Byte 48 is where CardCode
        // begins, and B2 is stored there as 42 00 32 00.
        const QByteArray memory = QByteArray::fromHex(f.card("contact").value("memory").toString().toLatin1());
        QCOMPARE(memory.mid(48, 4).toHex(), QByteArray("42003200"));
    }

    // A longer number is refused with a message, never cut, and the card keeps its number.
    void tooLongTextIsRefused()
    {
        CardReaderFixture f;
        f.sim(contactCard(u"12345678"_qs));
        QVERIFY(openContactCard());
        // Nine characters need 18 bytes, which would run two bytes into CardClient.
        QVERIFY(!MwrdWriteField(u"CardCode"_qs, u"123456789"_qs));
        QCOMPARE(f.messages(), QStringList({"写卡内容超过8个字符,不能写卡!"}));
        QCOMPARE(MwrdReadField(u"CardCode"_qs), u"12345678"_qs);
        QCOMPARE(f.card("contact").value("tries").toInt(), 3);
    }

    void otherChipTypes_data()
    {
        QTest::addColumn<int>("chip");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        // The field column is what a read returns. A known chip other than the SLE4442 gives an
        // empty text, but an unknown code gives the words 未知卡型 in place of a number, which callers
        // must not take for one.
        QTest::newRow("AT24C02") << 2 << "AT24C02卡" << "";
        QTest::newRow("AT88SC102 (name without 卡)") << 51 << "AT88SC102" << "";
        QTest::newRow("code 0") << 0 << "未知卡型" << "未知卡型";
        QTest::newRow("code not in the table") << 7 << "未知卡型" << "未知卡型";
    }
    void otherChipTypes()
    {
        QFETCH(int, chip);
        QFETCH(QString, name);
        QFETCH(QString, field);
        QCOMPARE(chipTypeName(chip), name);
        CardReaderFixture f;
        // An SLE4442 card examined before does not count for the next card.
        f.sim(contactCard(u"11111111"_qs));
        QVERIFY(openContactCard());
        f.sim(contactCard(u"22222222"_qs, chip));
        // The swapped card must drop the type remembered from the first one. Otherwise the read
        // and the write below would treat this chip as an SLE4442.
        QVERIFY(!MwrdCheckCard());
        QCOMPARE(MwrdReadField(u"CardCode"_qs), field);
        QVERIFY(!MwrdWriteField(u"CardCode"_qs, u"3"_qs));
        QVERIFY(f.messages().isEmpty());
    }

    void chipTypeTable()
    {
        // Codes 2 and 51 are covered by the rows of otherChipTypes. The codes have gaps, and -1
        // and 63 lie just outside both ends of the table.
        const QList<std::pair<int, const char *>> rows{
            {1, "AT24C01A卡"}, {3, "AT24C04卡"},    {4, "AT24C08卡"},     {5, "AT24C16卡"},     {6, "AT24C64卡"},
            {10, "AT45D041卡"}, {12, "SSF1101卡"}, {13, "AT88SC1608卡"}, {20, "SLE4432卡"},   {21, "SLE4442卡"},
            {22, "SLE2042卡"}, {31, "SLE4428卡"},  {40, "SLE4404卡"},    {41, "SLE4406卡"},   {50, "AT88SC101"},
            {52, "AT88SC1604卡"}, {53, "AT88SC1604B卡"}, {60, "AT93C46A卡"}, {61, "AT93C46卡"}, {62, "AT93C57卡"},
            {-1, "未知卡型"}, {63, "未知卡型"},
        };
        for (const auto &[code, name] : rows)
            QCOMPARE(chipTypeName(code), QString::fromUtf8(name));
    }

    void nothingExaminedReadsNothing()
    {
        CardReaderFixture f;
        f.sim(contactCard(u"12345678"_qs));
        // MwrdCheckCard is left out on purpose: although a readable card is in the reader, no chip
        // type has been established, so reads give nothing and writes are refused.
        QVERIFY(MwrdInit());
        QCOMPARE(MwrdReadField(u"CardCode"_qs), QString());
        QVERIFY(!MwrdWriteField(u"CardCode"_qs, u"1"_qs));
    }

    void failedExaminationKeepsNoType()
    {
        CardReaderFixture f;
        f.sim(contactCard(u"12345678"_qs));
        // This first examination succeeds and records a type. The one that throws below has to
        // clear it, or the read at the end would still return the number.
        QVERIFY(openContactCard());
        CardReaderLibraries libs = simulatedCardReaderLibraries(f.dir.path());
        libs.contact = std::make_shared<ThrowingContactReader>(f.dir.path());
        bindCardReaderLibraries(libs, f.settings);
        QVERIFY(MwrdInit());
        QVERIFY(!MwrdCheckCard());
        QCOMPARE(MwrdReadField(u"CardCode"_qs), QString());
    }

    // The code is presented only to write, once per write: each wrong code costs a try.
    void securityCodeOnlyToWrite()
    {
        CardReaderFixture f;
        // The card's code differs from the A1B2C3 in the settings, so reading works while a write
        // fails.
        f.sim(contactCard(u"12345678"_qs, 21, u"0F0F0F"_qs));
        QVERIFY(openContactCard());
        QCOMPARE(MwrdReadField(u"CardCode"_qs), u"12345678"_qs);
        QCOMPARE(f.card("contact").value("tries").toInt(), 3);

        // The mismatch takes the tries from 3 to 2 and leaves the number as it was.
        QVERIFY(!MwrdWriteField(u"CardCode"_qs, u"87654321"_qs));
        QCOMPARE(f.card("contact").value("tries").toInt(), 2);
        QCOMPARE(f.messages(), QStringList({"IC卡密码校验失败,卡未写入!"}));
        QCOMPARE(MwrdReadField(u"CardCode"_qs), u"12345678"_qs);

        // The settings object is shared with the driver, so the new code counts at the next write
        // without binding again. Lower case matches the card's 0F0F0F, and a correct code sets the
        // tries back to 3.
        f.settings->code = u"0f0f0f"_qs;
        QVERIFY(MwrdWriteField(u"CardCode"_qs, u"87654321"_qs));
        QCOMPARE(f.card("contact").value("tries").toInt(), 3);
        QCOMPARE(MwrdReadField(u"CardCode"_qs), u"87654321"_qs);
    }

    void missingClubCodeWritesNothing_data()
    {
        QTest::addColumn<QString>("code");
        // A usable code is exactly six hexadecimal digits. The too long row begins with the card's
        // correct code, so it also shows that a long one is refused, not cut.
        QTest::newRow("not set") << "";
        QTest::newRow("too short") << "A1B2C";
        QTest::newRow("not hexadecimal") << "A1B2CX";
        QTest::newRow("too long") << "A1B2C3D";
    }
    void missingClubCodeWritesNothing()
    {
        QFETCH(QString, code);
        CardReaderFixture f;
        f.settings->code = code;
        f.sim(contactCard(u"12345678"_qs));
        QVERIFY(openContactCard());
        QVERIFY(!MwrdWriteField(u"CardCode"_qs, u"1"_qs));
        QCOMPARE(f.messages(), QStringList({"系统未设置正确的IC卡密码,不能写卡!"}));
        // Still 3 tries: a malformed code is turned down before the card sees it, as a wrong one
        // presented to the card would cost a try.
        QCOMPARE(f.card("contact").value("tries").toInt(), 3);
        QCOMPARE(MwrdReadField(u"CardCode"_qs), u"12345678"_qs);
    }

    void contactReaderStatus()
    {
        CardReaderFixture f;
        QVERIFY(MwrdInit());
        QVERIFY(MwrdGetStatus()); // the reader answers, with no card in it
        QVERIFY(!MwrdCheckCard());
        QVERIFY(MwrdExit());
        // The first exit closed the reader, so a second one reports false.
        QVERIFY(!MwrdExit());
        f.sim({"contact", "unplug"});
        // Unlike the stripe driver, the contact driver reports an unplugged reader or a missing
        // library by its result alone; no message is shown.
        QVERIFY(!MwrdInit());
        QVERIFY(!MwrdGetStatus());
        bindCardReaderLibraries({}, f.settings);
        QVERIFY(!MwrdInit());
        QVERIFY(f.messages().isEmpty());
    }

    // Contactless ----------------------------------------------------------------------

    void contactlessSerialIsTheCardNumber_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("number");
        // The serial is 32 bits, and the card number is its signed decimal value. A1B2C3D4 is
        // 2712847316 unsigned, and minus 4294967296 that gives -1582119980.
        QTest::newRow("small") << "00000001" << "1";
        QTest::newRow("largest positive") << "7FFFFFFF" << "2147483647";
        QTest::newRow("top bit set") << "80000000" << "-2147483648";
        QTest::newRow("top bit set 2") << "A1B2C3D4" << "-1582119980";
        // Small negative numbers are valid card numbers here, so a failed read has to be told by
        // the status and not by the number.
        QTest::newRow("FFFFFFFF") << "FFFFFFFF" << "-1";
        QTest::newRow("FFFFFFFE") << "FFFFFFFE" << "-2";
        QTest::newRow("FFFFFFFD") << "FFFFFFFD" << "-3";
    }
    void contactlessSerialIsTheCardNumber()
    {
        QFETCH(QString, serial);
        QFETCH(QString, number);
        CardReaderFixture f;
        f.sim(contactlessCard(serial));
        QVERIFY(MwrfInit());
        const MwrfSerial read = MwrfReadSerial();
        QVERIFY(read.ok());
        QCOMPARE(read.cardNumber(), number);
        MwrfExit();
        QVERIFY(f.messages().isEmpty());
    }

    void contactlessFailures_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("settingKey");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        // The rows follow the steps of a read: find the card, load the key, authenticate. The
        // malformed key is one digit short of twelve, and the wrong key is well formed but not the
        // card's.
        QTest::newRow("no card") << false << "3c9a07d51e8b" << int(MwrfReadStatus::NoCard) << "请把M1感应IC卡放在感应机上!";
        QTest::newRow("key not set") << true << "" << int(MwrfReadStatus::KeyNotLoaded) << "装载M1感应IC卡密码出错!";
        QTest::newRow("malformed key") << true << "3c9a07d51e8" << int(MwrfReadStatus::KeyNotLoaded) << "装载M1感应IC卡密码出错!";
        QTest::newRow("wrong key") << true << "ffffffffffff" << int(MwrfReadStatus::AuthenticationFailed) << "效验M1感应IC卡出错!";
    }
    void contactlessFailures()
    {
        QFETCH(bool, card);
        QFETCH(QString, settingKey);
        QFETCH(int, status);
        QFETCH(QString, text);
        CardReaderFixture f;
        f.settings->key = settingKey;
        if (card)
            f.sim(contactlessCard(u"12345678"_qs));
        // Init succeeds even with an unusable key, since the key first matters in MwrfReadSerial.
        QVERIFY(MwrfInit());
        const MwrfSerial read = MwrfReadSerial();
        QVERIFY(!read.ok());
        QCOMPARE(int(read.status), status);
        QCOMPARE(MwrfReadErrorText(read.status), text);
        // The driver shows no box for a failed read; the caller gets the text from
        // MwrfReadErrorText and decides what to do with it.
        QVERIFY(f.messages().isEmpty());
    }

    void contactlessKeyIsMatchedWithoutCase()
    {
        CardReaderFixture f;
        f.settings->key = u"3C9A07D51E8B"_qs;
        f.sim(contactlessCard(u"12"_qs));
        QVERIFY(MwrfInit());
        // The serial argument is hexadecimal, so 12 becomes card number 18.
        QCOMPARE(MwrfReadSerial().cardNumber(), u"18"_qs);
    }

    // The reader refuses a second open while it is open: MwrfInit closes it first.
    void contactlessInitTwice()
    {
        CardReaderFixture f;
        f.sim(contactlessCard(u"00000102"_qs));
        QVERIFY(MwrfInit());
        QVERIFY(MwrfInit());
        QCOMPARE(MwrfReadSerial().cardNumber(), u"258"_qs);
        MwrfExit();
        // The card is still in the reader, but after MwrfExit a read answers NoCard; a closed
        // reader has no status of its own in this check. The second exit below is silent.
        QCOMPARE(MwrfReadSerial().status, MwrfReadStatus::NoCard);
        MwrfExit();
        QVERIFY(f.messages().isEmpty());
    }

    void contactlessInitFailures()
    {
        CardReaderFixture f;
        f.sim({"contactless", "unplug"});
        QVERIFY(!MwrfInit()); // no handle: no message of the driver's own
        QVERIFY(f.messages().isEmpty());

        CardReaderLibraries libs;
        libs.contactless = std::make_shared<ThrowingContactlessReader>(f.dir.path());
        bindCardReaderLibraries(libs, f.settings);
        QVERIFY(!MwrfInit());
        bindCardReaderLibraries({}, f.settings);
        QVERIFY(!MwrfInit());
        // One message comes from the reader that throws and one from the missing library; the
        // unplugged reader added none.
        QCOMPARE(f.messages(), QStringList({"IC卡读写器初始化失败!", "IC卡读写器初始化失败!"}));
        QCOMPARE(MwrfReadSerial().status, MwrfReadStatus::NoCard);
    }

    // The tool ---------------------------------------------------------------------------

    void toolRefusesBadInput_data()
    {
        // Each row is a command line that must be turned down as a whole, be it for an unknown
        // word, a missing or surplus argument, or a value of the wrong length or form.
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown reader") << QStringList({"printer", "present"});
        QTest::newRow("unknown command") << QStringList({"stripe", "swipe"});
        QTest::newRow("number too long") << QStringList({"contact", "present", "--number", "123456789"});
        QTest::newRow("bad chip") << QStringList({"contact", "present", "--chip", "x"});
        QTest::newRow("bad code") << QStringList({"contact", "present", "--code", "12345"});
        QTest::newRow("odd memory") << QStringList({"contact", "present", "--memory", "123"});
        QTest::newRow("unknown option") << QStringList({"contact", "present", "--colour", "red"});
        QTest::newRow("option without value") << QStringList({"contact", "present", "--number"});
        QTest::newRow("no serial") << QStringList({"contactless", "present"});
        QTest::newRow("serial too long") << QStringList({"contactless", "present", "--serial", "123456789"});
        QTest::newRow("bad key") << QStringList({"contactless", "present", "--serial", "1", "--key", "12"});
        QTest::newRow("remove with argument") << QStringList({"stripe", "remove", "x"});
        QTest::newRow("visual card with two numbers") << QStringList({"visual", "present", "V1", "V2"});
        QTest::newRow("stall with argument") << QStringList({"visual", "stall", "x"});
        QTest::newRow("stall another reader") << QStringList({"stripe", "stall"});
    }
    void toolRefusesBadInput()
    {
        QFETCH(QStringList, args);
        // No fixture is needed, as the command works on a folder alone and uses no bound driver.
        QTemporaryDir dir;
        QString output;
        QTextStream out(&output);
        QCOMPARE(runCardSimCommand(args, dir.path(), out), 2);
        QVERIFY(!output.isEmpty());
        // The folder stays empty, so arguments have to be checked before any state is written.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void toolShowsAndRemoves()
    {
        CardReaderFixture f;
        f.sim({"stripe", "present", "A1"});
        // The memory option sets the leading bytes, here 00 ff, while the number lies at byte 48,
        // so both can be given together.
        f.sim({"contact", "present", "--number", "C1", "--memory", "00ff"});
        // The serial may carry a 0x prefix; all bits set is shown as card number -1.
        f.sim(contactlessCard(u"0xFFFFFFFF"_qs));
        QString output;
        QTextStream out(&output);
        QCOMPARE(runCardSimCommand({"show"}, f.dir.path(), out), 0);
        out.flush();
        QVERIFY2(output.contains(u"stripe: track \"A1\""_qs), qPrintable(output));
        QVERIFY2(output.contains(u"SLE4442卡, number \"C1\", 3 tries left"_qs), qPrintable(output));
        QVERIFY2(output.contains(u"serial FFFFFFFF (card number -1)"_qs), qPrintable(output));
        f.sim({"stripe", "remove"});
        f.sim({"contactless", "unplug"});
        // The stream goes on writing to the same string, so clearing it leaves just the second
        // listing to check.
        output.clear();
        QCOMPARE(runCardSimCommand({"show"}, f.dir.path(), out), 0);
        out.flush();
        QVERIFY2(output.contains(u"stripe: no card"_qs), qPrintable(output));
        // An unplugged reader keeps its card: the serial is still listed.
        QVERIFY2(output.contains(u"contactless: unplugged, serial"_qs), qPrintable(output));
        // Removing the stripe card and unplugging the contactless reader leave the contact card's
        // memory as it was.
        QCOMPARE(QByteArray::fromHex(f.card("contact").value("memory").toString().toLatin1()).left(2).toHex(),
                 QByteArray("00ff"));
    }

    // The visual card: what the desk wrote is shown, number and face line by line.
    void toolShowsTheVisualCard()
    {
        CardReaderFixture f;
        f.sim({"visual", "present", "V1"});
        SimulatedVisualCard device(f.dir.path());
        device.Open(3, 2, 1, 1);
        device.Start(0);
        // The face text separates lines with \n\r. The listing puts each on a line of its own,
        // keeps the blank one in the middle and adds none for the final separator. CmdNumber
        // replaces V1 by V2.
        for (const auto &[command, text] : {std::pair{int(TVisualCard::CmdReset), u""_qs}, {int(TVisualCard::CmdNumber), u"V2"_qs},
                                            {int(TVisualCard::CmdPrint), u"卡类型:金卡\n\r\n\r会员卡号:V2\n\r"_qs},
                                            {int(TVisualCard::CmdEjectWrite), u"1"_qs}})
            device.SendCommand(command, text, 0, true);
        device.Stop();
        device.Close();
        // Stalling changes the state shown but keeps the number and the printed face.
        f.sim({"visual", "stall"});
        QString output;
        QTextStream out(&output);
        QCOMPARE(runCardSimCommand({"show"}, f.dir.path(), out), 0);
        out.flush();
        QVERIFY2(output.endsWith(u"visual: stalled, number \"V2\"\n  | 卡类型:金卡\n  | \n  | 会员卡号:V2\n"_qs), qPrintable(output));
        // Opened twice without closing, or unplugged: the device refuses.
        device.Open(1, 2, 1, 1);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, device.Open(1, 2, 1, 1));
        // Without this close the next Open would throw because the device is still open, and the
        // unplugged case would go untested.
        device.Close();
        f.sim({"visual", "unplug"});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, device.Open(1, 2, 1, 1));
    }
};

ZUR_TEST_MAIN(tst_cardreaders)
#include "tst_cardreaders.moc"

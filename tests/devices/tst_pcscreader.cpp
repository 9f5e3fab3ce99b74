#include "CardReaderFixture.h"
#include "tests/support/TestMain.h"

#include "devices/ContactlessCardDriver.h"
#include "devices/PcscContactlessLibrary.h"
#include "workstation/members/CardReading.h"
#include "workstation/members/CardWriting.h"

#include <PCSC/winscard.h>

#include <QElapsedTimer>
#include <QProcess>
#include <optional>

using namespace devices;

namespace {

// The command that puts a card on the virtual reader of the run's pcscd (scripts/test.sh).
QString cardCommand()
{
    return qEnvironmentVariable("ZUR_TEST_PCSC_CARD");
}

// Waits up to five seconds for the first reader pcscd lists to hold a card (or to hold none);
// true when it came to that.
bool waitForCard(bool present)
{
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return false;
    char names[1024];
    DWORD size = sizeof names;
    bool holds = !present;
    if (SCardListReaders(context, nullptr, names, &size) == SCARD_S_SUCCESS) {
        SCARD_READERSTATE state{};
        state.szReader = names;
        state.dwCurrentState = SCARD_STATE_UNAWARE; // the first call answers at once
        QElapsedTimer waited;
        waited.start();
        do {
            // Returns when the reader's state differs from the one last seen, or after 0.2 s.
            const LONG rc = SCardGetStatusChange(context, 200, &state, 1);
            if (rc == SCARD_S_SUCCESS) {
                holds = state.dwEventState & SCARD_STATE_PRESENT;
                state.dwCurrentState = state.dwEventState & ~SCARD_STATE_CHANGED;
            } else if (rc != SCARD_E_TIMEOUT) {
                break;
            }
        } while (holds != present && waited.elapsed() < 5000);
    }
    SCardReleaseContext(context);
    return holds == present;
}

// An M1 card on the reader while this lives: contactless_card.py with the arguments given.
class CardOnReader {
public:
    explicit CardOnReader(const QStringList &arguments)
    {
        m_card.start(cardCommand(), arguments);
        QVERIFY2(m_card.waitForStarted(), qPrintable(m_card.errorString()));
        QVERIFY2(waitForCard(true), "the reader never saw the card");
    }
    ~CardOnReader()
    {
        m_card.kill();
        m_card.waitForFinished();
        QVERIFY2(waitForCard(false), "the card stayed on the reader");
    }

private:
    QProcess m_card;
};

QStringList m1Card(const QString &uid, const QString &keyA = QStringLiteral("3c9a07d51e8b"))
{
    return {QStringLiteral("--uid"), uid, QStringLiteral("--key-a"), keyA};
}

// The simulated readers' fixture with the contactless reader over PC/SC in place of its own.
struct PcscFixture : CardReaderFixture {
    PcscFixture()
    {
        CardReaderLibraries libraries = simulatedCardReaderLibraries(dir.path());
        libraries.contactless = std::make_shared<PcscContactlessLibrary>();
        bindCardReaderLibraries(libraries, settings);
    }
};

// The member register's boxes for issuing a card.
struct IssueBoxes {
    QHash<QString, QString> values{{QStringLiteral("CardCode"), QStringLiteral("M0001")},
                                   {QStringLiteral("MemberName"), QStringLiteral("张三")},
                                   {QStringLiteral("CardTypeCode"), QStringLiteral("T1")}};
    workstation::members::CardWriteBoxes boxes()
    {
        return {[this](const QString &f) { return values.value(f); },
                [this](const QString &f, const QString &v) { values.insert(f, v); }};
    }
};

} // namespace

// The contactless driver on the real PC/SC stack: pcscd with its virtual reader, and an M1
// card that answers the reader commands the driver sends (tests/devices/contactless_card.py).
// The same reads, issues and refusals as on the simulated reader (tst_cardreaders,
// tst_cardreading, tst_cardwriting).
class tst_pcscreader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (cardCommand().isEmpty())
            QSKIP("no PC/SC daemon with a virtual reader (scripts/test.sh starts one)");
    }

    // The UID as the card sends it; its first four bytes, the first one lowest, are the serial.
    void serialIsTheCardNumber_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("number");
        QTest::newRow("small") << "01000000" << "1";
        QTest::newRow("largest positive") << "FFFFFF7F" << "2147483647";
        QTest::newRow("top bit set") << "01000080" << "-2147483647";
        QTest::newRow("top bit set 2") << "D4C3B2A1" << "-1582119980";
        QTest::newRow("all bits") << "FFFFFFFF" << "-1";
        QTest::newRow("seven-byte UID") << "04A1B2C3D4E5F6" << "-1011703548";
    }
    void serialIsTheCardNumber()
    {
        QFETCH(QString, uid);
        QFETCH(QString, number);
        PcscFixture f;
        CardOnReader card(m1Card(uid));
        QVERIFY(MwrfInit());
        QVERIFY(MwrfInit()); // a second open closes the first
        const MwrfSerial read = MwrfReadSerial();
        QCOMPARE(int(read.status), int(MwrfReadStatus::Ok));
        QCOMPARE(read.cardNumber(), number);
        // The card stays on the reader: it reads again.
        QCOMPARE(MwrfReadSerial().cardNumber(), number);
        MwrfExit();
        QCOMPARE(MwrfReadSerial().status, MwrfReadStatus::NoCard); // closed
        QVERIFY(f.messages().isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("card");
        QTest::addColumn<QString>("settingKey");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        const QString key = QStringLiteral("3c9a07d51e8b");
        QTest::newRow("no card") << QStringList() << key << int(MwrfReadStatus::NoCard) << "请把M1感应IC卡放在感应机上!";
        QTest::newRow("key not set") << m1Card("01020304") << "" << int(MwrfReadStatus::KeyNotLoaded)
                                     << "装载M1感应IC卡密码出错!";
        QTest::newRow("malformed key") << m1Card("01020304") << "3c9a07d51e8" << int(MwrfReadStatus::KeyNotLoaded)
                                       << "装载M1感应IC卡密码出错!";
        QTest::newRow("wrong key") << m1Card("01020304") << "ffffffffffff" << int(MwrfReadStatus::AuthenticationFailed)
                                   << "效验M1感应IC卡出错!";
        // Taken away after the serial and the key: the authentication finds no card.
        QTest::newRow("card removed") << m1Card("01020304") + QStringList{"--answer", "2"} << key
                                      << int(MwrfReadStatus::AuthenticationFailed) << "效验M1感应IC卡出错!";
    }
    void failures()
    {
        QFETCH(QStringList, card);
        QFETCH(QString, settingKey);
        QFETCH(int, status);
        QFETCH(QString, text);
        PcscFixture f;
        f.settings->key = settingKey;
        std::optional<CardOnReader> onReader;
        if (!card.isEmpty())
            onReader.emplace(card);
        QVERIFY(MwrfInit());
        const MwrfSerial read = MwrfReadSerial();
        QCOMPARE(int(read.status), status);
        QCOMPARE(MwrfReadErrorText(read.status), text);
        MwrfExit();
        QVERIFY(f.messages().isEmpty());
    }

    void keyIsMatchedWithoutCase()
    {
        PcscFixture f;
        f.settings->key = QStringLiteral("3C9A07D51E8B");
        CardOnReader card(m1Card(QStringLiteral("12000000")));
        QVERIFY(MwrfInit());
        QCOMPARE(MwrfReadSerial().cardNumber(), QStringLiteral("18"));
        MwrfExit();
    }

    // The card dialogs' read: the number, or the message, and the reader closed again.
    void memberCardIsRead_data()
    {
        QTest::addColumn<QStringList>("card");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("card") << m1Card("01000080") << "-2147483647" << QStringList();
        QTest::newRow("no card") << QStringList() << "" << QStringList{"提示信息|请把M1感应IC卡放在感应机上!"};
        QTest::newRow("wrong key") << m1Card("01000080", "ffffffffffff") << ""
                                   << QStringList{"提示信息|效验M1感应IC卡出错!"};
    }
    void memberCardIsRead()
    {
        QFETCH(QStringList, card);
        QFETCH(QString, code);
        QFETCH(QStringList, messages);
        PcscFixture f;
        std::optional<CardOnReader> onReader;
        if (!card.isEmpty())
            onReader.emplace(card);
        QCOMPARE(workstation::members::ReadICCard(QStringLiteral("2")), code);
        QCOMPARE(f.messages(), messages);
        QCOMPARE(MwrfReadSerial().status, MwrfReadStatus::NoCard); // closed
    }

    // Issuing from the member register: the card's serial becomes the card number; the same
    // member is not issued twice; a card the key does not open is refused.
    void cardIsIssued()
    {
        PcscFixture f;
        IssueBoxes b;
        workstation::members::CardWriter writer(b.boxes(), workstation::members::CardWriteRules::memberRegister());
        {
            CardOnReader card(m1Card(QStringLiteral("10000000"), QStringLiteral("ffffffffffff")));
            QVERIFY(!writer.WriteICCard(QStringLiteral("2")));
            QCOMPARE(f.messages(), QStringList{"提示信息|效验M1感应IC卡密码出错!"});
            QCOMPARE(b.values.value(QStringLiteral("CardCode")), QStringLiteral("M0001"));
        }
        f.boxes.clear();
        CardOnReader card(m1Card(QStringLiteral("10000000")));
        QVERIFY(writer.WriteICCard(QStringLiteral("2")));
        QCOMPARE(f.messages(), QStringList{"提示信息|发卡成功!"});
        QCOMPARE(b.values.value(QStringLiteral("CardCode")), QStringLiteral("16"));
        QCOMPARE(workstation::members::ReadICCard(QStringLiteral("2")), QStringLiteral("16"));
        QVERIFY(!writer.WriteICCard(QStringLiteral("2")));
        QCOMPARE(f.messages().last(), QStringLiteral("提示信息|已经发过卡,不允许重复发卡!"));
    }
};

ZUR_TEST_MAIN(tst_pcscreader)
#include "tst_pcscreader.moc"

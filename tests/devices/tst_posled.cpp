/*
 * Checks the pole display driver from the port name down to the bytes on the wire. Before each
 * test and data row, init() hands the driver a recording line, whose shared log tells what was
 * opened and sent and can order a failure. The exact-bytes test takes that line out again and
 * drives a pseudo terminal through the real serial port. Settings go to a temporary directory that
 * must be in the environment before the first port name is looked up.
 */
#include "common/IniFile.h"
#include "devices/PosLed.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace devices;
using testsupport::PtyPair;

// QTest columns and QFETCH carry values as QVariant, which needs the enum known to Qt's meta-type
// system. The macro specialises a Qt template, so it stands outside the namespaces.
Q_DECLARE_METATYPE(devices::PosLedResult)

namespace {

// A line that records what the driver does with it, and fails where it is told to.
struct LineLog {
    QStringList opened; // "device@baud"
    QList<QByteArray> sent;
    bool failOpen = false;
    // Counted from 0 over the life of the log; -1 matches no position, so no send fails by
    // default.
    int failSend = -1; // the position of the send that fails
};

// The driver owns the line through a unique_ptr, so the test keeps no pointer to it. What the test
// must see or steer lives in the log they share.
class RecordingLine : public PosLedLine {
public:
    explicit RecordingLine(std::shared_ptr<LineLog> log) : m_log(std::move(log)) {}
    bool open(const QString &device, int baudRate) override
    {
        m_log->opened << device + u'@' + QString::number(baudRate);
        m_open = !m_log->failOpen;
        return m_open;
    }
    bool send(const QByteArray &bytes) override
    {
        // Compared before the append, when the size still is this message's own position: with
        // failSend = 1 the second message fails. A refused message is recorded too, so the log
        // counts attempts, not successes.
        const bool fails = m_log->sent.size() == m_log->failSend;
        m_log->sent << bytes;
        return m_open && !fails;
    }
    void close() override { m_open = false; }

private:
    std::shared_ptr<LineLog> m_log;
    bool m_open = false;
};

QByteArray esc(const char *rest)
{
    // One byte of value 27 (ESC) and then the text, so esc("s2") is three bytes.
    return QByteArray(1, 27) + rest;
}

} // namespace

class tst_posled : public QObject {
    Q_OBJECT
    QTemporaryDir settings;
    // Replaced in init(), so positions and recorded calls start from zero for each data row.
    std::shared_ptr<LineLog> log;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(settings.isValid());
        qputenv("ZUR_SETTINGS_DIR", settings.path().toUtf8());
        QVERIFY(common::writeUserSet(QStringLiteral("SerialPorts"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0")));
    }
    void init()
    {
        log = std::make_shared<LineLog>();
        setPosLedLine(std::make_unique<RecordingLine>(log));
    }
    void cleanupTestCase() { setPosLedLine(nullptr); }

    // COMn stands for /dev/ttyS(n-1), as COM9 gives ttyS8, unless UserSet.ini names a device: COM3
    // would be ttyS2 but for the entry written in initTestCase(). A name that is not COM and one
    // digit from 1 to 9 gives an empty device.
    void portNames_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("device");
        QTest::newRow("first") << "COM1" << "/dev/ttyS0";
        QTest::newRow("last") << "COM9" << "/dev/ttyS8";
        QTest::newRow("lower case") << "com2" << "/dev/ttyS1";
        QTest::newRow("set in UserSet.ini") << "COM3" << "/dev/ttyUSB0";
        QTest::newRow("set in UserSet.ini, lower case") << "com3" << "/dev/ttyUSB0";
        QTest::newRow("two digits") << "COM12" << "";
        QTest::newRow("port 0") << "COM0" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no number") << "COM" << "";
        QTest::newRow("blank before") << " COM1" << "";
        QTest::newRow("printer port") << "LPT1" << "";
    }
    void portNames()
    {
        QFETCH(QString, port);
        QFETCH(QString, device);
        QCOMPARE(serialDeviceOf(port), device);
    }

    // The opened column holds what reached the line. It is empty for the refused rows, so a bad
    // port or model must be turned down before a device is touched.
    void open_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("model");
        QTest::addColumn<PosLedResult>("result");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("driven model") << "COM1" << "1" << PosLedResult::Ok << QStringList{"/dev/ttyS0@2400"};
        QTest::newRow("adapter from UserSet.ini") << "COM3" << "1" << PosLedResult::Ok << QStringList{"/dev/ttyUSB0@2400"};
        QTest::newRow("unknown port is never port 1") << "COM12" << "1" << PosLedResult::UnknownPort << QStringList{};
        QTest::newRow("empty port is never port 1") << "" << "1" << PosLedResult::UnknownPort << QStringList{};
        QTest::newRow("second model is not driven") << "COM1" << "2" << PosLedResult::UnsupportedModel << QStringList{};
        QTest::newRow("no model") << "COM1" << "" << PosLedResult::UnsupportedModel << QStringList{};
    }
    void open()
    {
        QFETCH(QString, port);
        QFETCH(QString, model);
        QFETCH(PosLedResult, result);
        QFETCH(QStringList, opened);
        QCOMPARE(PosLedOpen(port, model), result);
        QCOMPARE(log->opened, opened);
        QVERIFY(log->sent.isEmpty());
    }

    // The line stays closed after the failed open, so a later show has to report the failure too
    // instead of relying on the earlier result.
    void portThatDoesNotOpen()
    {
        log->failOpen = true;
        QCOMPARE(PosLedOpen(QStringLiteral("COM2"), QStringLiteral("1")), PosLedResult::Failed);
        QCOMPARE(PosLedShow(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5.00")), PosLedResult::Failed);
    }

    void failedMessages_data()
    {
        QTest::addColumn<int>("failSend");
        QTest::addColumn<int>("attempts");
        QTest::newRow("indicator fails: no value message") << 0 << 1;
        QTest::newRow("value fails") << 1 << 2;
    }
    // A value goes out as two messages, the indicator and then the amount. When the indicator
    // fails the amount must not follow, or it would appear under the wrong light: one attempt for
    // failSend 0, two for failSend 1. Opening sends nothing, so the positions count from the
    // indicator.
    void failedMessages()
    {
        QFETCH(int, failSend);
        QFETCH(int, attempts);
        QCOMPARE(PosLedOpen(QStringLiteral("COM1"), QStringLiteral("1")), PosLedResult::Ok);
        log->failSend = failSend;
        QVERIFY(!PosLedSend(QStringLiteral("2"), QStringLiteral("128.50")));
        QCOMPARE(log->sent.size(), attempts);
        QCOMPARE(log->sent.first(), esc("s2"));
    }

    // The steps build on each other: the first show needs the unopened line that init() installed,
    // and the last needs the display that was opened in between.
    void showNeedsAnOpenDisplayOfTheDrivenModel()
    {
        // Never opened.
        QCOMPARE(PosLedShow(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("9.90")), PosLedResult::Failed);
        QCOMPARE(PosLedOpen(QStringLiteral("COM1"), QStringLiteral("1")), PosLedResult::Ok);
        QCOMPARE(PosLedShow(QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("9.90")), PosLedResult::UnsupportedModel);
        QCOMPARE(log->sent.size(), 1); // the first, refused by the closed line
        // Opening again closes the display open before, also when the new port is refused.
        QCOMPARE(PosLedOpen(QStringLiteral("COM12"), QStringLiteral("1")), PosLedResult::UnknownPort);
        QCOMPARE(PosLedShow(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("9.90")), PosLedResult::Failed);
    }

    // Both messages as one run of bytes. For price 12.00 that is ESC s 1, then ESC Q A, the five
    // characters of the amount and a carriage return, 12 bytes in all.
    void exactBytesOnTheLine_data()
    {
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("price") << "1" << "12.00" << esc("s1") + esc("QA12.00\r");
        QTest::newRow("total") << "2" << "128.50" << esc("s2") + esc("QA128.50\r");
        QTest::newRow("zero") << "2" << "0" << esc("s2") + esc("QA0\r");
    }
    void exactBytesOnTheLine()
    {
        QFETCH(QString, indicator);
        QFETCH(QString, value);
        QFETCH(QByteArray, bytes);
        PtyPair pty;
        QVERIFY(!pty.terminalName().isEmpty());
        // Each data row has a terminal of its own, so COM5 is pointed at it anew before the port
        // is opened.
        QVERIFY(common::writeUserSet(QStringLiteral("SerialPorts"), QStringLiteral("COM5"), pty.terminalName()));
        setPosLedLine(nullptr); // the serial port

        QCOMPARE(PosLedOpen(QStringLiteral("COM5"), QStringLiteral("1")), PosLedResult::Ok);
        QCOMPARE(pty.outputSpeed(), speed_t(B2400));
        // The model that is not driven puts nothing on the line.
        QCOMPARE(PosLedShow(QStringLiteral("2"), indicator, QStringLiteral("99.99")), PosLedResult::UnsupportedModel);
        QCOMPARE(PosLedShow(QStringLiteral("1"), indicator, value), PosLedResult::Ok);
        // Compares everything that arrived, so a single byte from the refused 99.99 would make
        // this fail.
        QCOMPARE(pty.read(), bytes);
        QCOMPARE(PosLedOpen(QStringLiteral("COM5"), QStringLiteral("2")), PosLedResult::UnsupportedModel);
    }
};

ZUR_TEST_MAIN(tst_posled)
#include "tst_posled.moc"

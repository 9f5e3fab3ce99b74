// A PostgreSQL server that stops answering in the middle of a checkout, and a commit whose
// answer the network loses, on the private server of the test command: the desk is told
// within its bound and goes on, the server frees what the lost session held, and an
// operation that was stored is reported stored, so that nobody does it a second time.
#include "database/Checkout.h"
#include "database/Errors.h"
#include "database/Transaction.h"
#include "database/desk/DeskChanges.h"
#include "database/members/CardTopUp.h"
#include "tests/database/desk/BillingRows.h"
#include "tests/database/desk/DeskClub.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace testsupport;
using db::Money;
namespace topup = db::members::topup;

namespace {

using Club = SettleRows<DeskClub>;

// What the desk is told, in order, while one is alive.
struct Notices {
    QStringList told;
    db::Database::LossHandler previous;
    Notices() { previous = db::Database::setConnectionLostHandler([this](const QString &m) { told << m; }); }
    ~Notices() { db::Database::setConnectionLostHandler(previous); }
};

// A desk's connection of its own, with the bounds the programs read from their settings.
struct Desk {
    db::Database db;
    Desk(db::ConnectionSettings s, const QString &name, int statementTimeout, int keepAlive)
    {
        s.statementTimeoutSeconds = statementTimeout;
        s.keepAliveSeconds = keepAlive;
        db = db::Database::open(s, QString(), name);
    }
    ~Desk() { db.close(); }
};

int backendOf(const db::Database &db)
{
    return db::value::integer(db.scalar(QStringLiteral("SELECT pg_backend_pid()")));
}

bool sessionAlive(const db::Database &db, int process)
{
    return db.hasRows(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {process});
}

// A stopped server process runs again whatever the test does in between.
struct Stopped {
    int process;
    bool stopped = false;
    explicit Stopped(int p) : process(p) {}
    bool stop() { return stopped = ::kill(process, SIGSTOP) == 0; }
    void resume()
    {
        if (std::exchange(stopped, false))
            ::kill(process, SIGCONT);
    }
    ~Stopped() { resume(); }
};

// A TCP relay on 127.0.0.1 between a desk and the test server that cuts the first COMMIT
// it sees: before the server gets it, or after the server's answer, which the desk then
// never gets. With refuseLater, it turns every later connection away (the server unreachable).
class CommitCutter {
public:
    enum class Cut { BeforeCommit, AfterAnswer };

    CommitCutter(const QString &host, int port, Cut cut, bool refuseLater) : m_cut(cut), m_refuseLater(refuseLater)
    {
        m_server.sin_family = AF_INET;
        m_server.sin_port = htons(quint16(port));
        inet_pton(AF_INET, host.toLatin1().constData(), &m_server.sin_addr);
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in here{};
        here.sin_family = AF_INET;
        here.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&here), sizeof here);
        socklen_t size = sizeof here;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&here), &size);
        m_port = ntohs(here.sin_port);
        ::listen(m_listener, 8);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~CommitCutter()
    {
        m_stopping = true;
        m_acceptor.join();
        for (std::thread &t : m_relays)
            t.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }
    bool hasCut() const { return m_done; }

private:
    void acceptLoop()
    {
        while (!m_stopping) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            if (m_done && m_refuseLater) {
                ::close(client);
                continue;
            }
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            if (::connect(server, reinterpret_cast<const sockaddr *>(&m_server), sizeof m_server) != 0) {
                ::close(server);
                ::close(client);
                continue;
            }
            m_relays.emplace_back([this, client, server] { relay(client, server); });
        }
    }

    static bool sendAll(int fd, const char *data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }
    static quint32 be32(const std::string &s, size_t at)
    {
        return (quint32(quint8(s[at])) << 24) | (quint32(quint8(s[at + 1])) << 16) | (quint32(quint8(s[at + 2])) << 8)
            | quint32(quint8(s[at + 3]));
    }

    // Relays whole protocol messages from the desk (so that a COMMIT is seen whole) and bytes
    // from the server.
    void relay(int client, int server)
    {
        std::string pending;
        bool typed = false; // after the start-up message every message has a type byte
        char buffer[65536];
        while (!m_stopping) {
            pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(fds, 2, 50) <= 0)
                continue;
            if (fds[1].revents) {
                const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
                if (n <= 0 || !sendAll(client, buffer, size_t(n)))
                    break;
            }
            if (!fds[0].revents)
                continue;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            pending.append(buffer, size_t(n));
            bool cut = false;
            for (;;) {
                const size_t head = typed ? 5 : 4;
                if (pending.size() < head)
                    break;
                const size_t size = typed ? 1 + be32(pending, 1) : be32(pending, 0);
                if (pending.size() < size)
                    break;
                const std::string message = pending.substr(0, size);
                pending.erase(0, size);
                if (!typed) {
                    // the SSL and GSS encryption requests come before the start-up message
                    const quint32 code = size >= 8 ? be32(message, 4) : 0;
                    typed = code != 80877103 && code != 80877104;
                } else if (!m_done && message[0] == 'Q' && message.compare(5, std::string::npos, std::string("COMMIT", 7)) == 0) {
                    if (m_cut == Cut::AfterAnswer) {
                        sendAll(server, message.data(), message.size());
                        pollfd answer{server, POLLIN, 0};
                        if (::poll(&answer, 1, 10000) > 0)
                            ::recv(server, buffer, sizeof buffer, 0); // the answer the desk never gets
                    }
                    m_done = true;
                    cut = true;
                    break;
                }
                if (!sendAll(server, message.data(), message.size())) {
                    cut = true;
                    break;
                }
            }
            if (cut)
                break;
        }
        ::close(client);
        ::close(server);
    }

    const Cut m_cut;
    const bool m_refuseLater;
    sockaddr_in m_server{};
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_done{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_relays; // touched by the acceptor only, until it has ended
};

} // namespace

class tst_connectionfaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        if (engineUnderTest() != db::Engine::PostgreSQL)
            QSKIP("the embedded database has no server to stall or to lose an answer");
        // Only the throwaway server of the test command is stopped or cut off, never another.
        if (qEnvironmentVariable("ZUR_TEST_PG_CTL").isEmpty() || qEnvironmentVariable("ZUR_TEST_PG_HOST") != u"127.0.0.1")
            QSKIP("the test command did not start a server of its own on 127.0.0.1");
    }

    // The server process of the desk stops in the middle of a checkout, holding the bill's
    // rows. The desk is not held for as long as the server stalls: the save fails after its
    // bound with the message, rolled back; once the server runs again it ends the dropped
    // session and frees its rows, and the same checkout then goes through on a new connection.
    void aStalledServerDuringACheckout()
    {
        Club club;
        club.bill(QStringLiteral("KD1"), QStringLiteral("W1"));
        club.line(QStringLiteral("L1"), QStringLiteral("KD1"), QStringLiteral("P1"), "50");
        Desk desk(club.database->settings(), QStringLiteral("stalled_desk"), 1, 5);
        QCOMPARE(desk.db.answerBound(), 1);
        Stopped backend(backendOf(desk.db));
        if (::kill(backend.process, 0) != 0)
            QSKIP("this test may not stop the server's processes");
        Notices notices;
        db::checkout::Request r = club.request({QStringLiteral("KD1")}, Money::fromWhole(50), {{QStringLiteral("Cash"), Money::fromWhole(50)}});
        r.afterStep = [&](const QString &step) {
            if (step == u"payments")
                backend.stop();
        };
        QElapsedTimer waited;
        waited.start();
        // The backend stays stopped until the save has returned: only the desk's own bound
        // can have ended the wait.
        QVERIFY_THROWS_EXCEPTION(db::ServerNotAnswering, db::checkout::save(desk.db, r));
        qInfo("the desk answered after %lld ms (bound 1 s and 2 s of grace)", waited.elapsed());
        QVERIFY(backend.stopped);
        QCOMPARE(notices.told, QStringList{db::Database::notAnsweringMessage(1)});
        QVERIFY(desk.db.isLost());

        backend.resume();
        QTRY_VERIFY_WITH_TIMEOUT(!sessionAlive(club.db(), backend.process), 20000);
        // Nothing of the checkout stayed, and its rows are free for every desk.
        QCOMPARE(club.count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 0);
        {
            db::Transaction other(club.db());
            QVERIFY(club.db().hasRows(QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE vouCode = 'KD1' FOR UPDATE NOWAIT")));
            other.commit();
        }
        r.afterStep = nullptr;
        const QString number = db::checkout::save(desk.db, r);
        QVERIFY(!number.isEmpty());
        QCOMPARE(club.count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 1);
        QCOMPARE(club.text(QStringLiteral("SELECT isCheckOut FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("y"));
        QCOMPARE(notices.told.size(), 1);
    }

    // A statement the server works on for longer than the bound (here a lock another desk
    // holds) is cancelled by the server itself: the desk is told, its work rolls back, the
    // connection stays, and the next save works.
    void aStatementBeyondTheBoundIsCancelled()
    {
        Club club;
        club.bill(QStringLiteral("KD1"), QStringLiteral("W1"));
        Desk desk(club.database->settings(), QStringLiteral("waiting_desk"), 1, 5);
        Notices notices;
        {
            db::Transaction holder(club.db());
            club.db().run(QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE vouCode = 'KD1' FOR UPDATE"));
            QVERIFY_THROWS_EXCEPTION(db::ServerNotAnswering,
                                     db::desk::saveDeposit(desk.db, QStringLiteral("KD1"),
                                                           {{QStringLiteral("Cash"), QStringLiteral("现金"), Money::fromWhole(10)}}, QString(),
                                                           {QStringLiteral("admin"), QStringLiteral("DESK"), QString()}));
            holder.commit();
        }
        QCOMPARE(notices.told, QStringList{db::Database::notAnsweringMessage(1)});
        QVERIFY(!desk.db.isLost());
        QVERIFY(!db::desk::saveDeposit(desk.db, QStringLiteral("KD1"), {{QStringLiteral("Cash"), QStringLiteral("现金"), Money::fromWhole(10)}},
                                       QString(), {QStringLiteral("admin"), QStringLiteral("DESK"), QString()})
                     .isEmpty());
        QCOMPARE(club.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDeposita")), 1);
    }

    // The connection breaks at COMMIT. The desk finds out what the server did instead of
    // guessing: a top-up the server committed is reported done (and nobody is told to do it
    // again), one it never got is reported undone and can be done again once, and when the
    // server cannot be asked the desk is told to check first.
    void aCommitWhoseAnswerIsLost_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("serverGone");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("told");
        QTest::newRow("committed, answer lost") << int(CommitCutter::Cut::AfterAnswer) << false << true << QString();
        QTest::newRow("never committed") << int(CommitCutter::Cut::BeforeCommit) << false << false << db::Database::lostMessage();
        QTest::newRow("committed, server not back") << int(CommitCutter::Cut::AfterAnswer) << true << true
                                                    << db::Database::commitInDoubtMessage();
    }
    void aCommitWhoseAnswerIsLost()
    {
        QFETCH(int, cut);
        QFETCH(bool, serverGone);
        QFETCH(bool, stored);
        QFETCH(QString, told);
        Club club;
        club.exec(QStringLiteral("UPDATE HY_Member SET CardYuE = 100, CZMoneyTotal = 0 WHERE CardCode = 'C1'"));
        const CommitCutter cutter(qEnvironmentVariable("ZUR_TEST_PG_HOST"), qEnvironmentVariable("ZUR_TEST_PG_PORT").toInt(),
                                  CommitCutter::Cut(cut), serverGone);
        db::ConnectionSettings through = club.database->settings();
        through.server = QStringLiteral("127.0.0.1:%1").arg(cutter.port());
        Desk desk(through, QStringLiteral("cut_desk"), 0, 0);
        Notices notices;
        topup::Request r;
        r.cardCode = QStringLiteral("C1");
        r.today = QDate(2026, 1, 5);
        r.userId = QStringLiteral("admin");
        r.wallet = topup::Request::Wallet{{{QStringLiteral("Cash"), QStringLiteral("现金"), Money::fromWhole(50)}}, Money()};

        bool done = false, undone = false, inDoubt = false;
        try {
            done = !topup::save(desk.db, r).walletNumber.isEmpty();
        } catch (const db::CommitInDoubt &) {
            inDoubt = true;
        } catch (const db::ConnectionLost &) {
            undone = true;
        }
        QVERIFY(cutter.hasCut());
        QCOMPARE(notices.told, told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(done, stored && !serverGone);
        QCOMPARE(undone, !stored);
        QCOMPARE(inDoubt, serverGone);
        const auto topUps = [&] { return club.count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE CardCode = 'C1'")); };
        QCOMPARE(topUps(), stored ? 1 : 0);
        QCOMPARE(club.money(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'C1'")), Money::fromWhole(stored ? 150 : 100));
        if (undone) {
            // Told to do it again, the cashier does, and the card is topped up once.
            QVERIFY(!topup::save(desk.db, r).walletNumber.isEmpty());
            QCOMPARE(topUps(), 1);
            QCOMPARE(club.money(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'C1'")), Money::fromWhole(150));
        }
    }
};

ZUR_TEST_GUILESS_MAIN(tst_connectionfaults)
#include "tst_connectionfaults.moc"

#pragma once

#include "Dialect.h"
#include "Errors.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QSqlDriver;

namespace db {

// The four values of section DBConn. An empty server means the embedded SQLite file named
// by database (relative names resolve against the program's folder); otherwise server is a
// PostgreSQL host ("host" or "host:port") and database the database name.
struct ConnectionSettings {
    QString server;
    QString database;
    QString user;
    QString password;
    // On PostgreSQL: how long a statement may take, in seconds (the server cancels it after
    // that, and a server that gives no answer at all a few seconds later is taken as stalled:
    // the connection is dropped), and how many idle seconds pass before TCP keepalive probes
    // find a peer gone, on both ends (the server then rolls back and frees the locks). 0: no
    // bound. The programs read them from the local settings (common::readDbConn).
    int statementTimeoutSeconds = 0;
    int keepAliveSeconds = 0;

    bool isEmbedded() const { return server.trimmed().isEmpty(); }
};

// Bound parameters: positional ("?") as a list, or named (":name") as a map.
using Params = QVariantList;
using NamedParams = QVariantMap;

class Statement;
class KeptStatement;

// One open connection. The programs hold exactly one for the whole run; tests open several
// to play several workstations. Copies share the underlying connection.
class Database {
public:
    Database() = default;
    // Opens a connection under the given Qt connection name; throws ConnectError.
    static Database open(const ConnectionSettings &settings, const QString &programDir,
                         const QString &connectionName = QStringLiteral("AdoConn"));
    // Wraps a connection opened elsewhere (tests).
    Database(QSqlDatabase handle, Engine engine);

    bool isOpen() const { return m_handle.isValid() && m_handle.isOpen(); }
    void close();
    QSqlDatabase handle() const { return m_handle; }
    Engine engine() const { return m_dialect.engine(); }
    const Dialect &dialect() const { return m_dialect; }
    QString connectionName() const { return m_handle.connectionName(); }

    // Prepares, binds and executes one statement; throws QueryError with the statement and the
    // driver's text. The returned query is positioned before its first row.
    QSqlQuery run(const QString &sql, const Params &params = {}) const;
    QSqlQuery run(const QString &sql, const NamedParams &params) const;
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const Params &params = {}) const;
    // Executes and returns the number of rows affected.
    int execute(const QString &sql, const Params &params = {}) const;
    bool hasRows(const QString &sql, const Params &params = {}) const;

    // A statement prepared once and run many times with other values (see Statement).
    Statement prepare(const QString &sql) const;
    // The server's local date and time (the business clock of every workstation); the local
    // time when the server gives none.
    QDateTime serverNow() const;

    // Whether the server dropped this connection; it is opened again by the next statement
    // that runs outside a unit of work (inside one, the statements fail with ConnectionLost:
    // the server has already rolled the unit back).
    bool isLost() const;
    // Called once each time a connection is found lost, or a statement found the server not
    // answering, with what the desk is told (lostMessage(), notAnsweringMessage(), or for a
    // commit whose answer was lost commitInDoubtMessage()); returns the previous handler.
    using LossHandler = std::function<void(const QString &userMessage)>;
    static LossHandler setConnectionLostHandler(LossHandler handler);
    static QString lostMessage();
    static QString notAnsweringMessage(int seconds);
    static QString commitInDoubtMessage();
    // The seconds a statement may wait for the server's answer (0: no bound).
    int answerBound() const { return m_answerBound; }

    // A Qt value as this engine wants it bound: Money as its exact decimal text (never a
    // double; beyond Money::largest() refused with MoneyOverflow), dates and times as one
    // canonical text ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss").
    // A text holding NUL or another control character (tab and line breaks aside) is refused
    // with ControlCharacterError.
    QVariant toBindable(const QVariant &value) const;

private:
    // While alive, the wait for the server's answer to one statement is bounded by
    // answerBound() and a few seconds: past that the connection's socket is shut, the wait
    // ends, and the statement fails with ServerNotAnswering.
    class AnswerWatch {
    public:
        explicit AnswerWatch(const Database &db);
        ~AnswerWatch();
        AnswerWatch(const AnswerWatch &) = delete;
        AnswerWatch &operator=(const AnswerWatch &) = delete;

    private:
        quint64 m_id = 0;
    };
    friend class Transaction;
    // Runs the prepared and bound statement under an answer watch.
    bool execWatched(QSqlQuery &q) const
    {
        const AnswerWatch watch(*this);
        return q.exec();
    }
    void reopenIfLost() const;
    // Whether the failed statement found the connection dropped by the server, or shut by
    // the answer watch; the first time, the connection is marked lost and the desk told.
    enum class Loss { None, Dropped, Stalled };
    Loss noteIfLost(const QSqlError &error, const QString &technical) const;
    static void tellDesk(const QString &userMessage);
    // Holds back what tellDesk() says (while a commit's outcome is found out); returns the
    // previous state.
    static bool holdNotices(bool held);
    // The server's process of this session (0 on SQLite or when closed).
    int sessionProcess() const;
    // Whether that process has ended: asked to end, and waited for a few seconds at most.
    bool sessionEnded(int process) const;
    // Changes each time a connection of this thread is opened, opened again or closed: a
    // statement prepared before may no longer exist on the server.
    static quint64 openings();
    static void noteOpening();
    friend class Statement;
    friend class KeptStatement;
    void bindAll(QSqlQuery &q, const Params &params) const;
    QSqlQuery prepared(const QString &sql, bool forwardOnly = true) const;
    [[noreturn]] void fail(const QSqlQuery &q, const QString &sql) const;

    QSqlDatabase m_handle;
    Dialect m_dialect{Engine::SQLite};
    int m_answerBound = 0;
    bool m_reportDamage = true; // off while open() checks the file: it refuses instead
};

// A statement prepared once and run many times with other values (the rows of one posting);
// each run throws QueryError as Database::run() does. Valid while the connection is open.
class Statement {
public:
    // Binds and executes; the query is positioned before its first row.
    QSqlQuery &run(const Params &params);

private:
    friend class Database;
    friend class KeptStatement;
    Statement(const Database &db, QSqlQuery &&query, const QString &sql) : m_db(db), m_query(std::move(query)), m_sql(sql) {}
    Database m_db;
    QSqlQuery m_query;
    QString m_sql;
};

// A statement a window runs again and again while it is open (a board's timer): prepared and
// kept, so that the server parses and plans it once, not on every run. It is prepared again on
// another connection, after any connection was opened or closed, and after a run that failed.
// A statement without parameters runs plain the first time and is prepared on its second run:
// on PostgreSQL the preparing is a round trip of its own, which a window that is opened and
// closed again at once would pay for nothing. Read each run to its last row: on SQLite an
// unfinished read holds its snapshot until the next run.
class KeptStatement {
public:
    explicit KeptStatement(QString sql) : m_sql(std::move(sql)) {}
    // Binds and executes as Database::run() does; positioned before the first row.
    QSqlQuery &run(const Database &db, const Params &params = {});

private:
    QString m_sql;
    std::optional<Statement> m_statement;
    std::optional<QSqlQuery> m_plainRun; // the first run of a statement without parameters
    bool m_ranPlain = false;  // on this connection, since it was last opened
    const QSqlDriver *m_driver = nullptr;
    quint64 m_openings = 0;
};

// Whether a text holds NUL or another control character. Tab, carriage return and line feed
// pass in multi-line texts (allowLineBreaks), not in one-line values such as settings.
bool hasControlCharacter(const QString &text, bool allowLineBreaks = true);

// What the user is told about a damaged database file, and what to do about it.
QString damagedDatabaseMessage(const QString &file);
// Called with that message the first time in a run a statement meets a damaged file, before
// the statement's DamagedDatabaseError reaches its handler (whose own failure message then
// follows). The programs show it in a message box; calls come from the thread of the query.
void setDamageReporter(std::function<void(const QString &userMessage)> reporter);

// Values read back from either engine, normalised.
namespace value {
QString text(const QVariant &v);                       // NULL gives ""
QString trimmed(const QVariant &v);
std::optional<QDateTime> dateTime(const QVariant &v);  // QDateTime or canonical text
std::optional<QDate> date(const QVariant &v);
std::optional<QTime> timeOfDay(const QVariant &v);      // the time of dateTime(v)
QString dateText(const QVariant &v);                    // "yyyy-MM-dd" or ""
QString dateTimeText(const QVariant &v);                // "yyyy-MM-dd HH:mm:ss" or ""
inline Money money(const QVariant &v) { return Money::fromVariantOrZero(v); }
int integer(const QVariant &v, int fallback = 0);
} // namespace value

QString canonicalDateTime(const QDateTime &dt);
QString canonicalDate(const QDate &d);

} // namespace db

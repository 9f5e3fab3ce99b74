#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <unistd.h>

namespace testsupport {

// The throwaway PostgreSQL server of the test command (scripts/test.sh names its pg_ctl, data
// folder and options in ZUR_TEST_PG_CTL, _DATA and _OPTIONS): stopped and started again in the
// middle of a test to play a server that goes away and comes back.
struct TestServer {
    QString pgCtl = qEnvironmentVariable("ZUR_TEST_PG_CTL");
    QString data = qEnvironmentVariable("ZUR_TEST_PG_DATA");
    QString options = qEnvironmentVariable("ZUR_TEST_PG_OPTIONS");
    bool known() const { return !pgCtl.isEmpty() && !data.isEmpty(); }
    bool run(const QStringList &args) const
    {
        QStringList command{pgCtl, QStringLiteral("-D"), data};
        command << args;
        QString program = command.takeFirst();
        if (geteuid() == 0) { // the server belongs to its own user
            command.prepend(program);
            command = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + command;
            program = QStringLiteral("runuser");
        }
        QProcess p;
        p.start(program, command);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }
    bool stop() const { return run({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")}); }
    bool start() const
    {
        return run({QStringLiteral("-w"), QStringLiteral("-l"), data + QStringLiteral("/../server.log"), QStringLiteral("-o"),
                    options, QStringLiteral("start")});
    }
};

// Starts the server again when a test that stopped it ends early, so that the tests after it
// find it running.
struct ServerRestart {
    const TestServer &server;
    bool stopped = false;
    ~ServerRestart()
    {
        if (stopped)
            server.start();
    }
};

} // namespace testsupport

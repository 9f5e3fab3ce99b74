#include "DeskRun.h"
#include "tests/support/TestMain.h"

#include <QtTest>

// The front desk under random sequences of operations at several desks (DeskRun.h): after
// every step the club's invariants hold. The suite's run takes four seeds of 150 steps.
// ZUR_DESK_SEED, ZUR_DESK_STEPS and ZUR_DESK_DESKS replay one run (a failure prints them),
// ZUR_DESK_WITHOUT leaves operations out (names separated by commas, as the step list shows
// them), ZUR_DESK_CHECK_EVERY checks the invariants after every n-th step only (a long run's
// speed); scripts/desk-soak.sh runs long ones.
class tst_deskrandom : public QObject {
    Q_OBJECT

    static int fromEnvironment(const char *name, int fallback)
    {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue(name, &ok);
        return ok && value > 0 ? value : fallback;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    void randomDesks_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("desks");
        if (qEnvironmentVariableIsSet("ZUR_DESK_SEED")) {
            QTest::newRow("replay") << fromEnvironment("ZUR_DESK_SEED", 1) << fromEnvironment("ZUR_DESK_STEPS", 300)
                                    << fromEnvironment("ZUR_DESK_DESKS", 4);
            return;
        }
        for (int seed : {1, 2, 3, 4})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << 150 << (seed % 2 ? 4 : 2);
    }
    void randomDesks()
    {
        QFETCH(int, seed);
        QFETCH(int, steps);
        QFETCH(int, desks);
        DeskRun run({quint32(seed), steps, desks, qEnvironmentVariable("ZUR_DESK_WITHOUT").split(u',', Qt::SkipEmptyParts),
                     fromEnvironment("ZUR_DESK_CHECK_EVERY", 1)});
        const bool held = run.run();
        qInfo().noquote() << "steps" << run.stepsTaken() << "|" << run.tally();
        if (!held) {
            // The whole step list, line by line: a test message would be cut.
            for (const QString &line : run.failure().split(u'\n'))
                qInfo().noquote() << line;
        }
        QVERIFY2(held, qPrintable(run.failure().section(u'\n', 0, 3)));
    }
};

ZUR_TEST_GUILESS_MAIN(tst_deskrandom)
#include "tst_deskrandom.moc"

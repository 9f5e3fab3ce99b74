// Opening the member detail view ("会员信息") of a card on a generated club, against its
// floor: the same statements its lists run for that card, read to their last row on the same
// connection, without the dialog. The suite runs it once on each engine on a small club;
// scripts/bench.sh runs it on the large club (ZUR_BENCH_SCALE=full).
#include "common/DataSet.h"
#include "database/demo/DemoClub.h"
#include "tests/support/BenchClub.h"
#include "tests/support/Workstation.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/UntHY_MemDetailDlg.h"

#include <QElapsedTimer>

using namespace testsupport;
using namespace workstation;

class bench_memberdetail : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    db::demo::ClubSizes sizes;
    int next = 0;
    double path = 0, floor = 0;

    // A stored-value card of the club with its journal, a different one each run.
    QString anyCard()
    {
        const int n = int((next++ * 7919LL) % (sizes.members * 6 / 10));
        return QStringLiteral("2%1").arg((n / 6) * 10 + n % 6 + 1, 7, 10, QLatin1Char('0'));
    }
    void open(const QString &card)
    {
        std::unique_ptr<THY_MemDetailDlg> d(createForm<THY_MemDetailDlg>());
        d->CardCode = card;
        d->show();
        if (!d->qryMember->isActive() || d->qryMember->rowCount() != 1)
            QFAIL("the detail view shows no card");
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerMemberForms();
        sizes = benchClubSizes();
        s = std::make_unique<SignedIn>();
        db::demo::generateClub(s->db(), sizes);
    }
    void cleanupTestCase()
    {
        benchReport(QStringLiteral("%1: member detail view %2 ms, floor %3 ms, ratio %4")
                        .arg(engineName()).arg(path, 0, 'f', 3).arg(floor, 0, 'f', 3).arg(floor > 0 ? path / floor : 0.0, 0, 'f', 2));
        s.reset();
    }

    void openDetailView()
    {
        QElapsedTimer clock;
        qint64 ns = 0, runs = 0;
        QBENCHMARK {
            clock.start();
            open(anyCard());
            ns += clock.nsecsElapsed();
            ++runs;
        }
        path = double(ns) / double(std::max<qint64>(runs, 1)) / 1e6;
    }

    // The statements the view ran, as it ran them: each of its open lists' queries with the
    // card's values, every row read.
    void openDetailViewFloor()
    {
        QList<std::pair<QString, db::Params>> statements;
        {
            std::unique_ptr<THY_MemDetailDlg> d(createForm<THY_MemDetailDlg>());
            d->CardCode = anyCard();
            d->show();
            for (const common::DataSet *ds : d->findChildren<common::DataSet *>())
                if (ds->isActive() && ds->isQuery())
                    statements.append({ds->sql(), ds->params()});
        }
        QVERIFY(!statements.isEmpty());
        QElapsedTimer clock;
        qint64 ns = 0, runs = 0;
        QBENCHMARK {
            clock.start();
            for (const auto &[sql, params] : statements) {
                QSqlQuery q = s->db().run(sql, params);
                while (q.next()) {
                }
            }
            ns += clock.nsecsElapsed();
            ++runs;
        }
        floor = double(ns) / double(std::max<qint64>(runs, 1)) / 1e6;
    }
};

QTEST_MAIN(bench_memberdetail)
#include "bench_memberdetail.moc"

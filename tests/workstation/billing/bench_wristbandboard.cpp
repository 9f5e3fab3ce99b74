#include "BillingFixture.h"
#include "tests/support/TestMain.h"

#include "database/Transaction.h"
#include "tests/support/Recorders.h"
#include "workstation/billing/UntSY_ShouPaiKaiDan.h"
#include "workstation/billing/WristbandBoard.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QImage>
#include <QPainter>

using namespace testsupport;
using namespace workstation;

// The wristband board of a large club: 1,000 wristbands in 17 types, 600 of them on open bills.
class bench_wristbandboard : public QObject {
    Q_OBJECT

    struct Club : BillingFixture {
        Club()
        {
            exec(QStringLiteral("DELETE FROM SY_OpenOrder"));
            db::Transaction tx(db());
            for (int t = 1; t <= 17; ++t)
                exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName, OrderID) VALUES (?, ?, ?)"),
                     {QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0')), QStringLiteral("类型%1").arg(t), t});
            for (int i = 1; i <= 1000; ++i) {
                const QString code = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
                const bool used = i <= 600;
                exec(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, ShouPaiName, Status, OrderID) VALUES (?, ?, ?, ?, ?)"),
                     {QStringLiteral("%1").arg((i - 1) % 17 + 1, 2, 10, QLatin1Char('0')), code, code,
                      used ? QStringLiteral("ZY") : QStringLiteral("KX"), i});
                if (used)
                    exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, ShouPaiCode, CreateDateTime) VALUES (?, 'SP', ?, ?)"),
                         {QString(QStringLiteral("KD") + code), code, QDateTime(QDate(2026, 1, 5), QTime(9, 0))});
            }
            tx.commit();
        }
    };

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    // Opening the board: the window made, the wristbands, the tiles, the open bills and one paint.
    void openBoard()
    {
        Club club;
        BoxRecorder boxes;
        QImage image(1366, 768, QImage::Format_RGB32);
        qsizetype tiles = 0;
        QBENCHMARK {
            std::unique_ptr<TSY_ShouPaiKaiDan> w(createForm<TSY_ShouPaiKaiDan>());
            w->board().setScreenWidth(1366);
            w->board().LoadBands(club.db(), QString());
            QPainter canvas(&image);
            w->RoomCanvas->PaintObjects(canvas, w->RoomCanvas->Objects());
            tiles = w->board().tileNodes().size();
        }
        QCOMPARE(tiles, 1000);
    }

    // One timer tick: the orphaned wristbands freed and the board read again, its tiles repainted.
    void timerTick()
    {
        Club club;
        BoxRecorder boxes;
        std::unique_ptr<TSY_ShouPaiKaiDan> w(createForm<TSY_ShouPaiKaiDan>());
        w->board().setScreenWidth(1366);
        w->CanRefresh = QStringLiteral("y");
        // The board as its first showing leaves it: every tick measured is one of those that follow.
        w->tmrNotCheckAndNotLeaveTimerTimer();
        QBENCHMARK {
            w->tmrNotCheckAndNotLeaveTimerTimer();
        }
        QCOMPARE(w->board().tileNodes().size(), 1000);
    }
};

ZUR_TEST_MAIN(bench_wristbandboard)
#include "bench_wristbandboard.moc"

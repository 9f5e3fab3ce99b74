/*
 * Saves checkouts directly through the database layer, reverses them with the stored procedure
 * pro_TheCheckOut, and compares text snapshots of the tables involved. The usual path is
 * prepareGroup(), then saveGroup(), then reverse() with the number that the save returned. The
 * refusal cases change a wristband, locker, venue or partner between the save and the reverse and
 * expect the snapshot to stay as it was. The last test takes the same group through the
 * settled-bill page, including its filters, its rights check and its confirmation.
 */
#include "SettleFixture.h"
#include "tests/support/TestMain.h"

#include "database/Checkout.h"
#include "database/procedures/Procedures.h"
#include "common/DatePicker.h"
#include "tests/support/Recorders.h"
#include "workstation/billing/DeskQueryPanel.h"
#include "workstation/billing/UntSY_TheCheckOutfrm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

#include <QSqlRecord>

using namespace testsupport;
using namespace workstation;
using db::Money;
namespace co = db::checkout;

// The reverse of a checkout (pro_TheCheckOut): everything the checkout changed goes back, the
// journals keep both movements, and a checkout is reversed once.
class tst_checkoutreverse : public QObject {
    Q_OBJECT
    std::unique_ptr<SettleFixture> f;

    // What a checkout changes and its reverse gives back (journals and stock moves excluded:
    // they only grow).
    QString snapshot()
    {
        // Gathers each table as one line of text, so that two states can be compared as strings
        // and a failure shows the difference. CheckTimes is left out on purpose of the comparison:
        // it keeps counting over a reverse, as reverseRestoresExactly() shows with its 2.
        QStringList parts;
        const auto rows = [&](const QString &sql) {
            QSqlQuery q = f->db().run(sql);
            QStringList out;
            while (q.next()) {
                // NULL is written as a word of its own, so a reverse that leaves an empty string
                // where NULL was is noticed. Trimming removes padding, which is not a difference
                // in content.
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << (q.value(i).isNull() ? QStringLiteral("<null>") : db::value::text(q.value(i)).trimmed());
                out << cells.join(QLatin1Char(','));
            }
            return out.join(QLatin1Char(';'));
        };
        // Columns wrapped in COALESCE are those where NULL and the default count as the same
        // state; the bare ones must return exactly. The ORDER BY in each query keeps the text
        // independent of the order in which rows were updated.
        parts << rows(QStringLiteral("SELECT vouCode, COALESCE(isCheckOut, 'n'), CheckOutUser, ckvouCode, COALESCE(isLC, 'n'), LCDateTime, "
                                     "Status FROM SY_OpenOrder ORDER BY vouCode"))
              << rows(QStringLiteral("SELECT kvouCode, COALESCE(isCheckOut, 'n'), ckvouCode, COALESCE(StockvouCode, ''), JiCiNumber, MoneyTotal "
                                     "FROM SY_OrderDetail ORDER BY kvouCode"))
              << rows(QStringLiteral("SELECT vouCode, COALESCE(isCheckout, 'n'), ckvouCode FROM SY_OrderDeposita ORDER BY vouCode"))
              << f->cardState(QStringLiteral("C1")) << f->cardState(QStringLiteral("J1"))
              << rows(QStringLiteral("SELECT ItemCode, kcNumber FROM Sp_stock WHERE kcNumber <> 0 ORDER BY ItemCode"))
              << rows(QStringLiteral("SELECT ShouPaiCode, Status FROM Bas_ShouPai ORDER BY ShouPaiCode"))
              << rows(QStringLiteral("SELECT ChuWuGuiCode, Status, COALESCE(vouCode, '') FROM Bas_ChuWuGui ORDER BY ChuWuGuiCode"))
              << rows(QStringLiteral("SELECT vouCode, COALESCE(opvouCode, ''), COALESCE(shUser, ''), shDate FROM SY_ChuWu ORDER BY vouCode"))
              << rows(QStringLiteral("SELECT ChangDiCode, Status, COALESCE(vouCode, '') FROM Bas_ChangDi ORDER BY ChangDiCode"))
              << rows(QStringLiteral("SELECT pnl, plStatus, COALESCE(vouCode, '') FROM HR_Personnel ORDER BY pnl"))
              << QString::number(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")))
              << QString::number(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckDetail")));
        return parts.join(QLatin1Char('\n'));
    }

    // A group of two bills: a stock line, a deducted line, a deposit; the first holds locker
    // G1 on a running rental, the second venue V1 and sparring partner P1.
    void prepareGroup()
    {
        // KD1 carries card C1, group BD1 and locker G1. Venue V1 and partner P1 are tied to KD2 by
        // direct updates below, so the resources are spread over both bills and a reverse that
        // handles only the main bill would show.
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"), QStringLiteral("BD1"), true, QStringLiteral("G1"));
        f->exec(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'ZY', vouCode = 'KD2' WHERE ChangDiCode = 'V1'"));
        f->exec(QStringLiteral("UPDATE HR_Personnel SET plStatus = 'ZY', vouCode = 'KD2' WHERE pnl = 'P1'"));
        f->bill(QStringLiteral("KD2"), QStringLiteral("W2"), QString(), QStringLiteral("BD1"));
        // The lines come to 5 x 4 = 20 for S1, 20 for K1 and 100 for P1. K1 is then set to 0 as
        // deducted, and the deposit of 50 leaves 20 + 100 - 50 = 70, the sum that saveGroup()
        // pays.
        f->line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("S1"), "5", "4");
        f->line(QStringLiteral("XD02"), QStringLiteral("KD2"), QStringLiteral("K1"), "20");
        f->line(QStringLiteral("XD03"), QStringLiteral("KD2"), QStringLiteral("P1"), "100");
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET JiCiNumber = 1, MoneyTotal = 0 WHERE kvouCode = 'XD02'"));
        f->exec(QStringLiteral("INSERT INTO SY_OrderDeposita (vouCode, opvouCode, CheckoutMoney) VALUES ('YJ1', 'KD2', 50)"));
    }
    // Paid by cash and card with points, two counts off the count card.
    QString saveGroup()
    {
        // 30 in cash and 40 from the card make up the 70. The deduction is not among these
        // payments but is attached to the request separately.
        co::Request r = f->request({QStringLiteral("KD1"), QStringLiteral("KD2")}, Money::fromWhole(70),
                                   {{QStringLiteral("Cash"), Money::fromWhole(30)}, {QStringLiteral("CzCard"), Money::fromWhole(40)}},
                                   QStringLiteral("BD1"));
        // The 120 equals the two undeducted lines, 20 + 100, without the deposit taken off.
        r.storedValue = co::StoredValueCard{QStringLiteral("C1"), QStringLiteral("C1"), Money::fromWhole(120)};
        r.deduction = co::Deduction{QStringLiteral("J1"), 2, Money::fromWhole(20)};
        return co::save(f->db(), r);
    }
    QString reverse(const QString &number, const db::Database *desk = nullptr)
    {
        // A Qt database connection may be used only in the thread that created it, so twoDesks()
        // passes each desk's own; the other tests fall back on the fixture's. Bill and group are
        // fixed, so this helper fits only checkouts of prepareGroup(). The answer is the text in
        // the first value returned.
        const db::Database &db = desk ? *desk : f->db();
        return db::value::text(db::proc::call(db, QStringLiteral("pro_TheCheckOut"),
                                              {number, QStringLiteral("KD1"), QStringLiteral("BD1"), f->machine, QStringLiteral("01"),
                                               QStringLiteral("admin")})
                                   .first());
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Runs for each data row as well, so a row never sees resources that another one has taken.
    void init() { f = std::make_unique<SettleFixture>(); }
    void cleanup() { f.reset(); }

    void reverseRestoresExactly()
    {
        // The snapshot includes isLC and LCDateTime, so whatever the checkout writes there under
        // this setting must go back too.
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET isCheckOutLC = '1'"));
        prepareGroup();
        const QString before = snapshot();
        const QString number = saveGroup();
        // Makes sure that the save changed something; otherwise the equality after the reverse
        // would prove nothing.
        QVERIFY(snapshot() != before);
        // Counted between the save and the reverse, so the growth measured later comes from the
        // reverse alone.
        const int journal = f->count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio"));
        const int moves = f->count(QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove"));
        QCOMPARE(reverse(number), QStringLiteral("反结账成功!"));
        QCOMPARE(snapshot(), before);
        // The journals keep both movements: one return row per card movement, one stock return.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 2 * journal);
        // The return rows must chain like the original ones, before + added = after, and there
        // must be as many of them as the checkout wrote.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE Memo = '反结账' AND lCardYuE + AddMoney = CardYuE "
                                         "AND lCardTime + AddTime = CardTime AND lCardJiFen + AddJiFen = CardJiFen")),
                 journal);
        QVERIFY(f->count(QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove")) > moves);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE bill_no = 'E3'")), 1);
        // Settled again: the bills count their second checkout.
        saveGroup();
        // MIN makes this hold for both bills, not just for the one with the highest count.
        QCOMPARE(f->count(QStringLiteral("SELECT MIN(CheckTimes) FROM SY_OpenOrder")), 2);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE bill_no = 'F3'")), 2);
    }

    void refusals_data()
    {
        // Besides the kind of obstacle, each text names the resource in the way, so a refusal for
        // the wrong reason fails too.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("reversed already") << "twice" << "此结账单已反结账!";
        QTest::newRow("wristband taken") << "taken" << "手牌[W2]已被使用,不能反结账!";
        QTest::newRow("wristband continued") << "continued" << "手牌[W2]已被使用,不能反结账!";
        QTest::newRow("counter sale") << "counter" << "超市销售不允许反结账!";
        QTest::newRow("locker hired to another bill") << "locker" << "储物柜[G1]已被使用,不能反结账!";
        QTest::newRow("locker rented on its own") << "rental" << "储物柜[G1]已被使用,不能反结账!";
        QTest::newRow("venue taken") << "venue" << "场地[V1]已被使用,不能反结账!";
        QTest::newRow("venue booked") << "booked" << "场地[V1]已被使用,不能反结账!";
        QTest::newRow("partner taken") << "partner" << "陪练[P1]已被使用,不能反结账!";
    }
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        prepareGroup();
        // Set before the save, because here it is the bill's own type that forbids the reverse,
        // not something that happened afterwards.
        if (kind == u"counter")
            f->exec(QStringLiteral("UPDATE SY_OpenOrder SET vouType = 'CS' WHERE vouCode = 'KD1'"));
        QString number;
        // Here the save itself hands W2 on by continuing KD2, so the reverse meets the same
        // obstacle as in the taken case without another guest being added.
        if (kind == u"continued") {
            co::Request r = f->request({QStringLiteral("KD1"), QStringLiteral("KD2")}, Money::fromWhole(110),
                                       {{QStringLiteral("Cash"), Money::fromWhole(110)}}, QStringLiteral("BD1"));
            r.continuedBills = {QStringLiteral("KD2")};
            number = co::save(f->db(), r);
        } else {
            number = saveGroup();
        }
        if (kind == u"twice")
            QCOMPARE(reverse(number), QStringLiteral("反结账成功!"));
        if (kind == u"taken") {
            // The new guest is written as both an open bill on W2 and a wristband in use.
            f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, ShouPaiCode) VALUES ('KD7', 'SP', 'W2')"));
            f->exec(QStringLiteral("UPDATE Bas_ShouPai SET Status = 'ZY' WHERE ShouPaiCode = 'W2'"));
        }
        // Freed by the checkout, a resource is taken by another guest before the reverse.
        if (kind == u"locker")
            f->exec(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'LZ', vouCode = 'KD8' WHERE ChuWuGuiCode = 'G1'"));
        // The locker's own row is left alone; only a rental record without a bill points to G1.
        // The reverse therefore has to look at the rentals as well as the locker's status.
        if (kind == u"rental")
            f->exec(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, opvouCode, ChuWuGuiCode, HireType, shUser) VALUES ('CW9', '', 'G1', 'CZ', '')"));
        if (kind == u"venue")
            f->exec(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'ZY', vouCode = 'KD8' WHERE ChangDiCode = 'V1'"));
        // A booking changes the status only and names no bill, unlike the venue case above.
        if (kind == u"booked")
            f->exec(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'YD' WHERE ChangDiCode = 'V1'"));
        if (kind == u"partner")
            f->exec(QStringLiteral("UPDATE HR_Personnel SET plStatus = 'ZY', vouCode = 'KD8' WHERE pnl = 'P1'"));
        // Taken after the obstacle is in place, so the comparison covers the refused reverse
        // alone. Had it given back one resource before finding another one taken, the two states
        // would differ.
        const QString state = snapshot();
        QCOMPARE(reverse(number), message);
        QCOMPARE(snapshot(), state);
    }

    // Two desks reverse the same checkout at once: one reverse, one refusal.
    void twoDesks()
    {
        prepareGroup();
        const QString number = saveGroup();
        // Atomic because the desks run at the same time and share these counters.
        QAtomicInt done, refused;
        const QStringList failures = f->database->runDesks(2, [&](const db::Database &desk, int) {
            // An answer other than the two expected raises neither counter and so fails the
            // comparisons below.
            const QString answer = reverse(number, &desk);
            if (answer == u"反结账成功!")
                done.fetchAndAddOrdered(1);
            else if (answer == u"此结账单已反结账!")
                refused.fetchAndAddOrdered(1);
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(done.loadRelaxed(), 1);
        QCOMPARE(refused.loadRelaxed(), 1);
        // One return row each for C1 and J1. If both desks had gone through, there would be 4.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE Memo = '反结账'")), 2);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE bill_no = 'E3'")), 1);
        // The card paid 40 from 500 and got it back once; a second return would leave 540.
        QCOMPARE(f->cardState(QStringLiteral("C1")), QStringLiteral("500|0|0|0|0|0"));
    }

    // The settled-bill page: today's checkouts at opening, all with the dates unticked, the
    // payment-card mode, a counter sale listed but not reversed, the right, and a reverse.
    void settledPage()
    {
        prepareGroup();
        const QString number = saveGroup();
        f->bill(QStringLiteral("KD5"), QStringLiteral("W3"));
        const QString cash = co::save(f->db(), f->request({QStringLiteral("KD5")}, Money(), {}));
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType) VALUES ('CS1', 'CS')"));
        const QString counter = co::save(f->db(), f->request({QStringLiteral("CS1")}, Money(), {}));
        // Moves KD5's checkout well outside today, so that it can appear only when the date filter
        // is off.
        f->exec(QStringLiteral("UPDATE SY_CheckOrder SET CheckOutDateTime = ? WHERE vouCode = ?"),
                {QString(QStringLiteral("2020-01-01 10:00:00")), cash});
        // Dates the other two by the database server's clock, so that they count as today's
        // whatever the clock of the test machine says.
        f->exec(QStringLiteral("UPDATE SY_CheckOrder SET CheckOutDateTime = ? WHERE vouCode <> ?"),
                {db::canonicalDateTime(f->db().serverNow()), cash});
        BoxRecorder boxes;
        TSY_TheCheckOutfrm page;
        page.ensureCreated();
        page.show();
        // Card-paid checkouts of today only: the group (paid by C1) and not the card-less ones.
        QCOMPARE(page.MainData->rowCount(), 1);
        QCOMPARE(page.MainData->current().text(QStringLiteral("vouCode")), number);
        // The rows are cash, stored-value card and count card deduction; the three order lines and
        // the two card movements of the same group follow.
        QCOMPARE(page.qryCheckDetail->rowCount(), 3);
        QCOMPARE(page.qryOrderDetail->rowCount(), 3);
        QCOMPARE(page.qryYaJin->rowCount(), 0);
        QCOMPARE(page.qryHYXF->rowCount(), 2);
        // In this mode the card boxes look at the paying card.
        auto *card = qobject_cast<QLineEdit *>(page.queryPanel->control(QStringLiteral("edtQueryCardCode")));
        // C9 paid for nothing, so the list must become empty; with C1 the group comes back.
        card->setText(QStringLiteral("C9"));
        page.RunQuery();
        QCOMPARE(page.MainData->rowCount(), 0);
        card->setText(QStringLiteral("C1"));
        page.RunQuery();
        QCOMPARE(page.MainData->rowCount(), 1);
        card->clear();
        // Leaves the payment-card mode. With both dates unticked as well, the list holds the
        // group, the old checkout of KD5 and the counter sale: 3 rows.
        page.cardModes->button(0)->setChecked(true);
        for (const char *name : {"dtpBegDate", "dtpEndDate"})
            qobject_cast<common::DatePicker *>(page.queryPanel->control(QLatin1String(name)))->setChecked(false);
        page.RunQuery();
        QCOMPARE(page.MainData->rowCount(), 3);
        page.vouTypes->button(3)->setChecked(true);
        page.RunQuery();
        QCOMPARE(page.MainData->rowCount(), 1);
        QCOMPARE(page.MainData->current().text(QStringLiteral("vouCode")), counter);
        page.actFanShenExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("超市销售不允许反结账!"));
        // The right.
        page.vouTypes->button(0)->setChecked(true);
        page.RunQuery();
        // The reverse acts on the current row, so the group has to be found again after the new
        // query.
        QVERIFY(page.MainData->locate({QStringLiteral("vouCode")}, {number}));
        // As in the checkout's own test, the right is withheld through a role and takes effect
        // with the login of a user in it.
        f->exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isTheCheckOut) VALUES ('01', '前台', 'n')"));
        f->exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        f->dm.OpenLogin(QStringLiteral("0001"));
        page.actFanShenExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("没有此功能的操作权限"));
        f->dm.OpenLogin(QStringLiteral("admin"));
        // Answers the coming confirmation with yes; it must be set before the action, which does
        // not return until the question is answered.
        boxes.answer(true);
        page.actFanShenExecute();
        // The success message is the last box, so the question is the one before it.
        QCOMPARE(boxes.boxes().at(boxes.count() - 2).text,
                 QStringLiteral("此操作将删除开单单号[KD1]原来的结账信息,重置到未结账前的状态,是否确认反结账？"));
        QCOMPARE(boxes.lastText(), QStringLiteral("反结账成功!"));
        // The page has refreshed itself: of the 3 checkouts the reversed one is gone.
        QCOMPARE(page.MainData->rowCount(), 2);
        // The question names KD1 only, yet KD2 must be open again too, since the whole group was
        // settled by one checkout.
        QCOMPARE(f->text(QStringLiteral("SELECT COALESCE(isCheckOut, 'n') FROM SY_OpenOrder WHERE vouCode = 'KD2'")), QStringLiteral("n"));
    }
};

ZUR_TEST_MAIN(tst_checkoutreverse)
#include "tst_checkoutreverse.moc"

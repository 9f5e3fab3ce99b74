/*
 * Times the two database-heavy ends of a checkout: filling the settlement dialog for a group of
 * bills, and writing a finished settlement. The rows are prepared outside QBENCHMARK, so their
 * cost is not measured. Its body may run many times, so each round has to work from the same data:
 * the first benchmark loads the same bills again, the second undoes its writes.
 */
#include "SettleFixture.h"
#include "tests/support/TestMain.h"

#include "database/Checkout.h"
#include "database/Transaction.h"

#include "tests/support/Recorders.h"
#include "workstation/billing/UntSY_ItemJZDlg.h"

#include <QLabel>

using namespace testsupport;
using namespace workstation;

// Loading and summing a group checkout of 50 lines (five bills of ten) with deposits.
class bench_checkout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    void groupOfFiftyLines()
    {
        BillingFixture f;
        f.item(QStringLiteral("D1"), QStringLiteral(", isDiscount, isHWF"), QStringLiteral(", 'y', 'y'"));
        // KD1 comes with the fixture, so it is updated to be the main bill of group HB1, while the
        // loop inserts KD2 to KD5 as its other members.
        f.exec(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = 'HB1', isMainVouCode = 'y' WHERE vouCode = 'KD1'"));
        for (int b = 1; b <= 5; ++b) {
            const QString bill = QStringLiteral("KD%1").arg(b);
            if (b > 1)
                f.exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, MergevouCode, isMainVouCode) VALUES (?, 'SP', 'HB1', 'n')"),
                       {bill});
            f.exec(QStringLiteral("INSERT INTO SY_OrderDeposita (vouCode, opvouCode, CheckoutMoney) VALUES (?, ?, 10)"),
                   {QString(QStringLiteral("YJ%1").arg(b)), bill});
            f.exec(QStringLiteral("INSERT INTO SY_OrderDepositaDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES (?, 'Cash', 10)"),
                   {QString(QStringLiteral("YJ%1").arg(b))});
            // Each line is 2 pieces at 20 with a 0.9 discount: 2 x 20 x 0.9 = 36.
            for (int l = 1; l <= 10; ++l)
                f.exec(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, number, ItemPrice, price, Discount, MoneyTotal) "
                                      "VALUES (?, ?, 'D1', 2, 20, 20, 0.9, 36)"),
                       {QString(QStringLiteral("XD%1_%2").arg(b).arg(l)), bill});
        }
        BoxRecorder boxes;
        TSY_ItemJZDlg dlg;
        dlg.ensureCreated();
        // Both codes must be set before show(), since the amount is checked straight afterwards.
        dlg.VouCode = QStringLiteral("KD1");
        dlg.MergevouCode = QStringLiteral("HB1");
        dlg.show();
        // 50 lines of 36 make 1800; five deposits of 10 take off 50, which leaves 1750. This
        // confirms that the whole group was loaded before the timing starts.
        QCOMPARE(dlg.lblYSJE->text(), QStringLiteral("1750.00"));
        QBENCHMARK {
            dlg.LoadCheckoutBill();
            dlg.SumBillAmounts();
            dlg.RecalcCheckout();
            dlg.LoadCheckoutLines();
        }
        dlg.reject();
    }

    // The save of a checkout of 50 lines (10 of them stock items) paid by cash and a card:
    // every statement of the one transaction, rolled back after each round so the next
    // settles the same bill.
    void saveFiftyLines()
    {
        SettleFixture f;
        f.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        // The line numbers are padded to two digits, XD01 to XD50.
        for (int l = 1; l <= 50; ++l)
            f.line(QStringLiteral("XD%1").arg(l, 2, 10, QLatin1Char('0')), QStringLiteral("KD1"),
                   l <= 10 ? QStringLiteral("S1") : QStringLiteral("P1"), "2");
        // The payments below, 40 in cash and 60 by card, add up to this amount.
        const db::Money due = db::Money::fromWhole(100);
        db::checkout::Request r = f.request({QStringLiteral("KD1")}, due,
                                            {{QStringLiteral("Cash"), db::Money::fromWhole(40)}, {QStringLiteral("CzCard"), db::Money::fromWhole(60)}});
        r.storedValue = db::checkout::StoredValueCard{QStringLiteral("C1"), QStringLiteral("C1"), due};
        QBENCHMARK {
            db::Transaction round(f.db());
            db::checkout::save(f.db(), r);
            round.rollback();
        }
        // No check order may remain: a leftover one would mean that a later round had met a bill
        // already settled.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 0);
    }
};

ZUR_TEST_MAIN(bench_checkout)
#include "bench_checkout.moc"

/*
 * Runs one entry plan with an instant checkout twice against a single club database, first over a
 * second connection and then over the fixture's own. The first run must check out and the second
 * must be refused by an exception. The bill, checkout and journal rows are then read back to show
 * that only the first run left a trace.
 */
#include "DeskClub.h"
#include "QuickCheckoutRows.h"
#include "database/desk/QuickCheckout.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace {

using Club = QuickCheckoutRows<DeskClub>;

} // namespace

// A member's entry on the engine alone: two desks checking one card in at once.
class tst_entrywrites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    // Two desks swipe the same card at once: one entry, one checkout, one charge.
    void twoDesks()
    {
        Club c;
        c.localConfig(QStringLiteral("isCheckOutLC = '0'"));
        c.card(QStringLiteral("C1"), QStringLiteral("1"));
        const db::Database other = c.database->connect(QStringLiteral("DeskB"));
        db::checkin::EntryPlan plan;
        plan.cardCode = QStringLiteral("C1");
        plan.user = QStringLiteral("admin");
        plan.machine = db::workstationName();
        plan.today = QDate::currentDate();
        plan.now = QDateTime::currentDateTime();
        plan.quickCheckoutNumber = QStringLiteral("JZB1");
        QCOMPARE(db::checkin::runQuickCheckout(other, plan).result, db::checkin::QuickCheckout::Result::CheckedOut);
        // Only the checkout number changes between the runs, so the refusal comes from the card
        // already being inside and not from a repeated number.
        plan.quickCheckoutNumber = QStringLiteral("JZB2");
        try {
            db::checkin::runQuickCheckout(c.db(), plan);
            QFAIL("a second entry was written");
        } catch (const db::checkin::EntryRefused &r) {
            QCOMPARE(r.message, QStringLiteral("会员卡号[C1]已入场!"));
        }
        QCOMPARE(c.bills(QStringLiteral("C1")), 1);
        QCOMPARE(c.checkouts(), 1);
        QCOMPARE(c.journal(QStringLiteral("C1")), QStringList{"100|-30|70|10|0|10 快速结账支付"});
    }
};

ZUR_TEST_MAIN(tst_entrywrites)
#include "tst_entrywrites.moc"

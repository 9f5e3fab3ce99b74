/*
 * Runs the coaching purchase service against a database made for each test and reads the tables
 * back to see what was written. A test puts a card in with addCard, builds an argument with entry
 * or use, calls the service, and then looks at purchase, consumption, card, journal and log rows.
 * The writing calls report a refusal by throwing coaching::Refused, while the pre-checks return an
 * optional refusal; refusalOf turns the first kind into plain text, with empty text for success.
 * The tests at the end let two desks compete for the same balance or purchase and expect one
 * winner.
 */
#include "database/Transaction.h"
#include "database/services/PrivateCoaching.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAtomicInt>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace testsupport;
using db::Money;
namespace coaching = db::services::coaching;

namespace {

// Used for hours as well as money. The parsed value is dereferenced without a test, so pass text
// that is known to parse; coachPrice, which needs the empty case, calls Money::parse itself.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
// UTF-8 because the expected messages and names are Chinese; m gets along with Latin-1 since its
// amounts are plain digits.
QString s(const char *text) { return QString::fromUtf8(text); }

} // namespace

// Purchases of coaching hours paid from a card, their consumption, deletion of both, coach
// change and transfer: the rules, the journal rows and card totals, and two desks at once.
class tst_privatecoaching : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    // Declared after t, so it is destroyed before the database it came from, the same order that
    // cleanup keeps by hand.
    db::Database conn;
    // A member function called db does not hide the namespace in names like db::Params, because a
    // name in front of :: is looked up among namespaces and types, not functions.
    const db::Database &db() { return conn; }

    // The defaults give a card in status 1 with no overdraft, so a test that names just a balance
    // can spend exactly that balance.
    void addCard(const char *card, const char *balance, const char *isOverdraft = "n", const char *overdraft = "0",
                 const char *status = "1")
    {
        // The points start at 10 and the spent total at 0, figures that purchaseAndDeletion builds
        // on. The chip code is the card code with a C in front, so K2 can also be found as CK2.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                "CardYuE, CardJiFen, JiFenTotal, XFMoneyTotal, isOverdraft, Overdraft) "
                                "VALUES (?, ?, '1', 'T1', ?, '张三', ?, 10, 10, 0, ?, ?)"),
                 {s(card), QString(s("C") + s(card)), s(status), QVariant::fromValue(m(balance)), s(isOverdraft), QVariant::fromValue(m(overdraft))});
    }
    // Returns the first record as a map, or an empty map when there is none, which the tests use
    // as proof that a row is gone. Further records are ignored, so the condition should name one
    // row.
    QVariantMap row(const QString &sql, const db::Params &params)
    {
        QSqlQuery q = db().run(sql, params);
        QVariantMap out;
        // Column names are folded to lower case because engines report them differently:
        // PostgreSQL folds unquoted names, SQLite keeps the spelling. Callers that read the map
        // directly must therefore use lower-case keys.
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out.insert(q.record().fieldName(i).toLower(), q.value(i));
        return out;
    }
    QVariantMap card(const char *code) { return row(QStringLiteral("SELECT * FROM HY_Member WHERE CardCode = ?"), {s(code)}); }
    QVariantMap purchase(const QString &number)
    {
        return row(QStringLiteral("SELECT * FROM SY_PrivateTeach WHERE vouCode = ?"), {number});
    }
    // Folds the column name the same way as row, so it can be written as in the schema. A misspelt
    // name is not reported here: the map hands back an invalid QVariant for it.
    static Money money(const QVariantMap &r, const char *column)
    {
        return db::value::money(r.value(QString::fromLatin1(column).toLower()));
    }
    coaching::PurchaseEntry entry(const char *card, const char *hours, const char *price, const char *gift = "0")
    {
        coaching::PurchaseEntry e;
        e.cardCode = s(card);
        e.vouDate = QDate(2024, 3, 1);
        e.pnl = QStringLiteral("P1");
        e.number = m(hours);
        e.price = m(price);
        e.giveNumber = m(gift);
        e.userId = QStringLiteral("admin");
        e.shiftCode = QStringLiteral("01");
        return e;
    }
    // The braces fill the fields by position, so the order here must follow the struct. The card
    // is K1 throughout, hence the consumption tests buy their hours with K1 too.
    coaching::ConsumptionEntry use(const QString &number, const char *hours)
    {
        return {number, QStringLiteral("K1"), m(hours), QStringLiteral("desk"), QStringLiteral("01"), QStringLiteral("admin")};
    }
    // Gives the message of a refusal, or empty text when the work went through, so one comparison
    // serves accepted and refused rows alike. Other exceptions are not caught and so cannot pass
    // for a refusal.
    QString refusalOf(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const coaching::Refused &r) {
            return r.refusal().message;
        }
        return QString();
    }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Qt Test calls init and cleanup around each data row as well as each plain test, so no row
    // sees what another wrote. Counts over a whole table depend on that.
    void init()
    {
        t = TestDatabase::create();
        conn = t->connect(QStringLiteral("coaching"));
        // T1 is the type that addCard gives its cards. No points rate is set here, and
        // purchaseAndDeletion counts on the resulting one point per unit of money.
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('T1', '金卡', 10)"));
        // S1 is on the staff without being a trainer, so a check that merely looked for the
        // personnel number would let it pass.
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isTrainer, TrainerPrice) VALUES "
                                "('P1', '李教练', 'y', 100), ('P2', '王教练', 'y', 80), ('S1', '前台', 'n', 0)"));
    }
    void cleanup()
    {
        // The connection goes first, so this object no longer holds the database when t is torn
        // down.
        conn = db::Database();
        t.reset();
    }

    void balanceRule_data()
    {
        QTest::addColumn<QString>("isOverdraft");
        QTest::addColumn<QString>("overdraft");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("allowed");
        // The card holds 100 in each row. With flag y the spendable sum is balance plus limit, 100
        // + 50 = 150, so 150 passes and 150.01 does not; a limit of 0 means unlimited, not none.
        QTest::newRow("no limit") << "y" << "0" << "100000" << true;
        QTest::newRow("limit reached") << "y" << "50" << "150" << true;
        QTest::newRow("limit passed") << "y" << "50" << "150.01" << false;
        // Without the flag the limit of 50 is ignored and 100 is the ceiling. An empty flag counts
        // as no.
        QTest::newRow("no overdraft, whole balance") << "n" << "50" << "100" << true;
        QTest::newRow("no overdraft, a cent more") << "n" << "50" << "100.01" << false;
        QTest::newRow("empty flag") << "" << "50" << "100.01" << false;
    }
    // The rule itself and the save that tests it on the stored balance.
    void balanceRule()
    {
        QFETCH(QString, isOverdraft);
        QFETCH(QString, overdraft);
        QFETCH(QString, amount);
        QFETCH(bool, allowed);
        QCOMPARE(coaching::balanceAllows(m("100"), isOverdraft, *Money::parse(overdraft), *Money::parse(amount)), allowed);

        addCard("K1", "100", qPrintable(isOverdraft), qPrintable(overdraft));
        // One hour makes the price the whole amount, so the row's figure reaches the
        // stored-balance test unchanged.
        const QString refusal = refusalOf([&] { coaching::savePurchase(db(), entry("K1", "1", qPrintable(amount))); });
        QCOMPARE(refusal.isEmpty(), allowed);
        if (!allowed) {
            QCOMPARE(refusal, s("卡中余额不足[") + amount + s("],请及时充值!"));
            // A refused save must leave neither half behind: no purchase without its journal row
            // and no journal row without its purchase.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_PrivateTeach")), 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 0);
        }
    }

    void saveChecksInOrder_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<bool>("hasDate");
        QTest::addColumn<QString>("pnl");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("refusal");
        // The early rows would fail later checks too: this one has no accepted card, date or coach
        // either, yet the message about the card box must win. Reordering the checks in the
        // service shows up here as a different message.
        QTest::newRow("card box empty") << " " << "" << false << "" << "1" << s("请输入会员卡号!");
        QTest::newRow("no card looked up") << "K1" << "-" << false << "" << "1" << s("请输入会员卡号后按回车键!");
        QTest::newRow("box changed since") << "K2" << "K1" << false << "" << "1" << s("请输入会员卡号按回车键!");
        QTest::newRow("no date") << "K1" << "K1" << false << "" << "1" << s("请输入购买日期!");
        QTest::newRow("no coach") << "K1" << "K1" << true << " " << "1" << s("请输入私教工号!");
        // S1 is in the personnel table but is reported as not existing, because isTrainer is n.
        QTest::newRow("staff, not a coach") << "K1" << "K1" << true << "S1" << "1" << s("私教工号[S1]不存在,请查证!");
        QTest::newRow("negative hours") << "K1" << "K1" << true << "P1" << "-1" << s("购买小时不能小于0!");
        // 2 hours at 100 make 200 against a balance of 150; the next row needs 100 and passes, and
        // its blank after K1 must not count as a changed box.
        QTest::newRow("balance") << "K1" << "K1" << true << "P1" << "2" << s("卡中余额不足[200],请及时充值!");
        QTest::newRow("all good") << "K1 " << "K1" << true << "P1" << "1" << QString();
    }
    void saveChecksInOrder()
    {
        QFETCH(QString, box);
        QFETCH(QString, accepted);
        QFETCH(bool, hasDate);
        QFETCH(QString, pnl);
        QFETCH(QString, hours);
        QFETCH(QString, refusal);
        coaching::PurchaseForm f;
        f.cardBox = box;
        // A dash leaves acceptedCard unset, which is a different case from an accepted card that
        // does not match the box.
        if (accepted != QLatin1String("-"))
            f.acceptedCard = accepted;
        // No card row is inserted in this test, so the pre-check has to work from the balance held
        // in the form.
        f.balance = m("150");
        f.hasDate = hasDate;
        f.pnl = pnl;
        f.price = m("100");
        f.number = *Money::parse(hours);
        const auto why = coaching::purchaseRefusal(db(), f);
        QCOMPARE(why ? why->message : QString(), refusal);
    }

    void negativeValues_data()
    {
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("gift");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("refusal");
        // One value is negative per row and the others are valid, so each message belongs to one
        // field.
        QTest::newRow("hours") << "-1" << "0" << "10" << s("购买小时不能小于0!");
        QTest::newRow("gift") << "1" << "-0.5" << "10" << s("赠送小时不能小于0!");
        QTest::newRow("price") << "1" << "0" << "-0.01" << s("价格/时不能小于0!");
        // Both zero rows are accepted, and both cost nothing: 0 x 10 and 2 x 0. That is why the
        // balance is expected to stay at 100 in each row, saved or refused.
        QTest::newRow("zero hours costs nothing") << "0" << "0" << "10" << QString();
        QTest::newRow("zero price") << "2" << "1" << "0" << QString();
    }
    void negativeValues()
    {
        QFETCH(QString, hours);
        QFETCH(QString, gift);
        QFETCH(QString, price);
        QFETCH(QString, refusal);
        addCard("K1", "100");
        QCOMPARE(refusalOf([&] {
                     coaching::savePurchase(db(), entry("K1", qPrintable(hours), qPrintable(price), qPrintable(gift)));
                 }),
                 refusal);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_PrivateTeach")), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(money(card("K1"), "CardYuE"), m("100"));
    }

    // A purchase: the row, the journal row (before + added = after) and the card's totals;
    // its deletion gives exactly the amount back and takes the points back, even below 0.
    void purchaseAndDeletion()
    {
        addCard("K1", "500");
        // 3 hours at 99.5 cost 298.5. The gift hour adds to the hours, 3 + 1 = 4, but not to the
        // price.
        const coaching::PurchaseSaved saved = coaching::savePurchase(db(), entry("K1", "3", "99.5", "1"));
        QVERIFY(saved.vouCode.startsWith(QLatin1String("SJ")));
        const QVariantMap p = purchase(saved.vouCode);
        QCOMPARE(money(p, "MoneyTotal"), m("298.5"));
        QCOMPARE(money(p, "NumberTotal"), m("4"));
        // A fresh purchase has NULL, not 0, in UseNumber. In SQL, NULL plus a number is NULL
        // again, so code that adds consumed hours has to allow for it.
        QVERIFY(p.value(QStringLiteral("usenumber")).isNull());
        QCOMPARE(db::value::trimmed(p.value(QStringLiteral("cardtypecode"))), QStringLiteral("T1"));

        const QVariantMap j = row(QStringLiteral("SELECT * FROM HY_Cardio WHERE vouCode = ?"), {saved.journal.number});
        QCOMPARE(db::value::trimmed(j.value(QStringLiteral("bill_no"))), QStringLiteral("XF"));
        // 500 + (-298.5) = 201.5: spending is entered as a negative amount, while the points it
        // earns are positive.
        QCOMPARE(money(j, "lCardYuE") + money(j, "AddMoney"), money(j, "CardYuE"));
        QCOMPARE(money(j, "AddMoney"), m("-298.5"));
        QCOMPARE(money(j, "AddJiFen"), m("298.5"));
        QCOMPARE(db::value::text(j.value(QStringLiteral("memo"))), s("私教[P1]购买"));
        QVariantMap c = card("K1");
        QCOMPARE(money(c, "CardYuE"), m("201.5"));
        QCOMPARE(money(c, "XFMoneyTotal"), m("298.5"));
        // The 10 points from addCard plus the 298.5 earned.
        QCOMPARE(money(c, "CardJiFen"), m("308.5"));

        // The points are spent meanwhile: the deletion takes them back all the same.
        db().run(QStringLiteral("UPDATE HY_Member SET CardJiFen = 0 WHERE CardCode = 'K1'"));
        QVERIFY(!coaching::deletionRefusal(db(), saved.vouCode));
        const db::cards::Posted back = coaching::deletePurchase(db(), saved.vouCode, QStringLiteral("admin"), QString());
        QCOMPARE(back.after.balance - back.before.balance, m("298.5"));
        c = card("K1");
        QCOMPARE(money(c, "CardYuE"), m("500"));
        QCOMPARE(money(c, "XFMoneyTotal"), m("0"));
        // Starting from the 0 set above, 298.5 points are taken, so a rule that kept points from
        // going negative would break the deletion.
        QCOMPARE(money(c, "CardJiFen"), m("-298.5"));
        QVERIFY(purchase(saved.vouCode).isEmpty());
        // The refund is a journal row of its own with a different memo. deletionRefusals counts
        // that the journal grows by one, so the purchase's row is kept beside it.
        const QVariantMap r = row(QStringLiteral("SELECT * FROM HY_Cardio WHERE vouCode = ?"), {back.number});
        QCOMPARE(db::value::text(r.value(QStringLiteral("memo"))), s("私教[P1]购买删除,返还金额"));
    }

    void deletionRefusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("refusal");
        // The statements carry no WHERE because each data row has exactly one card and one
        // purchase.
        QTest::newRow("used") << "UPDATE SY_PrivateTeach SET UseNumber = 0.5" << s("私教已经使用了,不允许删除");
        QTest::newRow("card gone") << "DELETE FROM HY_Member" << s("会员卡号[K1]已不存在,不允许删除!");
        QTest::newRow("card refunded") << "UPDATE HY_Member SET CardStatus = '5'" << s("会员卡号[K1]已退卡,不允许删除!");
        QTest::newRow("purchase gone") << "DELETE FROM SY_PrivateTeach" << s("没有可删除数据!");
        // Status 2 does not block the refund, unlike status 5 above, so the service cannot simply
        // insist on status 1.
        QTest::newRow("frozen card gets its money") << "UPDATE HY_Member SET CardStatus = '2'" << QString();
    }
    void deletionRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, refusal);
        addCard("K1", "500");
        const QString number = coaching::savePurchase(db(), entry("K1", "2", "100")).vouCode;
        db().run(setup);
        // The same answer is wanted from the pre-check and from the write. The write has to test
        // again, since another desk may change the purchase between the two calls.
        const std::optional<coaching::Refusal> why = coaching::deletionRefusal(db(), number);
        QCOMPARE(why ? why->message : QString(), refusal);
        // Counted after the setup, so the purchase's own entry is included: a deletion that goes
        // through adds one row and a refused one adds none.
        const int journal = count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio"));
        QCOMPARE(refusalOf([&] { coaching::deletePurchase(db(), number, QStringLiteral("admin"), QString()); }), refusal);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), journal + (refusal.isEmpty() ? 1 : 0));
    }

    void consumptionBounds_data()
    {
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("refusal");
        // The rest is 5: 4 hours bought plus 1 given. One hour is the minimum, but whole hours are
        // not required, so 1.5 passes while 0.5 does not.
        QTest::newRow("zero") << "0" << s("消费时数不能小于1,请重新输入!");
        QTest::newRow("half") << "0.5" << s("消费时数不能小于1,请重新输入!");
        QTest::newRow("one") << "1" << QString();
        QTest::newRow("fraction") << "1.5" << QString();
        QTest::newRow("exactly the rest") << "5" << QString();
        QTest::newRow("one more") << "6" << s("消费时数[6]大于剩余时数[5]!");
    }
    // The dialog's checks on the loaded rest, then the write's own test on the stored rest;
    // a deletion gives the hours back exactly and logs "5".
    void consumptionBounds()
    {
        QFETCH(QString, hours);
        QFETCH(QString, refusal);
        addCard("K1", "1000");
        const QString number = coaching::savePurchase(db(), entry("K1", "4", "10", "1")).vouCode;
        // The hours go in twice, parsed and as typed, and the rest is the one a dialog would have
        // loaded; no database is passed, so a stale rest cannot be noticed here.
        const std::optional<coaching::Refusal> why = coaching::hoursRefusal(*Money::parse(hours), hours, m("5"));
        QCOMPARE(why ? why->message : QString(), refusal);
        // Of the refused rows, the one with 6 hours gets here. consume is given no rest, so it
        // must find 5 from the stored purchase and answer with the same message.
        if (!refusal.isEmpty() && *Money::parse(hours) >= m("1")) {
            QCOMPARE(refusalOf([&] { coaching::consume(db(), use(number, qPrintable(hours))); }), refusal);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_PrivateTeachXF")), 0);
        }
        if (!refusal.isEmpty())
            return;
        const coaching::ConsumptionSaved saved = coaching::consume(db(), use(number, qPrintable(hours)));
        QVERIFY(saved.vouCode.startsWith(QLatin1String("SX")));
        QCOMPARE(money(purchase(number), "UseNumber"), *Money::parse(hours));
        const QVariantMap x = row(QStringLiteral("SELECT * FROM SY_PrivateTeachXF WHERE vouCode = ?"), {saved.vouCode});
        QCOMPARE(db::value::trimmed(x.value(QStringLiteral("sjvoucode"))), number);
        // The entry built by use names no coach, so P1 has to come from the purchase.
        QCOMPARE(db::value::trimmed(x.value(QStringLiteral("pnl"))), QStringLiteral("P1"));
        QCOMPARE(db::value::text(x.value(QStringLiteral("memo"))), s("私教消费"));
        // Deleting a purchase with consumed hours would pay back hours already taken.
        QCOMPARE(refusalOf([&] { coaching::deletePurchase(db(), number, QStringLiteral("admin"), QString()); }),
                 s("私教已经使用了,不允许删除"));

        coaching::deleteConsumption(db(), saved.vouCode, QStringLiteral("admin"));
        QCOMPARE(money(purchase(number), "UseNumber"), m("0"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_PrivateTeachXF")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG WHERE MA_NM = ? AND DO_TH = '5'"), {s("私教消费明细")}), 1);
        // Deleted twice (another desk was first): refused, nothing moves.
        QCOMPARE(refusalOf([&] { coaching::deleteConsumption(db(), saved.vouCode, QStringLiteral("admin")); }), s("删除失败!"));
        // Were the hours taken off a second time, UseNumber would fall below 0 and the purchase
        // would gain hours: after 1.5 hours, 0 - 1.5 would leave a rest of 6.5 out of 5.
        QCOMPARE(money(purchase(number), "UseNumber"), m("0"));
    }

    void changeAndTransfer()
    {
        addCard("K1", "1000");
        addCard("K2", "0");
        const QString number = coaching::savePurchase(db(), entry("K1", "2", "10")).vouCode;
        // Flattens the optional into text, as refusalOf does for exceptions.
        const auto changeRefusal = [&](const char *oldPnl, const char *newPnl) {
            const auto why = coaching::changeRefusal(db(), s(oldPnl), s(newPnl));
            return why ? why->message : QString();
        };
        QCOMPARE(changeRefusal("P1", " "), s("请输入私教姓名!"));
        // The trailing blank is dropped before the comparison and from the message.
        QCOMPARE(changeRefusal("P1", "P1 "), s("私教工号[P1]与原私教工号相同!"));
        QCOMPARE(changeRefusal("P1", "S1"), s("私教工号[S1]不存在,请查证!"));
        QCOMPARE(changeRefusal("P1", "P2"), QString());

        // The names are used for the log text as they are passed: the new name is empty here, and
        // the memo ends in P2 with nothing after the dot although P2 has a name in the table.
        coaching::changeCoach(db(), number, QStringLiteral("P1"), s("李教练"), QStringLiteral("P2"), QString(),
                              QStringLiteral("admin"));
        QCOMPARE(db::value::trimmed(purchase(number).value(QStringLiteral("pnl"))), QStringLiteral("P2"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG WHERE MA_NM = ? AND DO_TH = '6' AND Memo = ?"),
                       {s("私教更换"), s("私教[P1.李教练]更换为[P2.]")}),
                 1);
        // A second desk still showing P1 changes nothing.
        QCOMPARE(refusalOf([&] {
                     // The row now holds P2, so the old code P1 no longer matches. S1 is no
                     // trainer either, yet the answer is the general failure and not the message
                     // about an unknown coach.
                     coaching::changeCoach(db(), number, QStringLiteral("P1"), QString(), QStringLiteral("S1"), QString(),
                                           QStringLiteral("admin"));
                 }),
                 s("更换私教失败!"));

        // K2 has a balance of 0 and still receives the purchase. The amount of 20, 2 hours at 10,
        // stays on the row as K1 paid it.
        coaching::transferPurchase(db(), number, QStringLiteral("K1"), QStringLiteral("K2"), s("王教练"), QStringLiteral("admin"));
        const QVariantMap p = purchase(number);
        QCOMPARE(db::value::trimmed(p.value(QStringLiteral("cardcode"))), QStringLiteral("K2"));
        QCOMPARE(money(p, "MoneyTotal"), m("20"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG WHERE MA_NM = ? AND DO_TH = '6' AND Memo = ?"),
                       {s("私教转让"), s("会员卡号[K1]购买的私教[王教练]转让给[K2]")}),
                 1);
        QCOMPARE(refusalOf([&] {
                     // K1 owned the purchase before the first transfer but does not now, so the
                     // repeated call is refused.
                     coaching::transferPurchase(db(), number, QStringLiteral("K1"), QStringLiteral("K2"), QString(),
                                                QStringLiteral("admin"));
                 }),
                 s("转让私教失败!"));
        // The current card's password by card or chip code; a card that is gone has none.
        QCOMPARE(coaching::cardPassword(db(), QStringLiteral("CK2"))->cardCode, QStringLiteral("K2"));
        QVERIFY(!coaching::cardPassword(db(), QStringLiteral("K9")));
    }

    void coachPrice_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("below 0") << "-0.01" << s("私教价格不能小于0!");
        QTest::newRow("zero") << "0" << QString();
        // An empty box parses to no value, which is kept apart from 0: zero is an allowed price, a
        // missing one is not.
        QTest::newRow("empty") << "" << s("价格/时不能为空!");
    }
    void coachPrice()
    {
        QFETCH(QString, price);
        QFETCH(QString, refusal);
        const auto why = coaching::priceRefusal(Money::parse(price));
        QCOMPARE(why ? why->message : QString(), refusal);
    }

    // Two desks spend the last of a balance on two purchases: one is refused.
    void twoDesksSpendTheBalance()
    {
        // Each purchase of 60 fits the balance of 100 alone, but both make 120. The card has no
        // overdraft, so the second to arrive must see 40 and be refused.
        addCard("K1", "100");
        QAtomicInt saved, refused;
        // Refusals are caught inside the work, so what comes back as an error is some other
        // failure.
        const QStringList errors = t->runDesks(2, [&](const db::Database &desk, int) {
            try {
                // The work uses the desk's connection and not db(); sharing one connection would
                // leave no race to test.
                coaching::savePurchase(desk, entry("K1", "1", "60"));
                saved.fetchAndAddOrdered(1);
            } catch (const coaching::Refused &) {
                refused.fetchAndAddOrdered(1);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(int(saved.loadAcquire()), 1);
        QCOMPARE(int(refused.loadAcquire()), 1);
        QCOMPARE(money(card("K1"), "CardYuE"), m("40"));
    }

    // Two desks consume the last hour of one purchase: one is refused.
    void twoDesksConsumeTheLastHour()
    {
        addCard("K1", "100");
        const QString number = coaching::savePurchase(db(), entry("K1", "1", "10")).vouCode;
        QAtomicInt saved, refused;
        const QStringList errors = t->runDesks(2, [&](const db::Database &desk, int) {
            try {
                // If both desks could read a rest of 1 before either wrote, UseNumber would reach
                // 2 on a purchase of 1 hour. The test of the rest and the update must therefore
                // act as one step.
                coaching::consume(desk, use(number, "1"));
                saved.fetchAndAddOrdered(1);
            } catch (const coaching::Refused &) {
                refused.fetchAndAddOrdered(1);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(int(saved.loadAcquire()), 1);
        QCOMPARE(int(refused.loadAcquire()), 1);
        QCOMPARE(money(purchase(number), "UseNumber"), m("1"));
    }

    // A consumption and the purchase's deletion at once: never both.
    void consumptionAgainstDeletion()
    {
        addCard("K1", "100");
        // The race is repeated because which desk comes first is a matter of timing. Five
        // purchases of 20 use up 100 at most, so no round fails for lack of money even if no
        // deletion wins.
        for (int round = 0; round < 5; ++round) {
            const QString number = coaching::savePurchase(db(), entry("K1", "2", "10")).vouCode;
            QAtomicInt done;
            const QStringList errors = t->runDesks(2, [&](const db::Database &desk, int n) {
                try {
                    if (n == 0)
                        coaching::consume(desk, use(number, "1"));
                    else
                        coaching::deletePurchase(desk, number, QStringLiteral("admin"), QString());
                    done.fetchAndAddOrdered(1);
                } catch (const coaching::Refused &) {
                }
            });
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            // Either order is fine: consumed first, the deletion is refused as used; deleted
            // first, the consumption has no purchase left. Two successes would leave consumed
            // hours without their purchase.
            QCOMPARE(int(done.loadAcquire()), 1);
            const bool deleted = purchase(number).isEmpty();
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_PrivateTeachXF WHERE sjvouCode = ?"), {number}),
                     deleted ? 0 : 1);
        }
        // Every deletion gave back what its purchase took.
        const int kept = count(QStringLiteral("SELECT COUNT(*) FROM SY_PrivateTeach"));
        // With 2 purchases kept, for example, 100 - 20 x 2 = 60. A deletion that paid back twice
        // or not at all would miss this figure.
        QCOMPARE(money(card("K1"), "CardYuE"), m("100") - Money::fromWhole(20) * kept);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included right below;
// without it the meta-object would be missing at link time.
ZUR_TEST_GUILESS_MAIN(tst_privatecoaching)
#include "tst_privatecoaching.moc"

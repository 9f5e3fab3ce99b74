/*
 * Drives the member card top-up dialogs and the top-up list through their widgets against a test
 * database, and judges them by the message shown and the rows written. Each test starts from a
 * fresh signed-in session with the same card types, bonus rules and cards, so the expected amounts
 * build on known starting balances. The usual path is to open a dialog, look up a card, add
 * payment lines with Enter and press OK, then read the recorded message and query the tables. A
 * shared check of the journal's arithmetic closes most of the tests that save. The receipt tests
 * swap in their own print handler to count or capture what would be printed.
 */
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/report/Output.h"
#include "database/MemberRules.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/TopUpPayments.h"
#include "workstation/members/UntHY_CardTopUp.h"
#include "workstation/members/UntHY_JCKCzDlg.h"
#include "workstation/members/UntHY_MemCzDlg.h"
#include "workstation/shell/FormRegistry.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;
using namespace workstation;
using db::Money;
using members::TopUpPartsDialog;

namespace {

// The parse result is dereferenced without a test, so the text must be a valid amount; the callers
// pass literals.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

// A dialog on a desk with a default printer.
template <class Dialog>
class WithPrinter : public Dialog {
public:
    // A fixed name makes the outcome independent of the printers on the machine. Nothing is sent
    // to it, because the tests that use this class install their own print handler.
    QString GetDefaultPrinter() override { return QStringLiteral("POS-58"); }
};

} // namespace

// The top-up dialogs as staff use them: lookup, payment lines, the bonus box, the checks of OK
// and their messages, what a save writes, the receipt after the commit; and the top-up list.
class tst_topupdialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    // Reads one value, so a query on HY_Cardio without a WHERE relies on the test having saved a
    // single row.
    Money money(const QString &sql, const db::Params &params = {}) { return db::value::money(db().scalar(sql, params)); }
    // Adds a card whose chip code is "C" plus the card code and whose name is "王" plus the card
    // code. Each starts with a balance and top-up total of 100, a CardTime of 5 and a
    // ShipFreeTotal of 30, and later expectations add to these: a balance of 700 is 100 + 600.
    // CZTimeTotal, CardShipFree and the period dates are left unset.
    void addCard(const char *card, const char *kind, const char *type = "T1", const char *status = "1")
    {
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                "CardYuE, CZMoneyTotal, CardTime, ShipFreeTotal) VALUES (?, ?, ?, ?, ?, ?, 100, 100, 5, 30)"),
                 db::Params{QString::fromLatin1(card), QString(QStringLiteral("C") + QString::fromLatin1(card)), QString::fromLatin1(kind),
                  QString::fromLatin1(type), QString::fromLatin1(status), QString(QStringLiteral("王") + QString::fromLatin1(card))});
    }
    template <class Dialog>
    std::unique_ptr<Dialog> open(const QString &preset = QString())
    {
        std::unique_ptr<Dialog> d(createForm<Dialog>());
        // Set before show(), so a preset card is already there when the dialog opens.
        d->CardCode = preset;
        d->show();
        d->activateWindow();
        // QVERIFY leaves its function with a plain return, which does not compile in one that
        // returns a value, hence the void lambda. A failure marks the test as failed but the
        // dialog is still returned. The window must be active, as the tests set focus and ask for
        // the focus widget.
        [&] { QVERIFY(QTest::qWaitForWindowActive(d.get())); }();
        return d;
    }
    // Types an amount and presses Enter in the amount box, as staff add a line.
    void enter(members::TopUpPayments *p, const char *amount, const char *method = nullptr)
    {
        // Without a method the boxes keep what they hold, such as the preset "Cash". With one, the
        // code also goes into the name box, so there the name reads "Bank" and not "银行卡".
        if (method) {
            p->method->setText(QString::fromLatin1(method));
            p->methodName->setText(QString::fromLatin1(method));
        }
        // setText does not consult a validator, so this can put in any text. A test of what the
        // box lets staff type must send key clicks instead.
        p->amount->setText(QString::fromLatin1(amount));
        p->amount->setFocus();
        QTest::keyClick(p->amount, Qt::Key_Return);
    }
    // The invariants of every saved row.
    void checkJournal()
    {
        // The column order matters, since the checks below address the values by position. With no
        // rows the loop does not run and the check passes.
        QSqlQuery q = db().run(QStringLiteral("SELECT vouCode, lCardYuE, AddMoney, CardYuE, ZsMoney, lShipFree, AddShipFree, "
                                              "ShipFreeTotal, lCardTime, AddTime, CardTime FROM HY_Cardio"));
        while (q.next()) {
            const auto v = [&](int i) { return db::value::money(q.value(i)); };
            // Balance, ShipFree and CardTime each follow the same rule: the value before plus the
            // amount added gives the value after.
            QCOMPARE(v(1) + v(2), v(3));
            QCOMPARE(v(5) + v(6), v(7));
            QCOMPARE(v(8) + v(9), v(10));
            // AddMoney includes the bonus, so the payment lines must add up to AddMoney less
            // ZsMoney plus AddShipFree. A wallet top-up of 1000 with a bonus of 100 gives 1100 -
            // 100 + 0 = 1000; a count top-up paid with 500 gives 0 - 0 + 500 = 500.
            QCOMPARE(money(QStringLiteral("SELECT SUM(CheckoutMoney) FROM HY_CardioDetail WHERE vouCode = ?"), {q.value(0)}),
                     v(2) - v(4) + v(6));
        }
    }
    // Callers do this before they open a dialog. The change is made through the session's own
    // configuration dataset, and the post must succeed.
    void setReceiptWidth(const QString &code)
    {
        s->dm.qrySys_LocalConfig->edit();
        s->dm.qrySys_LocalConfig->setValue(QStringLiteral("RptPrintFormat"), code);
        QVERIFY(s->dm.qrySys_LocalConfig->post());
    }
private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        // Runs once for the whole class; opening forms by class name in registeredByName depends
        // on this registration.
        registerMemberForms();
    }
    void init()
    {
        // Runs before each test and each data row, so no row sees what an earlier one saved.
        s = std::make_unique<SignedIn>();
        // T1 has CzTimes 0, which leaves the count box free, while the 10 of T10 fixes it. The 12
        // ValidMonths of T1 are what the period dialog proposes.
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, ValidMonths, CzTimes, OrderID) VALUES "
                                "('T1', '金卡', 12, 0, 10), ('T10', '十次卡', 6, 10, 20)"));
        // A rule applies from its TopUpMoney upwards, and the bonus is total × GiveRate +
        // GiveMoney. For T1, 300 falls under the first rule and gives 0, and 500 gives 500 × 0.1 +
        // 20 = 70. For T10, 1000 gives 100.
        db().run(QStringLiteral("INSERT INTO HY_CardTypeTopUpGive (CardTypeCode, TopUpMoney, GiveRate, GiveMoney) VALUES "
                                "('T1', 0, 0, 0), ('T1', 500, 0.1, 20), ('T1', 1000, 0.2, 0), ('T10', 1000, 0.1, 0)"));
        // A second payment method beside "Cash", which the tests expect to exist already. Its name
        // differs from its code, so the receipt tests can tell which of the two was printed.
        db().run(QStringLiteral("INSERT INTO Sys_CheckoutType (CheckoutTypeCode, CheckoutTypeName, isStop, OrderID) VALUES "
                                "('Bank', '银行卡', 'n', 6)"));
        // The second argument is the kind that decides which dialog accepts the card: 1 stored
        // value, 2 count, 3 period, 4 lesson. F1 is a stored-value card with the frozen status 2,
        // and J10 is a count card of the type with fixed counts.
        addCard("S1", "1");
        addCard("F1", "1", "T1", "2");
        addCard("J1", "2");
        addCard("J10", "2", "T10");
        addCard("P1", "3");
        addCard("K1", "4");
    }
    void cleanup() { s.reset(); }

    // The bonus box follows the lines by the card type's rule (300 → 0, 500 → 70) and the
    // save writes the lines, the bonus and the balance; a chip code finds the card number.
    void storedValueTopUp()
    {
        auto d = open<THY_MemCzDlg>();
        BoxRecorder boxes;
        QCOMPARE(d->payments->method->text(), QStringLiteral("Cash"));  // the first method, preset
        // The chip code, not the card number; Enter looks it up and replaces it with S1.
        d->edtCardCode->setText(QStringLiteral("CS1"));
        d->edtCardCode->setFocus();
        QTest::keyClick(d->edtCardCode, Qt::Key_Return);
        QCOMPARE(d->edtCardCode->text(), QStringLiteral("S1"));
        QCOMPARE(d->edtMemberName->text(), QStringLiteral("王S1"));
        enter(d->payments, "300", "Cash");
        QCOMPARE(d->edtJZJE->text(), QStringLiteral("300"));
        QCOMPARE(d->edtZSJE->text(), QStringLiteral("0"));
        enter(d->payments, "200", "Bank");
        QCOMPARE(d->edtJZJE->text(), QStringLiteral("500"));
        QCOMPARE(d->edtZSJE->text(), QStringLiteral("70"));
        QCOMPARE(d->payments->grid->footerText(QStringLiteral("CheckoutTypeName")), QStringLiteral("行数：2"));
        // A bonus typed by hand lasts until the lines change.
        d->edtZSJE->setText(QStringLiteral("100"));
        // A line of 0 leaves the total at 500 but still counts as a change of the lines, so the
        // typed 100 gives way to the rule's 70.
        enter(d->payments, "0", "Cash");
        QCOMPARE(d->edtZSJE->text(), QStringLiteral("70"));
        // Row 2 is the line of 0 just added. It is removed so that two payment rows are saved, and
        // the bonus is typed again only afterwards because a change of the lines would replace it.
        d->payments->lines->setCurrentRow(2);
        d->btnDelClick();
        d->edtZSJE->setText(QStringLiteral("100"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("充值成功!"));
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // 300 + 200 paid plus the bonus of 100. The same 600 raises both the balance and the
        // top-up total from 100 to 700.
        QCOMPARE(money(QStringLiteral("SELECT AddMoney FROM HY_Cardio")), m("600"));
        QCOMPARE(money(QStringLiteral("SELECT ZsMoney FROM HY_Cardio")), m("100"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_CardioDetail")), 2);
        QCOMPARE(money(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'S1'")), m("700"));
        QCOMPARE(money(QStringLiteral("SELECT CZMoneyTotal FROM HY_Member WHERE CardCode = 'S1'")), m("700"));
        checkJournal();
    }

    // A line of 0 with a bonus is a pure bonus.
    void pureBonus()
    {
        auto d = open<THY_MemCzDlg>(QStringLiteral("S1"));
        BoxRecorder boxes;
        // With a preset card the dialog is bound to it: the number cannot be edited and the card
        // reader button is off.
        QVERIFY(d->edtCardCode->isReadOnly());
        QVERIFY(!d->btnReadCard->isEnabled());
        enter(d->payments, "0", "Cash");
        d->edtZSJE->setText(QStringLiteral("50"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("充值成功!"));
        // The whole amount is bonus, so the journal check expects payments of 50 - 50 = 0, which
        // the single line of 0 meets.
        QCOMPARE(money(QStringLiteral("SELECT AddMoney FROM HY_Cardio")), m("50"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_CardioDetail WHERE CheckoutMoney = 0")), 1);
        checkJournal();
    }

    // The amount box takes at most 11 whole digits and 4 decimals, as both engines keep them:
    // the line holds what the box shows. A top-up that would carry the balance beyond what the
    // columns keep is refused with the reason, nothing written.
    void amountsAsTheColumnsKeepThem_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("told");
        QTest::newRow("a fifth decimal") << "100" << "12.34567" << "12.3456" << "充值成功!";
        // Even with T1's highest rate of 0.2, a bonus of 2469135780.2, the new balance keeps to
        // eleven whole digits, so this row is saved.
        QTest::newRow("a twelfth whole digit") << "100" << "123456789012" << "12345678901" << "充值成功!";
        // The amount itself is valid, but 99999999999.5 + 1 = 100000000000.5 has twelve whole
        // digits. The refusal therefore comes at OK and not in the amount box.
        QTest::newRow("a balance beyond the columns") << "99999999999.5" << "1" << "1" << Money::overflowMessage();
    }
    void amountsAsTheColumnsKeepThem()
    {
        QFETCH(QString, balance);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, told);
        db().run(QStringLiteral("UPDATE HY_Member SET CardYuE = ? WHERE CardCode = 'S1'"), {QVariant::fromValue(*Money::parse(balance))});
        auto d = open<THY_MemCzDlg>(QStringLiteral("S1"));
        BoxRecorder boxes;
        // Key clicks add to what is already in the box, so it must be empty first. They are used
        // here instead of enter() because typing is subject to the box's limits and setText is
        // not.
        d->payments->amount->clear();
        QTest::keyClicks(d->payments->amount, typed);
        QCOMPARE(d->payments->amount->text(), shown);
        d->payments->amount->setFocus();
        QTest::keyClick(d->payments->amount, Qt::Key_Return);
        QCOMPARE(d->edtJZJE->text(), shown);
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), told);
        // The expected message decides which outcome is checked: one saved row with the amount as
        // shown, or no row and an unchanged balance.
        const bool saved = told == u"充值成功!";
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), saved ? 1 : 0);
        if (saved)
            QCOMPARE(money(QStringLiteral("SELECT CheckoutMoney FROM HY_CardioDetail")), *Money::parse(shown));
        else
            QCOMPARE(money(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'S1'")), *Money::parse(balance));
        checkJournal();
    }

    // Each refusal of the stored-value dialog says why and writes nothing.
    void storedValueRefusals_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<QString>("message");
        QTest::newRow("no card, a line") << 0 << "请输入会员卡号!";
        QTest::newRow("negative line") << 1 << "结账金额必须大于0!";
        QTest::newRow("zero and no bonus") << 2 << "请增加充值金额或输入赠送金额!";
        QTest::newRow("negative bonus") << 3 << "赠送金额不能小于0!";
        QTest::newRow("no lines") << 4 << "请输入充值金额后按回车键!";
        QTest::newRow("card box changed") << 5 << "会员卡号[S1]已更改,请查证!";
        QTest::newRow("frozen") << 6 << "会员卡号[CF1]已冻结,暂不能使用!";
        QTest::newRow("count card") << 7 << "无效的储值会员卡号,请重新输入!";
        QTest::newRow("no card, OK") << 8 << "请输入会员卡号!";
    }
    void storedValueRefusals()
    {
        QFETCH(int, scenario);
        QFETCH(QString, message);
        auto d = open<THY_MemCzDlg>();
        BoxRecorder boxes;
        // Scenarios 0 and 8 are about the missing card, and 6 and 7 make the lookup themselves;
        // the others need S1 loaded first.
        if (scenario != 0 && scenario != 6 && scenario != 7 && scenario != 8)
            QVERIFY(d->LookupMemberCard(QStringLiteral("CS1")));
        switch (scenario) {
        // Scenarios 0 and 1 are refused as soon as Enter is pressed, so OK is not clicked.
        case 0: enter(d->payments, "10", "Cash"); break;
        case 1: enter(d->payments, "-500", "Cash"); break;
        case 2: enter(d->payments, "0", "Cash"); d->btnOKClick(); break;
        case 3: enter(d->payments, "10", "Cash"); d->edtZSJE->setText(QStringLiteral("-1")); d->btnOKClick(); break;
        // The amount is typed without Enter, so no line exists when OK is clicked.
        case 4: d->payments->amount->setText(QStringLiteral("10")); d->btnOKClick(); break;
        // The card box no longer agrees with the card that was looked up. The message names S1,
        // the loaded card, and not the J1 now in the box.
        case 5: enter(d->payments, "10", "Cash"); d->edtCardCode->setText(QStringLiteral("J1")); d->btnOKClick(); break;
        // The message repeats the code as entered, so it shows the chip code CF1 and not the card
        // number F1.
        case 6: QVERIFY(!d->LookupMemberCard(QStringLiteral("CF1"))); break;
        case 7: QVERIFY(!d->LookupMemberCard(QStringLiteral("J1"))); break;
        case 8: d->btnOKClick(); break;
        }
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 0);
        QVERIFY(d->result() != QDialog::Accepted);
        // A refused lookup must leave neither a card code nor a member name behind.
        if (scenario == 6 || scenario == 7) {
            QVERIFY(d->CardCode.isEmpty());
            QVERIFY(d->edtMemberName->text().isEmpty());
        }
    }

    // A failed save rolls everything back, says "充值失败!" and keeps the dialog and its lines.
    void failedSaveKeepsTheLines()
    {
        // Only the payment rows are made to fail. No HY_Cardio row and a CardTime still at 5, not
        // 8, show that no other part of the save remains.
        failInserts(db(), QStringLiteral("HY_CardioDetail"));
        auto d = open<THY_JCKCzDlg>(QStringLiteral("J1"));
        BoxRecorder boxes;
        enter(d->timePayments, "80", "Cash");
        d->edtTimes->setText(QStringLiteral("3"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("充值失败!"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->timePayments->lines->rowCount(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 0);
        QCOMPARE(money(QStringLiteral("SELECT CardTime FROM HY_Member WHERE CardCode = 'J1'")), m("5"));
    }

    // Both parts of a count top-up: two rows with their own numbers and payment rows; the
    // type's fixed counts fix the count box; a wallet bonus of the rule (1000 → 100).
    void countCardBothParts()
    {
        auto d = open<THY_JCKCzDlg>();
        BoxRecorder boxes;
        // The count group is ticked when the dialog opens and the wallet group is not, so the
        // wallet part has to be switched on.
        QVERIFY(d->grpCS->isChecked());
        QVERIFY(!d->grpQB->isChecked());
        QVERIFY(d->LookupMemberCard(QStringLiteral("J10")));
        QCOMPARE(d->edtTimes->text(), QStringLiteral("10"));
        // The type fixes the count at 10, so staff cannot change it.
        QVERIFY(!d->edtTimes->isEnabled());
        QCOMPARE(d->timePayments->method->text(), QStringLiteral("Cash"));
        // F2 toggles the wallet group. The key goes to whichever widget has the focus, as it would
        // for staff.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QVERIFY(d->grpQB->isChecked());
        QCOMPARE(d->walletPayments->method->text(), QStringLiteral("Cash"));
        // No method is passed, so the line uses the "Cash" that ticking the group has preset.
        enter(d->walletPayments, "1000");
        enter(d->timePayments, "500", "Cash");
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("充值成功!"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT vouCode) FROM HY_Cardio")), 2);
        // AddMoney other than 0 picks out the wallet row: 1000 paid plus a bonus of 100. The count
        // row is found below by its AddShipFree of 500.
        QCOMPARE(money(QStringLiteral("SELECT AddMoney FROM HY_Cardio WHERE AddMoney <> 0")), m("1100"));
        QCOMPARE(money(QStringLiteral("SELECT AddTime FROM HY_Cardio WHERE AddShipFree = 500")), m("10"));
        QSqlQuery c = db().run(QStringLiteral("SELECT CardYuE, CardTime, CZTimeTotal, CardShipFree, ShipFreeTotal FROM HY_Member "
                                              "WHERE CardCode = 'J10'"));
        QVERIFY(c.next());
        // The starting values carry over: 100 + 1100 = 1200, 5 + 10 = 15 and 30 + 500 = 530.
        // CZTimeTotal and CardShipFree were unset, so they show just the 10 and the 500.
        QCOMPARE(db::value::money(c.value(0)), m("1200"));
        QCOMPARE(db::value::money(c.value(1)), m("15"));
        QCOMPARE(db::value::money(c.value(2)), m("10"));
        QCOMPARE(db::value::money(c.value(3)), m("500"));
        QCOMPARE(db::value::money(c.value(4)), m("530"));
        checkJournal();
    }

    // The lines of a group unticked at OK are left out of the save.
    void untickedGroupWritesNothing()
    {
        auto d = open<THY_KSKCzDlg>(QStringLiteral("K1"));
        BoxRecorder boxes;
        d->grpQB->setChecked(true);
        // setChecked does not emit the group box's clicked signal, so the click handler is called
        // by hand.
        d->grpQBCheckBoxClick();
        enter(d->walletPayments, "300");
        // Pressed while the group is ticked, F2 unticks it again. The wallet line of 300 has
        // already been entered and must not reach the save.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QVERIFY(!d->grpQB->isChecked());
        enter(d->timePayments, "90", "Cash");
        d->edtTimes->setText(QStringLiteral("60"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("充值成功!"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 1);
        QCOMPARE(money(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'K1'")), m("100"));
        // 5 + 60 minutes, while the balance above stays at 100 because the wallet part is left
        // out.
        QCOMPARE(money(QStringLiteral("SELECT CardTime FROM HY_Member WHERE CardCode = 'K1'")), m("65"));
        checkJournal();
    }

    // The refusals of the two-part dialogs, with the lesson dialog's own texts.
    void partsRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("scenario");
        QTest::addColumn<QString>("message");
        // The kinds travel as int and are cast back in the test. The local count hides the member
        // function of that name here.
        const int count = int(TopUpPartsDialog::Kind::Count), lesson = int(TopUpPartsDialog::Kind::Lesson),
                  period = int(TopUpPartsDialog::Kind::Period);
        // The second number selects a case of the switch in partsRefusals. The same mistake is
        // repeated for several kinds because the dialogs word it differently.
        QTest::newRow("count 0") << count << 0 << "请输入充值次数!";
        QTest::newRow("minutes 0") << lesson << 0 << "请输入充值分钟!";
        QTest::newRow("months 0") << period << 0 << "请输入有效充值时长!";
        QTest::newRow("negative count") << count << 1 << "充值次数必须大于0!";
        QTest::newRow("negative minutes") << lesson << 1 << "充值分钟必须大于0!";
        QTest::newRow("negative months") << period << 1 << "请输入有效充值时长!";
        QTest::newRow("neither group") << count << 2 << "请至少选择一种充值方式!";
        QTest::newRow("line of 0") << lesson << 3 << "请输入结帐金额后按回车键!";
        QTest::newRow("negative line") << period << 4 << "结账金额必须大于0!";
        QTest::newRow("ticked wallet without lines") << count << 5 << "请输入充值金额后按回车键!";
        QTest::newRow("lesson card in the count dialog") << count << 6 << "无效的计次会员卡号,请重新输入!";
        QTest::newRow("count card in the lesson dialog") << lesson << 6 << "无效的会员卡号,请重新输入!";
        QTest::newRow("count card in the period dialog") << period << 6 << "无效的时段会员卡号,请重新输入!";
    }
    void partsRefusals()
    {
        QFETCH(int, kind);
        QFETCH(int, scenario);
        QFETCH(QString, message);
        const auto k = TopUpPartsDialog::Kind(kind);
        const char *card = k == TopUpPartsDialog::Kind::Count ? "J1" : k == TopUpPartsDialog::Kind::Lesson ? "K1" : "P1";
        // The base class holds whichever dialog is opened, so one body serves all three kinds.
        std::unique_ptr<TopUpPartsDialog> d;
        if (k == TopUpPartsDialog::Kind::Count)
            d = open<THY_JCKCzDlg>();
        else if (k == TopUpPartsDialog::Kind::Lesson)
            d = open<THY_KSKCzDlg>();
        else
            d = open<THY_SDKCzDlg>();
        BoxRecorder boxes;
        if (scenario == 6) {
            // A card of another kind.
            QVERIFY(!d->LookupMemberCard(k == TopUpPartsDialog::Kind::Count ? QStringLiteral("K1") : QStringLiteral("J1")));
            QCOMPARE(boxes.lastText(), message);
            return;
        }
        QVERIFY(d->LookupMemberCard(QString::fromLatin1(card)));
        switch (scenario) {
        // A valid payment line goes in first, so the count is the only thing left to refuse.
        case 0: enter(d->timePayments, "80", "Cash"); d->edtTimes->setText(QStringLiteral("0")); break;
        case 1: enter(d->timePayments, "80", "Cash"); d->edtTimes->setText(QStringLiteral("-2")); break;
        case 2: d->grpCS->setChecked(false); break;
        case 3: enter(d->timePayments, "0", "Cash"); break;
        case 4: enter(d->timePayments, "-3", "Cash"); break;
        // The count part is complete here, yet a ticked wallet group without lines is enough to
        // stop the save.
        case 5: d->grpQB->setChecked(true); d->grpQBCheckBoxClick(); enter(d->timePayments, "80", "Cash"); break;
        }
        // Scenarios 3 and 4 are refused on Enter. Clicking OK could show another message, and only
        // the last one is compared.
        if (scenario != 3 && scenario != 4)
            d->btnOKClick();
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 0);
    }

    // The lesson and period dialogs' own captions; "月" sets years; the period lookup proposes
    // the type's months and a period save moves the end date and sets the start.
    void captionsAndMonths()
    {
        auto lesson = open<THY_KSKCzDlg>();
        QCOMPARE(lesson->windowTitle(), QStringLiteral("课时卡充值"));
        QCOMPARE(lesson->grpCS->title(), QStringLiteral("课时充值 F3"));
        lesson.reset();
        auto d = open<THY_SDKCzDlg>();
        BoxRecorder boxes;
        QCOMPARE(d->windowTitle(), QStringLiteral("时段卡充值"));
        QCOMPARE(d->grpCS->title(), QStringLiteral("时段充值 F3"));
        QVERIFY(d->LookupMemberCard(QStringLiteral("P1")));
        QCOMPARE(d->edtTimes->text(), QStringLiteral("12"));
        // Replaces the proposed 12 months with three years, that is 36.
        d->N31->trigger();
        QCOMPARE(d->edtTimes->text(), QStringLiteral("36"));
        enter(d->timePayments, "900", "Cash");
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("充值成功!"));
        QSqlQuery c = db().run(QStringLiteral("SELECT CardStartDate, CardEndDate FROM HY_Member WHERE CardCode = 'P1'"));
        QVERIFY(c.next());
        // The expected dates start from the dialog's own business date and not from the system
        // clock.
        const QDate today = QDate::fromString(d->BusinessDate, Qt::ISODate);
        QCOMPARE(db::value::date(c.value(0)), std::optional<QDate>(today));
        // P1 has no period yet, so the new one runs from today for 36 months.
        QCOMPARE(db::value::date(c.value(1)), std::optional<QDate>(db::members::addMonths(today, 36)));
        // ZsDays holds the number of months, 36, and not a number of days. The helper serves here
        // to read a plain integer.
        QCOMPARE(count(QStringLiteral("SELECT ZsDays FROM HY_Cardio")), 36);
        checkJournal();
    }

    // Each dialog's receipt, printed after the commit to a PDF, shows the new row's number,
    // amounts and payment methods.
    void receipts_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::newRow("stored value 900110") << 0;
        QTest::newRow("count 900120") << 1;
        QTest::newRow("lesson 900135") << 2;
        QTest::newRow("period 900130") << 3;
    }
    void receipts()
    {
        QFETCH(int, dialog);
        setReceiptWidth(QStringLiteral("2"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
        int printed = 0;
        // Takes the place of printing: counts the call and writes the report to a PDF whose text
        // can be searched.
        const auto previous = common::report::setPrintHandler([&](const common::report::PreparedReport &r, const auto &) {
            ++printed;
            return common::report::writePdf(r, pdf);
        });
        BoxRecorder boxes;
        if (dialog == 0) {
            // The variant with a printer is needed, since a dialog that finds no default printer
            // prints no receipt.
            auto d = open<WithPrinter<THY_MemCzDlg>>(QStringLiteral("S1"));
            enter(d->payments, "300", "Cash");
            enter(d->payments, "200", "Bank");
            d->btnOKClick();
        } else {
            std::unique_ptr<TopUpPartsDialog> d;
            if (dialog == 1)
                d = open<WithPrinter<THY_JCKCzDlg>>(QStringLiteral("J1"));
            else if (dialog == 2)
                d = open<WithPrinter<THY_KSKCzDlg>>(QStringLiteral("K1"));
            else
                d = open<WithPrinter<THY_SDKCzDlg>>(QStringLiteral("P1"));
            enter(d->timePayments, "80", "Bank");
            d->edtTimes->setText(QStringLiteral("4"));
            d->btnOKClick();
        }
        // Put back before the checks: a failed check returns at once and would leave a handler
        // that refers to local variables of this test.
        common::report::setPrintHandler(previous);
        QCOMPARE(boxes.lastText(), QStringLiteral("充值成功!"));
        QCOMPARE(printed, 1);
        const QString text = pdfText(pdf);
        const QString number = db::value::text(db().scalar(QStringLiteral("SELECT MAX(vouCode) FROM HY_Cardio")));
        QVERIFY2(text.contains(number), qPrintable(text));
        // The lines were entered with "Bank" in the name box too, so finding "银行卡" shows that the
        // receipt uses the method's stored name.
        QVERIFY2(text.contains(QStringLiteral("银行卡")), qPrintable(text));
        // The stored-value receipt shows the payment with its bonus, 500 + 70 = 570.00. The other
        // dialogs show the 80.00 paid.
        QVERIFY2(text.contains(dialog == 0 ? QStringLiteral("570.00") : QStringLiteral("80.00")), qPrintable(text));
    }

    // Without a default printer nothing prints and nothing is said about it.
    void noPrinterNoReceipt()
    {
        setReceiptWidth(QStringLiteral("2"));
        int printed = 0;
        const auto previous = common::report::setPrintHandler([&](const auto &, const auto &) { return ++printed > 0; });
        BoxRecorder boxes;
        auto d = open<THY_MemCzDlg>(QStringLiteral("S1"));
        // The plain dialog reports the machine's real default printer, and if there is one this
        // case cannot be shown.
        if (!d->GetDefaultPrinter().isEmpty())
            QSKIP("this machine has a default printer");
        enter(d->payments, "10", "Cash");
        d->btnOKClick();
        common::report::setPrintHandler(previous);
        QCOMPARE(printed, 0);
        // The success message is the only box, so the missing printer is not mentioned.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("充值成功!"));
    }

    // A desk with a printer whose isCZDYXP is "n" prints no receipt either.
    void receiptSwitchedOff()
    {
        setReceiptWidth(QStringLiteral("2"));
        s->dm.qrySys_LocalConfig->edit();
        // Printer and receipt width are set as in the receipts test, so the missing printout is
        // due to this switch alone.
        s->dm.qrySys_LocalConfig->setValue(QStringLiteral("isCZDYXP"), QStringLiteral("n"));
        QVERIFY(s->dm.qrySys_LocalConfig->post());
        int printed = 0;
        const auto previous = common::report::setPrintHandler([&](const auto &, const auto &) { return ++printed > 0; });
        BoxRecorder boxes;
        auto d = open<WithPrinter<THY_SDKCzDlg>>(QStringLiteral("P1"));
        enter(d->timePayments, "80", "Cash");
        d->btnOKClick();
        common::report::setPrintHandler(previous);
        QCOMPARE(printed, 0);
        QCOMPARE(boxes.lastText(), QStringLiteral("充值成功!"));
    }

    // The list: a tab per kind, the panel's filters, "充值" opening the tab's dialog without a
    // card and the new row after OK.
    void topUpList()
    {
        // Saves directly through the database layer, without a dialog. Only the wallet part is
        // filled, with one cash line dated today, so the row falls within the list's date filter.
        const auto save = [&](const char *card, const char *amount) {
            db::members::topup::Request r;
            r.cardCode = QString::fromLatin1(card);
            r.today = QDate::currentDate();
            r.userId = QStringLiteral("admin");
            r.wallet = db::members::topup::Request::Wallet{{{QStringLiteral("Cash"), QString(), m(amount)}}, std::nullopt};
            db::members::topup::save(db(), r);
        };
        // A second stored-value card that differs from S1 in type and name, so each filter below
        // can tell the two apart.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName) "
                                "VALUES ('S2', 'CS2', '1', 'T10', '1', '李四')"));
        save("S1", "10");
        save("S2", "20");
        save("J1", "30");
        std::unique_ptr<THY_CardTopUp> w(createForm<THY_CardTopUp>());
        w->show();
        // The first tab holds S1 and S2; the top-up of J1 belongs to the second. The detail shows
        // the one payment line of the current row.
        QCOMPARE(w->MainData->rowCount(), 2);
        QCOMPARE(w->qryDetail->rowCount(), 1);
        // The columns depend on the tab: AddTime is absent for stored value, and its label changes
        // with the kind.
        QVERIFY(!w->MainData->hasField(QStringLiteral("AddTime")));
        w->Pgc->setCurrentIndex(1);
        QCOMPARE(w->MainData->rowCount(), 1);
        QVERIFY(w->MainData->hasField(QStringLiteral("AddTime")));
        QCOMPARE(w->MainData->field(QStringLiteral("AddTime")).label(), QStringLiteral("增加次数"));
        w->Pgc->setCurrentIndex(3);
        // No lesson card has been topped up yet, and the detail must be emptied along with the
        // list.
        QCOMPARE(w->MainData->rowCount(), 0);
        QCOMPARE(w->qryDetail->rowCount(), 0);
        QCOMPARE(w->MainData->field(QStringLiteral("AddTime")).label(), QStringLiteral("增加课时"));
        w->Pgc->setCurrentIndex(0);
        // Applies one filter, runs the query and keeps the row count before clearing the panel, so
        // that each filter is tested alone. The start date goes back to today because it is never
        // empty here.
        const auto filtered = [&](std::function<void()> set) {
            set();
            w->RunQuery();
            const int rows = w->MainData->rowCount();
            w->edtMemberCode->clear();
            w->edtKeRenName->clear();
            w->edtDJYH.code->clear();
            w->edtCardType.code->clear();
            w->edtStartDate->setDate(QDate::currentDate());
            return rows;
        };
        // The blanks around the code must be ignored.
        QCOMPARE(filtered([&] { w->edtMemberCode->setText(QStringLiteral(" S2 ")); }), 1);
        // A part of the name is enough: "王" finds "王S1" but not "李四".
        QCOMPARE(filtered([&] { w->edtKeRenName->setText(QStringLiteral("王")); }), 1);
        // All the top-ups were saved by "admin", so another user finds none.
        QCOMPARE(filtered([&] { w->edtDJYH.code->setText(QStringLiteral("nobody")); }), 0);
        QCOMPARE(filtered([&] { w->edtCardType.code->setText(QStringLiteral("T10")); }), 1);
        QCOMPARE(filtered([&] { w->edtStartDate->setDate(QDate::currentDate().addDays(1)); }), 0);

        // "充值" on "课时卡": the lesson dialog without a card; a saved top-up shows at once.
        w->Pgc->setCurrentIndex(3);
        ModalScript script;
        // Starts as "?" so that an empty value afterwards proves the dialog was reached and its
        // card was really empty.
        QString shownClass, shownCard = QStringLiteral("?");
        // Stands in for the user once the dialog opens. It saves the top-up itself and answers
        // Accepted, so the new row appears only if the list queries again after OK.
        script.then([&](QDialog &dialog) {
            shownClass = QString::fromLatin1(dialog.metaObject()->className());
            shownCard = dialog.property("CardCode").toString();
            save("K1", "40");
            return int(QDialog::Accepted);
        });
        w->actShenHeExecute();
        QCOMPARE(shownClass, QStringLiteral("workstation::THY_KSKCzDlg"));
        QCOMPARE(shownCard, QString());
        QCOMPARE(w->MainData->rowCount(), 1);
    }

    // Every dialog and the list open by class name (the register's "充值" opens the
    // stored-value dialog itself).
    void registeredByName()
    {
        for (const char *name : {"THY_MemCzDlg", "THY_JCKCzDlg", "THY_KSKCzDlg", "THY_SDKCzDlg", "THY_CardTopUp"}) {
            std::unique_ptr<QWidget> form(createRegisteredForm(QString::fromLatin1(name)));
            QVERIFY(form);
            QCOMPARE(QString::fromLatin1(form->metaObject()->className()), QStringLiteral("workstation::") + QString::fromLatin1(name));
            // The dialogs take a preset card by their public field.
            if (QByteArray(name) != "THY_CardTopUp") {
                // setProperty returns true only for a property declared in the class. The next
                // line then shows that it writes the public member itself.
                QVERIFY(form->setProperty("CardCode", QStringLiteral("S1")));
                QCOMPARE(static_cast<members::TopUpDialog *>(form.get())->CardCode, QStringLiteral("S1"));
            }
        }
    }
};

ZUR_TEST_MAIN(tst_topupdialogs)
#include "tst_topupdialogs.moc"

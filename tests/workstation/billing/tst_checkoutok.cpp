/*
 * Runs the checkout dialog against a fixture database and checks what one press of its OK button
 * leaves behind. Before each test, init() builds bill KD1 with one line of 100 and swaps the
 * receipt printer and the cash drawer for recorders that fill two lists. A test then prepares
 * rows, opens the dialog with open(), fills the payment list and confirms, and reads the result
 * back by SQL from the order, payment, journal and wristband tables. Rows the dialog is to load
 * must be written before open(), and a scripted answer to a nested dialog must be queued before
 * the click that shows it.
 */
#include "SettleFixture.h"
#include "tests/support/TestMain.h"

#include "common/UserPasswords.h"
#include "tests/support/Recorders.h"
#include "workstation/billing/CheckoutDevices.h"
#include "workstation/billing/UntHY_JiCiCardDiKouDlg.h"
#include "workstation/billing/UntSY_ItemJZDlg.h"
#include "workstation/billing/UntSY_XuPaiDlg.h"
#include "workstation/billing/BillingForms.h"
#include "workstation/shell/UntPub_Keyboard.h"

#include "common/DataGrid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace testsupport;
using namespace workstation;
using db::Money;

// "结账(F5)" of the checkout dialog: its checks and tolerances, what one saved checkout
// holds, the card dialogs asked before the save, and what follows a commit (the cash drawer
// and the receipt) or a failure (nothing).
class tst_checkoutok : public QObject {
    Q_OBJECT
    std::unique_ptr<SettleFixture> f;
    // Menu codes passed to the replaced printer, one entry per receipt. An empty list is how the
    // tests see that a refused or failed checkout printed nothing.
    QStringList receipts;
    // Program paths passed to the replaced drawer starter, in call order.
    QStringList drawers;
    // The hooks that were in place before init() put its recorders there. They are kept because
    // the recorders capture this test object, so cleanup() has to put the old ones back.
    checkoutdevices::ReceiptPrinter previousPrinter;
    checkoutdevices::ProgramStarter previousStarter;

    // The bill and group are set after ensureCreated() and before show(), so that they are in
    // place when the dialog appears. Callers read the due label straight after this returns. An
    // empty group means a single bill.
    std::unique_ptr<TSY_ItemJZDlg> open(const QString &bill, const QString &group = QString())
    {
        auto dlg = std::make_unique<TSY_ItemJZDlg>();
        dlg->ensureCreated();
        dlg->VouCode = bill;
        dlg->MergevouCode = group;
        dlg->show();
        return dlg;
    }
    // Searches by payment code because the tests, apart from the typed one, make no assumption
    // about the order of the list. Returns -1 when the code is not offered, so check the result
    // where that could happen before using it as a row index.
    static int paymentRow(TSY_ItemJZDlg &dlg, const QString &code)
    {
        for (int i = 0; i < dlg.mtmoreCheck->rowCount(); ++i)
            if (dlg.mtmoreCheck->row(i).text(QStringLiteral("CheckoutTypeCode")) == code)
                return i;
        return -1;
    }
    // Makes one method carry the whole payment: the matching row gets the amount and the other
    // rows are set to zero. The zeroing matters because the dialog opens with the due already in
    // the cash row; paying 100 by CzCard without it would count as 200. The amount must parse, as
    // the result is dereferenced unchecked, and the last row ends up current.
    static void pay(TSY_ItemJZDlg &dlg, const QString &code, const QString &amount)
    {
        for (int i = 0; i < dlg.mtmoreCheck->rowCount(); ++i) {
            dlg.mtmoreCheck->setCurrentRow(i);
            dlg.mtmoreCheck->edit();
            const bool row = dlg.mtmoreCheck->row(i).text(QStringLiteral("CheckoutTypeCode")) == code;
            dlg.mtmoreCheck->setValue(QStringLiteral("CheckoutMoney"), QVariant::fromValue(row ? *Money::parse(amount) : Money()));
            dlg.mtmoreCheck->post();
        }
    }
    // The identities every saved checkout keeps (labels are in cents: within 0.01).
    void checkIdentities(const QString &number)
    {
        // The position of a column in this list is the index used by v() below, so a new column
        // belongs at the end; inserting one in the middle shifts the identities that follow.
        QSqlQuery q = f->db().run(QStringLiteral("SELECT ItemMoney, ItemMoneyisGive, ItemDiscountMoney, HWFTotal, ItemMoneyisHWF, HWFRate, "
                                                 "HWFMoney, TotalMoney, TotalMoneyDiscountRate, TotalMoneyDiscountMoney, "
                                                 "TotalMoneyTotalDiscountMoney, LtGiveMoney, RealMoney, YaJiMoney, SSMoney, ZLMoney, CheckTimes "
                                                 "FROM SY_CheckOrder WHERE vouCode = ?"),
                                  {number});
        // A failing check in this helper returns from the helper only. The calling test is still
        // marked as failed but runs on.
        QVERIFY(q.next());
        const auto v = [&q](int i) { return db::value::money(q.value(i)); };
        // Compares in both directions, since either side may be the larger. A difference of
        // exactly 100 units still passes.
        const auto near = [](Money a, Money b) { return !(Money::fromUnits(100) < a - b) && !(Money::fromUnits(100) < b - a); };
        // Total = items - gifts - item discounts + fee. In feesAndBillDiscount that is 100 - 0 - 0
        // + 10 = 110.
        QVERIFY(near(v(7), v(0) - v(1) - v(2) + v(3)));
        // Fee = fee-bearing items times the rate, plus the fixed part: 100 x 0.1 + 0 = 10 in the
        // same test.
        QVERIFY(near(v(3), v(4).times(v(5)) + v(6)));
        // Bill discount = the part of the total cut off by the rate, plus the fixed discount: 110
        // - 110 x 0.9 + 0 = 11.
        QVERIFY(near(v(10), v(7) - v(7).times(v(8)) + v(9)));
        // What remains after the discount and LtGiveMoney is split between RealMoney and
        // YaJiMoney: 110 - 11 - 0 = 99.
        QVERIFY(near(v(12) + v(13), v(7) - v(10) - v(11)));
        // The change is compared exactly, without the tolerance: paid less due, so 110 paid on 100
        // must store 10.
        QCOMPARE(v(14) - v(12), v(15));
        // Holds for a bill's first checkout only, so this helper does not fit a bill that was
        // settled, reversed and settled again.
        QCOMPARE(db::value::integer(q.value(16)), 1);
        // The payment rows other than the deduction add up to the due when paid covers it.
        const Money rows = f->money(QStringLiteral("SELECT COALESCE(SUM(CheckoutMoney), 0) FROM SY_CheckDetail WHERE vouCode = ? "
                                                   "AND CheckoutTypeCode NOT IN ('JiCiCard', 'ShiDuanCard')"),
                                    {number});
        // Deduction rows are summed apart because RealMoney still contains the deducted value.
        // With a due of 140 and a deduction of 40, the other rows must add up to 100.
        const Money deduction = f->money(QStringLiteral("SELECT COALESCE(SUM(CheckoutMoney), 0) FROM SY_CheckDetail WHERE vouCode = ? "
                                                        "AND CheckoutTypeCode IN ('JiCiCard', 'ShiDuanCard')"),
                                         {number});
        QCOMPARE(rows, v(12) - deduction);
        // Every card movement is one journal row that chains: before + added = after.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE lvouCode = ? AND (lCardYuE + AddMoney <> CardYuE "
                                         "OR lCardTime + AddTime <> CardTime OR lCardJiFen + AddJiFen <> CardJiFen)"),
                          {number}),
                 0);
    }
    // The highest number is the checkout just saved, because these tests keep at most one. With no
    // checkout at all MAX yields NULL, which is why feesAndBillDiscount checks the result before
    // using it.
    QString lastNumber() { return f->text(QStringLiteral("SELECT MAX(vouCode) FROM SY_CheckOrder")); }

private Q_SLOTS:
    // QtTest calls this once ahead of the other slots, so the form registration is done before the
    // first dialog is opened.
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerBillingForms();
    }
    // QtTest runs this before each data row too, not just once per test function. Each row
    // therefore starts from a new fixture in which KD1 sits on wristband W1 and owes 100, the
    // figure most amounts below are derived from.
    void init()
    {
        f = std::make_unique<SettleFixture>();
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"));
        f->line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "100");
        receipts.clear();
        drawers.clear();
        // The setter hands back the printer it replaces. The recorder stores the menu code and
        // prints nothing.
        previousPrinter = checkoutdevices::setReceiptPrinter([this](TBase_frm &, const QString &menu) { receipts << menu; });
        // Returning true reports a started program, so the default here is a drawer that works.
        // cashDrawer() installs its own starter to vary this.
        previousStarter = checkoutdevices::setCashDrawerStarter([this](const QString &program) {
            drawers << program;
            return true;
        });
    }
    // Runs after a failed test as well. Besides undoing init(), it removes the starter installed
    // by cashDrawer(), whose lambda refers to locals of a function that has already returned.
    void cleanup()
    {
        checkoutdevices::setReceiptPrinter(previousPrinter);
        checkoutdevices::setCashDrawerStarter(previousStarter);
        f.reset();
    }

    // The payment list typed into as the clerk does: 70 in the cash row, Tab, down to the
    // on-account row, 40, Return; paid and change follow every key, and the save takes the
    // change off the cash.
    void aPaymentSplitAcrossTwoMethodsIsTypedIntoTheList()
    {
        // Declared before the dialog and therefore destroyed after it, so the recorder is still
        // there while the dialog closes.
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD1"));
        // The keys below go to QApplication::focusWidget(), which is null until a window of the
        // application is active.
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        auto *grid = dlg->findChild<common::DataGrid *>(QStringLiteral("DataGridDBTableView3"));
        QVERIFY(grid);
        QCOMPARE(paymentRow(*dlg, QStringLiteral("Cash")), 0);
        const int onAccount = paymentRow(*dlg, QStringLiteral("GuaZhang"));
        // Tab leads from row 0 to row 1, so the on-account row must lie further down for the Down
        // keys to have something to do.
        QVERIFY(onAccount > 1);
        grid->setFocus();
        dlg->mtmoreCheck->setCurrentRow(0);
        // Looks up the focus widget again for each key: the first digit goes to the grid, which
        // opens an editor, and the following digits have to reach that editor. Only Latin-1
        // characters can be typed this way.
        const auto type = [](const QString &keys) {
            for (const QChar c : keys)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        };
        type(QStringLiteral("70")); // the first digit opens the cell's editor over the default 100
        QVERIFY(dlg->mtmoreCheck->isEditing());
        // The paid label already shows 70.00 while the cell is still being edited, before anything
        // is posted.
        QCOMPARE(dlg->lblSSJE->text(), QStringLiteral("70.00"));
        // Tab has to do three things, checked in turn: end the edit, move to the next row and give
        // the focus back to the grid. The Down keys are sent to the grid and depend on the last
        // one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!dlg->mtmoreCheck->isEditing());
        QCOMPARE(dlg->mtmoreCheck->currentRow(), 1);
        QCOMPARE(QApplication::focusWidget(), grid);
        while (dlg->mtmoreCheck->currentRow() < onAccount)
            QTest::keyClick(grid, Qt::Key_Down);
        type(QStringLiteral("40"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor ends Return's edit once it has seen the key
        QVERIFY(!dlg->mtmoreCheck->isEditing());
        // The list keeps the 70 as typed. The change is taken off only in what is saved: 70 + 40 =
        // 110 against a due of 100 gives 10 back, so the cash is stored as 70 - 10 = 60 and the
        // on-account 40 stays whole.
        QCOMPARE(dlg->mtmoreCheck->row(0).money(QStringLiteral("CheckoutMoney")), Money::fromWhole(70));
        QCOMPARE(dlg->mtmoreCheck->row(onAccount).money(QStringLiteral("CheckoutMoney")), Money::fromWhole(40));
        QCOMPARE(dlg->lblSSJE->text(), QStringLiteral("110.00"));
        QCOMPARE(dlg->lblZL->text(), QStringLiteral("10.00"));
        // Sent as a key to the grid instead of calling btnOKClick(), so the test also covers that
        // F5 gets from the focused list to the dialog.
        QTest::keyClick(grid, Qt::Key_F5);
        // Counts boxes from the opening onwards, which also rules out a message raised by the
        // typing itself.
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 1);
        const QString number = lastNumber();
        checkIdentities(number);
        QCOMPARE(f->money(QStringLiteral("SELECT CheckoutMoney FROM SY_CheckDetail WHERE CheckoutTypeCode = 'Cash'")), Money::fromWhole(60));
        QCOMPARE(f->money(QStringLiteral("SELECT CheckoutMoney FROM SY_CheckDetail WHERE CheckoutTypeCode = 'GuaZhang'")), Money::fromWhole(40));
        QCOMPARE(f->money(QStringLiteral("SELECT ZLMoney FROM SY_CheckOrder")), Money::fromWhole(10));
    }

    // Return opens the cell's editor as a digit does; Esc in it puts back what the row held.
    void aTypedAmountIsUndoneByEscape()
    {
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD1"));
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        auto *grid = dlg->findChild<common::DataGrid *>(QStringLiteral("DataGridDBTableView3"));
        grid->setFocus();
        dlg->mtmoreCheck->setCurrentRow(0);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(dlg->mtmoreCheck->isEditing());
        // The cast also proves that Return moved the focus from the grid into a line edit.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("100.00"));
        // Selects the old text so that the 5 replaces 100.00 instead of being added to it.
        editor->selectAll();
        QTest::keyClick(editor, '5');
        QCOMPARE(dlg->lblSSJE->text(), QStringLiteral("5.00"));
        // By now the label has followed the unfinished edit down to 5.00, so Esc must restore both
        // the row and the sum computed from it.
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!dlg->mtmoreCheck->isEditing());
        QCOMPARE(dlg->mtmoreCheck->row(0).money(QStringLiteral("CheckoutMoney")), Money::fromWhole(100));
        QCOMPARE(dlg->lblSSJE->text(), QStringLiteral("100.00"));
        QVERIFY(dlg->isVisible()); // Esc ended the cell edit, not the dialog
    }

    // The due is 100 in each row. A payment 0.10 short is refused without a box, one that is 0.05
    // or 0.01 short is refused with the message that paid does not equal due plus change, and
    // overpayment is saved with the difference as change.
    void tolerances_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("box");     // "" none
        QTest::addColumn<bool>("saved");
        QTest::newRow("99.90 refused silently") << "99.90" << "" << false;
        QTest::newRow("99.95 refused") << "99.95" << "账务有误,[实收金额]不等于[应收金额]+[找零]" << false;
        QTest::newRow("99.99 refused") << "99.99" << "账务有误,[实收金额]不等于[应收金额]+[找零]" << false;
        QTest::newRow("100.04 saved") << "100.04" << "" << true;
        QTest::newRow("120 saved") << "120" << "" << true;
    }
    void tolerances()
    {
        QFETCH(QString, paid);
        QFETCH(QString, box);
        QFETCH(bool, saved);
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD1"));
        // Confirms the due the data rows are based on; with another due the tolerances would test
        // something else.
        QCOMPARE(dlg->lblYSJE->text(), QStringLiteral("100.00"));
        pay(*dlg, QStringLiteral("Cash"), paid);
        // Drops whatever opening the dialog and paying may have raised, so that lastText() below
        // belongs to the OK click.
        boxes.clear();
        dlg->btnOKClick();
        QCOMPARE(boxes.lastText(), box);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), saved ? 1 : 0);
        // The dialog closes as accepted exactly when the checkout was saved, in both directions.
        QCOMPARE(dlg->result() == QDialog::Accepted, saved);
        if (!saved) {
            QVERIFY(receipts.isEmpty());
            // The guard is cleared: a corrected amount saves.
            pay(*dlg, QStringLiteral("Cash"), QStringLiteral("100"));
            dlg->btnOKClick();
            QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 1);
            return;
        }
        const QString number = lastNumber();
        checkIdentities(number);
        // 100.04 gives a change of 0.04 and 120 gives 20. In both cases the stored cash is 100,
        // since the change is taken off the cash row.
        const Money change = *Money::parse(paid) - Money::fromWhole(100);
        QCOMPARE(f->money(QStringLiteral("SELECT ZLMoney FROM SY_CheckOrder")), change);
        QCOMPARE(f->money(QStringLiteral("SELECT CheckoutMoney FROM SY_CheckDetail WHERE CheckoutTypeCode = 'Cash'")), Money::fromWhole(100));
        // Compares the whole list, so a second receipt would fail as well as a wrong menu code.
        QCOMPARE(receipts, QStringList{QStringLiteral("900100")});
        QVERIFY(drawers.isEmpty()); // no drawer configured
        QCOMPARE(f->text(QStringLiteral("SELECT isCheckOut FROM SY_OrderDetail WHERE kvouCode = 'XD01'")), QStringLiteral("y"));
        // The receipt's data sets hold the saved checkout.
        QCOMPARE(dlg->qryCheckOrder->rowCount(), 1);
        QCOMPARE(dlg->qryOrderDetail->rowCount(), 1);
    }

    // Fees and a bill discount: the save recomputes first, and the header keeps them.
    void feesAndBillDiscount()
    {
        BoxRecorder boxes;
        // Puts the item among those the fee rate applies to. It must be set before the dialog
        // opens and reads the bill.
        f->exec(QStringLiteral("UPDATE Sp_ItemDetail SET isHWF = 'y' WHERE ItemCode = 'P1'"));
        auto dlg = open(QStringLiteral("KD1"));
        dlg->edtServerRate->setText(QStringLiteral("0.1"));
        dlg->edtTotalMoneyAgioRate->setText(QStringLiteral("0.9"));
        // The two boxes are filled from code, so the recalculation is called directly to bring the
        // due up to date before paying. 100 plus a fee of 10 is 110, and 110 x 0.9 = 99.
        dlg->RecalcCheckout();
        QCOMPARE(dlg->lblYSJE->text(), QStringLiteral("99.00"));
        pay(*dlg, QStringLiteral("Cash"), QStringLiteral("99"));
        dlg->btnOKClick();
        QCOMPARE(boxes.lastText(), QString());
        const QString number = lastNumber();
        QVERIFY(!number.isEmpty());
        checkIdentities(number);
        QCOMPARE(f->money(QStringLiteral("SELECT HWFTotal FROM SY_CheckOrder")), Money::fromWhole(10));
        // The discount is taken from the total including the fee, 110 - 99 = 11, not from the
        // items alone, which would give 10.
        QCOMPARE(f->money(QStringLiteral("SELECT TotalMoneyTotalDiscountMoney FROM SY_CheckOrder")), Money::fromWhole(11));
    }

    // Each kind prepares a single obstacle, and the message expected is the one for that obstacle.
    // The texts name the card or the amounts, so they also prove which values were compared: 500
    // on the card against 600 asked.
    void refusalsBeforeTheSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("right missing") << "right" << "没有此功能的操作权限";
        QTest::newRow("card box changed") << "box" << "会员卡号[C1]已更改,请查证!";
        QTest::newRow("CzCard without card") << "nocard" << "如需使用充值卡支付,请输入会员卡号按回车";
        QTest::newRow("bill discount rate") << "rate" << "总额折扣率不能小于0或大于1!";
        QTest::newRow("password wrong") << "password" << "会员卡号[C1]密码输入错误!";
        QTest::newRow("password not typed") << "nopassword" << "会员卡号[C1]密码未输入!";
        QTest::newRow("card short") << "short" << "会员卡号[C1]卡中余额[500]不足[600], 请及时充值!";
    }
    void refusalsBeforeTheSave()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        BoxRecorder boxes;
        ModalScript modals;
        // The right comes from the role, so the test needs a role without it, a user in that role
        // and a fresh login to make that user current. The login belongs to the fixture's data
        // module and goes away with the fixture.
        if (kind == u"right") {
            f->exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isCheckOut) VALUES ('01', '前台', 'n')"));
            f->exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
            f->dm.OpenLogin(QStringLiteral("0001"));
        }
        // These three kinds leave the bill without a card: for nocard that is the obstacle itself,
        // while right and rate pay in cash and do not need one.
        const bool withCard = kind != u"nocard" && kind != u"right" && kind != u"rate";
        if (withCard)
            f->exec(QStringLiteral("UPDATE SY_OpenOrder SET CardCode = 'C1', MemberType = '1', CardTypeCode = 'VIP'"));
        // Only the two password kinds give the card a password and queue an answer for the
        // keyboard dialog. Rejecting it stands for a clerk who closes it untyped; 9999 against the
        // stored 1234 is the wrong entry.
        if (kind == u"password" || kind == u"nopassword") {
            QVERIFY(common::setCardPassword(f->db(), QStringLiteral("C1"), QStringLiteral("1234")));
            modals.then([kind](QDialog &d) {
                // A cast to a reference throws if a different dialog turns up, so an unexpected
                // form cannot be mistaken for the keyboard.
                auto &k = dynamic_cast<TFrmPub_Keyboard &>(d);
                if (kind == u"nopassword")
                    return int(QDialog::Rejected);
                k.edtInput->setText(QStringLiteral("9999"));
                k.btnOKClick();
                return k.result();
            });
        }
        auto dlg = open(QStringLiteral("KD1"));
        // Done after opening, when the dialog has already taken C1 from the bill, so that box and
        // bill disagree. The message names C1, the bill's card, not the C9 typed over it.
        if (kind == u"box")
            dlg->edtCardCode->setText(QStringLiteral("C9"));
        if (kind == u"rate")
            dlg->edtTotalMoneyAgioRate->setText(QStringLiteral("1.5"));
        // The nocard kind pays by CzCard although the bill has no card. The short kind asks for
        // 600, more than the due of 100, because the card holds 500 and 100 would be covered.
        pay(*dlg, withCard || kind == u"nocard" ? QStringLiteral("CzCard") : QStringLiteral("Cash"),
            kind == u"short" ? QStringLiteral("600") : QStringLiteral("100"));
        boxes.clear();
        dlg->btnOKClick();
        QCOMPARE(boxes.lastText(), message);
        // A refusal must leave no trace: no order, no card movement, the bill still open, nothing
        // printed, and the dialog still there for a correction.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 0);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 0);
        QCOMPARE(f->text(QStringLiteral("SELECT isCheckOut FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("n"));
        QVERIFY(receipts.isEmpty());
        QVERIFY(dlg->isVisible());
    }

    // A card paying with its password: asked once before the save, the journal row is the
    // receipt's "会员消费明细", and the drawer opens after the commit.
    void cardPaysWithPassword()
    {
        BoxRecorder boxes;
        ModalScript modals;
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET CardCode = 'C1', MemberType = '1', CardTypeCode = 'VIP'"));
        // Lets the item earn points, so that the card's state after the save shows more than the
        // lower balance.
        f->exec(QStringLiteral("UPDATE Sp_ItemDetail SET isJiFen = 'y' WHERE ItemCode = 'P1'"));
        // The test's own executable serves as the drawer program because its path is sure to
        // exist. It is never started, as the recorder only notes the path.
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET isCashBox = 'y', CashBoxPath = ?"), {QCoreApplication::applicationFilePath()});
        // The settings are loaded again after the UPDATE so that the dialog works with the new
        // drawer path.
        f->dm.OpenLocalConfig(f->machine);
        QVERIFY(common::setCardPassword(f->db(), QStringLiteral("C1"), QStringLiteral("1234")));
        modals.then([](QDialog &d) {
            auto &k = dynamic_cast<TFrmPub_Keyboard &>(d);
            k.edtInput->setText(QStringLiteral("1234"));
            k.btnOKClick();
            return k.result();
        });
        auto dlg = open(QStringLiteral("KD1"));
        pay(*dlg, QStringLiteral("CzCard"), QStringLiteral("100"));
        dlg->btnOKClick();
        QCOMPARE(boxes.lastText(), QString());
        QCOMPARE(modals.shown(), 1);
        const QString number = lastNumber();
        checkIdentities(number);
        // The first field is the balance: 500 before, less the 100 paid, leaves 400.
        QCOMPARE(f->cardState(QStringLiteral("C1")), QStringLiteral("400|0|100|100|0|100"));
        QCOMPARE(dlg->qryHYXF->rowCount(), 1);
        QCOMPARE(dlg->qryHYXF->current().text(QStringLiteral("MemberName")), QStringLiteral("张三"));
        // With a drawer configured, the successful save reaches the starter once, with the
        // configured path.
        QCOMPARE(drawers, QStringList{QCoreApplication::applicationFilePath()});
        QCOMPARE(receipts.size(), 1);
    }

    // A database failure rolls back, says "结账失败!" and leaves the dialog as it was.
    void databaseFailure()
    {
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD1"));
        pay(*dlg, QStringLiteral("Cash"), QStringLiteral("100"));
        // Installed only after the dialog is open and paid, so the failure hits the save itself.
        // The payment rows are made to fail while the checks look at the order header, the bill
        // and the wristband, which shows that the save is undone as a whole.
        failInserts(f->db(), QStringLiteral("SY_CheckDetail"));
        dlg->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("结账失败!"));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 0);
        QCOMPARE(f->text(QStringLiteral("SELECT isCheckOut FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("n"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")), QStringLiteral("ZY"));
        QVERIFY(receipts.isEmpty());
        // The clerk's entry has to survive the failure, so that another attempt does not need the
        // payment typed again.
        QCOMPARE(dlg->mtmoreCheck->row(paymentRow(*dlg, QStringLiteral("Cash"))).money(QStringLiteral("CheckoutMoney")), Money::fromWhole(100));
        QVERIFY(dlg->isVisible());
    }

    // The drawer button's messages.
    void cashDrawer_data()
    {
        // The rows follow the order of the checks: enabled, a program set, the file present, the
        // start successful. The word self is replaced in the test by the path of the running
        // executable; starts is what the fake starter answers and has no effect in the first three
        // rows, which stop earlier.
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("message");
        QTest::newRow("not enabled") << "n" << "" << true << "请在[本机参数][外接设备]启用钱箱!";
        QTest::newRow("no program") << "y" << "" << true << "请在[本机参数][外接设备]设置钱箱程序!";
        QTest::newRow("missing") << "y" << "/nonexistent/drawer" << true << "钱箱程序[/nonexistent/drawer]不存在,请重新设置!";
        QTest::newRow("start fails") << "y" << "self" << false << "没有安装钱箱或打印机不支持此钱箱,请查证!";
        QTest::newRow("started") << "y" << "self" << true << "";
    }
    void cashDrawer()
    {
        QFETCH(QString, enabled);
        QFETCH(QString, path);
        QFETCH(bool, starts);
        QFETCH(QString, message);
        const QString program = path == u"self" ? QCoreApplication::applicationFilePath() : path;
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET isCashBox = ?, CashBoxPath = ?"), {enabled, program});
        f->dm.OpenLocalConfig(f->machine);
        // Captures locals by reference, so it must not be called after this function ends;
        // cleanup() replaces it.
        checkoutdevices::setCashDrawerStarter([&](const QString &p) {
            drawers << p;
            return starts;
        });
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD1"));
        boxes.clear();
        dlg->btnTQXClick();
        QCOMPARE(boxes.lastText(), message);
        // The starter is reached in two cases: when all went well, and when the start itself
        // fails. The failing start has a message too, so an empty message alone would not tell
        // whether the program was tried.
        QCOMPARE(drawers.size(), message.isEmpty() || !starts ? 1 : 0);
        dlg->reject();
    }

    // The deduction dialog from the checkout: two units at 2 counts each take 4 counts; a card
    // with fewer counts stops the save and the lines keep the quantities.
    void countCardDeduction_data()
    {
        // Two units at 2 counts each need 4. A card with 5 has 1 left afterwards, and one with 3
        // is short by 1.
        QTest::addColumn<QString>("counts");
        QTest::addColumn<bool>("saved");
        QTest::newRow("enough") << "5" << true;
        QTest::newRow("short") << "3" << false;
    }
    void countCardDeduction()
    {
        QFETCH(QString, counts);
        QFETCH(bool, saved);
        f->exec(QStringLiteral("UPDATE HY_Member SET CardTime = ? WHERE CardCode = 'J1'"), {counts});
        // Two units at 20 add 40 to the 100 from init(), hence the due of 140 below. Card J1 can
        // deduct this K1 line but not the P1 line.
        f->line(QStringLiteral("XD02"), QStringLiteral("KD1"), QStringLiteral("K1"), "20", "2");
        BoxRecorder boxes;
        ModalScript modals;
        modals.then([](QDialog &d) {
            auto &k = dynamic_cast<THY_JiCiCardDiKouDlg &>(d);
            k.edtCardCode->setText(QStringLiteral("CHIPJ1"));
            k.LookupDeductibleLines(QStringLiteral("CHIPJ1"));
            // Gives up unless exactly one line is offered. The rejection then shows in the checks
            // on the count and card boxes after the click.
            if (k.mtCiKaDiKou->rowCount() != 1)
                return int(QDialog::Rejected);
            k.btnOKClick();
            return k.result();
        });
        auto dlg = open(QStringLiteral("KD1"));
        QCOMPARE(dlg->lblYSJE->text(), QStringLiteral("140.00"));
        // This single click shows the deduction dialog and, once that is accepted, goes on to the
        // save. No separate OK click follows in this test.
        dlg->btnCKDKClick();
        QCOMPARE(modals.shown(), 1);
        QCOMPARE(dlg->edtJiCiNumber->text(), QStringLiteral("4"));
        QCOMPARE(dlg->edtJiCiCardCode->text(), QStringLiteral("J1"));
        // The line stores units, not counts: 2 here, while the box above shows 4 counts. This
        // holds in the short case as well, because the quantity is written before the save is
        // tried.
        QCOMPARE(f->money(QStringLiteral("SELECT JiCiNumber FROM SY_OrderDetail WHERE kvouCode = 'XD02'")), Money::fromWhole(2));
        if (!saved) {
            QCOMPARE(boxes.lastText(), QStringLiteral("会员卡号[J1]卡中余次[3]不足[4], 请及时充值!"));
            QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 0);
            QCOMPARE(f->money(QStringLiteral("SELECT JiCiNumber FROM SY_OrderDetail WHERE kvouCode = 'XD02'")), Money::fromWhole(2));
            return;
        }
        // Confirming the deduction saved the checkout at once (the due stayed on cash).
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 1);
        const QString number = lastNumber();
        checkIdentities(number);
        // The deducted line is worth 2 x 20 = 40, and its payment row carries both that money and
        // the 4 counts. Cash covers the other 100, which checkIdentities() relies on.
        QCOMPARE(f->money(QStringLiteral("SELECT CheckoutMoney FROM SY_CheckDetail WHERE CheckoutTypeCode = 'JiCiCard'")), Money::fromWhole(40));
        QCOMPARE(f->count(QStringLiteral("SELECT CheckoutTime FROM SY_CheckDetail WHERE CheckoutTypeCode = 'JiCiCard'")), 4);
        // The second field is the remaining counts, 5 - 4 = 1; the fifth shows the 4 used.
        QCOMPARE(f->cardState(QStringLiteral("J1")), QStringLiteral("0|1|0|0|4|0"));
    }

    // The deduction dialog alone: its refusals and the reset.
    void deductionDialog_data()
    {
        // An empty quantity means that the dialog is expected to offer no line for that card;
        // otherwise the number is typed into the single line offered. K1 was sold twice, so 3 is
        // too many, -1 too few and 2 just right.
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        QTest::newRow("stored-value card") << "C1" << "" << "无效的会员卡号,请重新输入!";
        QTest::newRow("too many") << "J1" << "3" << "项目[项目K1]抵扣数量[3]不能超过数量[2]";
        QTest::newRow("negative") << "J1" << "-1" << "项目[项目K1]抵扣数量[-1]不能小于0";
        QTest::newRow("no bound items") << "NB" << "" << "此会员卡类型未绑定抵扣项目,请到[会员字典]界面设置抵扣项目!";
        QTest::newRow("period card") << "D1" << "2" << "";
    }
    void deductionDialog()
    {
        QFETCH(QString, card);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        // A card type with no deductible items bound to it, and card NB of that type, for the row
        // where the card is valid but has nothing to deduct.
        f->exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('NONE', '无', 9)"));
        f->card(QStringLiteral("NB"), QStringLiteral("2"), QStringLiteral("NONE"), "0", "9");
        f->line(QStringLiteral("XD02"), QStringLiteral("KD1"), QStringLiteral("K1"), "20", "2");
        QVERIFY(THY_JiCiCardDiKouDlg::hasDeductibleLines(QStringLiteral("KD1"), QString()));
        BoxRecorder boxes;
        THY_JiCiCardDiKouDlg dlg;
        dlg.ensureCreated();
        dlg.VouCode = QStringLiteral("KD1");
        dlg.CardCode = card;
        dlg.show();
        // Both sides are booleans: a line must be offered exactly when the data row has a
        // quantity. The last box text is printed on failure, since it usually tells why the list
        // is empty.
        QVERIFY2(!quantity.isEmpty() == (dlg.mtCiKaDiKou->rowCount() == 1), qPrintable(boxes.lastText()));
        if (!quantity.isEmpty()) {
            dlg.mtCiKaDiKou->setCurrentRow(0);
            dlg.mtCiKaDiKou->edit();
            dlg.mtCiKaDiKou->setValue(QStringLiteral("JiCiNumber"), QVariant::fromValue(*Money::parse(quantity)));
            dlg.mtCiKaDiKou->post();
        }
        dlg.btnOKClick();
        if (!message.isEmpty()) {
            QVERIFY2(boxes.boxes().size() >= 1, "no message");
            // Checks the first box, as the refusal may come while the card is looked up, and OK on
            // the empty list may then add another message.
            QCOMPARE(boxes.boxes().constFirst().text, message);
            // A refused quantity must not reach the line, which still counts as zero.
            QCOMPARE(f->money(QStringLiteral("SELECT COALESCE(JiCiNumber, 0) FROM SY_OrderDetail WHERE kvouCode = 'XD02'")), Money());
            return;
        }
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // A period card uses up no counts, so the total stays 0 although 2 units are covered, and
        // the quantity goes to ShiDuanNumber instead of JiCiNumber.
        QCOMPARE(dlg.KouCiTotal, 0);
        QCOMPARE(f->money(QStringLiteral("SELECT ShiDuanNumber FROM SY_OrderDetail WHERE kvouCode = 'XD02'")), Money::fromWhole(2));
        // The reset clears both columns.
        boxes.answer(true);
        // A second dialog without a card: the reset works from the bill alone. The confirmation it
        // asks for has been answered with yes in advance.
        THY_JiCiCardDiKouDlg again;
        again.ensureCreated();
        again.VouCode = QStringLiteral("KD1");
        again.show();
        again.btnCZClick();
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QCOMPARE(again.CardCode, QString());
        QCOMPARE(f->money(QStringLiteral("SELECT ShiDuanNumber FROM SY_OrderDetail WHERE kvouCode = 'XD02'")), Money());
    }

    // A group's checkout asks which wristbands go on before it saves.
    void continuation()
    {
        // Turns the bill from init() into the main bill of group BD1, which KD2 then joins. KD2
        // has no lines, so the group still owes 100.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = 'BD1', isMainVouCode = 'y' WHERE vouCode = 'KD1'"));
        f->bill(QStringLiteral("KD2"), QStringLiteral("W2"), QString(), QStringLiteral("BD1"));
        BoxRecorder boxes;
        ModalScript modals;
        modals.then([&boxes](QDialog &d) {
            auto &x = dynamic_cast<TSY_XuPaiDlg &>(d);
            // A wrong title or row count rejects the dialog. The checkout and wristband checks at
            // the end then fail, since a script cannot use the test macros itself.
            if (x.windowTitle() != u"续牌 - 并单号[BD1]" || x.qryOpenOrder->rowCount() != 2)
                return int(QDialog::Rejected);
            x.btnOKClick(); // nothing chosen
            if (boxes.lastText() != u"如需续牌,请至少选择一个手牌!")
                return int(QDialog::Rejected);
            // Selects the second wristband, W2, and plays the mouse release that marks it as
            // chosen. Making the row current is not enough, as the refused OK just before shows.
            x.qryOpenOrder->setCurrentRow(1);
            x.DataGridDBTableView1MouseUp();
            x.btnOKClick();
            return x.result();
        });
        auto dlg = open(QStringLiteral("KD1"), QStringLiteral("BD1"));
        pay(*dlg, QStringLiteral("Cash"), QStringLiteral("100"));
        dlg->btnOKClick();
        QCOMPARE(modals.shown(), 1);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 1);
        // W2 has one open bill after the checkout although KD2 was settled: the continuation
        // opened a new one for it. W1 was not chosen and ends with a different status.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE ShouPaiCode = 'W2' AND isCheckOut = 'n'")), 1);
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W2'")), QStringLiteral("XP"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")), QStringLiteral("KX"));
    }

    // A guest of the group let out at the leave page, his wristband handed to a new guest: the
    // continuation offers only the wristbands the group's guests still wear.
    void continuationLeavesAHandedOnWristband()
    {
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = 'BD1', isMainVouCode = 'y' WHERE vouCode = 'KD1'"));
        f->bill(QStringLiteral("KD2"), QStringLiteral("W2"), QString(), QStringLiteral("BD1"));
        f->bill(QStringLiteral("KD3"), QStringLiteral("W3"), QString(), QStringLiteral("BD1"));
        // Let out while the group owed nothing (as the leave writes it), W2 worn by KD9 since.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET isLC = 'y', isCheckOut = 'y' WHERE vouCode = 'KD2'"));
        // KD9 is outside the group but wears the same wristband as the departed KD2. Matching by
        // wristband alone, or by group alone, would wrongly offer W2.
        f->bill(QStringLiteral("KD9"), QStringLiteral("W2"));
        QStringList offered;
        ModalScript modals;
        modals.then([&offered](QDialog &d) {
            auto &x = dynamic_cast<TSY_XuPaiDlg &>(d);
            for (int i = 0; i < x.qryOpenOrder->rowCount(); ++i)
                offered << x.qryOpenOrder->row(i).text(QStringLiteral("ShouPaiCode"));
            // The script only reads the list and then cancels; what is offered is the point here,
            // so no checkout is expected or checked.
            return int(QDialog::Rejected);
        });
        auto dlg = open(QStringLiteral("KD1"), QStringLiteral("BD1"));
        pay(*dlg, QStringLiteral("Cash"), QStringLiteral("100"));
        dlg->btnOKClick();
        QCOMPARE(modals.shown(), 1);
        QCOMPARE(offered, (QStringList{QStringLiteral("W1"), QStringLiteral("W3")}));
        // W2 must still belong to its new guest: status unchanged and KD9 its only open bill.
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W2'")), QStringLiteral("ZY"));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE ShouPaiCode = 'W2' AND isCheckOut = 'n'")), 1);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below it; otherwise the meta-object code is not built and linking fails.
ZUR_TEST_MAIN(tst_checkoutok)
#include "tst_checkoutok.moc"

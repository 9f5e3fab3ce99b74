/*
 * Drives the ordering dialog by key presses and direct handler calls, then reads the tables back
 * through SQL to see what was written. A fixture with a signed-in user and bill KD1 is built anew
 * for each data row. Rows a test needs at opening go in before dialog() is called, since opening
 * locks the bill and resets card discounts. Windows opened modally are answered by steps queued in
 * a ModalScript before the action that opens them, and message boxes are caught by a BoxRecorder.
 */
#include "BillingFixture.h"
#include "tests/support/TestMain.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "database/Bills.h"
#include "tests/support/Recorders.h"
#include "workstation/billing/BillingForms.h"
#include "workstation/billing/UntPub_DropDownForm.h"
#include "workstation/billing/UntSY_ItemXDDlg.h"
#include "workstation/shell/Main.h"
#include "workstation/shell/UntDoHelp.h"
#include "workstation/shell/UntPub_Keyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testsupport;
using namespace workstation;
using db::Money;

namespace {

// Answers the on-screen keyboard with a text (a null text: closed with Esc).
ModalScript::Step keyboard(const QString &answer)
{
    // The answer is captured by value because the step runs later, when the window opens. The cast
    // to a reference throws if some other dialog appears, so a wrong window cannot pass for the
    // keyboard.
    return [answer](QDialog &d) {
        auto &k = dynamic_cast<TFrmPub_Keyboard &>(d);
        // Tests for null, not for empty: an empty but non-null string is still accepted as typed
        // text.
        if (answer.isNull())
            return int(QDialog::Rejected);
        k.InputValue = answer;
        return int(QDialog::Accepted);
    };
}

// Answers a pick-list with the row whose first field holds code (a null code: closed).
ModalScript::Step pick(const QString &field, const QString &code)
{
    return [field, code](QDialog &d) {
        auto &p = dynamic_cast<TDoHelp_frm &>(d);
        if (code.isNull())
            return int(QDialog::Rejected);
        // Accepting leaves the list on the located row, which is the choice. A code the list does
        // not hold ends as Rejected, the same as closing it.
        return p.MainSource->locate({field}, {code}) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

} // namespace

// The ordering dialog: opening, adding from the list and by code, and the line edits.
class tst_itemxd : public QObject {
    Q_OBJECT
    std::unique_ptr<OrderingRows<SignedIn>> f;

    // Bill, group and mode are set before show(), because the bill is opened on showing. A refused
    // bill still returns a dialog, with Opened false, so callers that need it open check that
    // first.
    std::unique_ptr<TSY_ItemXDDlg> dialog(const QString &bill = QStringLiteral("KD1"), const QString &group = QString(),
                                          const QString &mode = QString())
    {
        std::unique_ptr<TSY_ItemXDDlg> d(createForm<TSY_ItemXDDlg>());
        d->VouCode = bill;
        d->MergevouCode = group;
        d->Mode = mode;
        d->show();
        // Keys reach the form's preview through the focused widget of the active window.
        if (d->Opened) {
            QApplication::setActiveWindow(d.get());
            // QVERIFY contains a plain return, which does not compile in a function with a result.
            // The void lambda takes that return: a failed wait is recorded, and dialog() still
            // hands back d.
            [&] { QVERIFY(QTest::qWaitForWindowActive(d.get())); }();
        }
        return d;
    }
    // The bill's lines not cancelled, as "item x number".
    QStringList lines(const QString &bill = QStringLiteral("KD1"))
    {
        // Sorted by creation time and then line code, so that lines written within the same second
        // still come in a fixed order.
        QSqlQuery q = f->db().run(QStringLiteral("SELECT ItemCode, number FROM SY_OrderDetail WHERE vouCode = ? AND isCancel = 'n' "
                                                 "ORDER BY CreateDateTime, kvouCode"),
                                  {bill});
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + u'x' + Money::fromVariantOrZero(q.value(1)).toPlain();
        return out;
    }
    void setting(const char *code, const QString &value)
    {
        // Only updates: a code the table lacks leaves the settings as they were.
        f->exec(QStringLiteral("UPDATE Sys_iniSet SET iniValue = ? WHERE iniCode = ?"), {value, QString::fromLatin1(code)});
    }
    // A line on a bill, written as the builder would.
    QString line(const QString &item, const QString &bill = QStringLiteral("KD1")) { return f->line(item, bill); }
    void signInWithoutRights()
    {
        // The role denies both cancelling and giving, so the dialog has to ask for an approval.
        // OpenLogin then replaces the user the fixture signed in.
        f->exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isItemCancel, isItemGive) VALUES ('01', '前台', 'n', 'n')"));
        f->exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        f->dm.OpenLogin(QStringLiteral("0001"));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        f = std::make_unique<OrderingRows<SignedIn>>();
    }
    // Runs after the test function has returned, so its local dialog is destroyed while the
    // database is still there.
    void cleanup() { f.reset(); }

    void quantitiesRoundHalfToEven_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // This row and the next belong together: rounding half up would give 3 and 4, cutting off
        // would give 2 and 3, and only half to even gives 2 and 4.
        QTest::newRow("2.5 gives 2") << "A10" << "2.5" << QStringList{"A10x2"};
        QTest::newRow("3.5 gives 4") << "A10" << "3.5" << QStringList{"A10x4"};
        // With the next row this marks the border: below zero no line is written, while zero
        // itself still makes one.
        QTest::newRow("-1 adds nothing") << "A10" << "-1" << QStringList{};
        QTest::newRow("0 adds a line of 0") << "A10" << "0" << QStringList{"A10x0"};
        // The typed 7 is ignored for a timed item, whose line starts with quantity 1.
        QTest::newRow("a timed item is 1") << "T" << "7" << QStringList{"Tx1"};
    }
    void quantitiesRoundHalfToEven()
    {
        QFETCH(QString, item);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        BoxRecorder boxes;
        auto d = dialog();
        QVERIFY(d->Opened);
        // The list's current row decides what Enter in the quantity box adds, so it is set first.
        QVERIFY(d->qryItem->locate({QStringLiteral("ItemCode")}, {item}));
        d->edtNumber->setText(typed);
        d->edtNumber->setFocus();
        QTest::keyClick(d->edtNumber, Qt::Key_Return);
        QCOMPARE(lines(), expected);
        QCOMPARE(boxes.count(), 0);
        // The dialog's own list must agree with the table: no row after -1, one row in the other
        // cases.
        QCOMPARE(d->qryLine->rowCount(), expected.size());
    }

    void openingLocksResetsDiscountsAndNamesTheBill()
    {
        // The checkout's own reset: a card's member price goes back to the list price, or to
        // the special price in force when the line was ordered (A10, 18 all day).
        f->exec(QStringLiteral("UPDATE Sp_ItemDetail SET isDiscount = 'y'"));
        f->exec(QStringLiteral("UPDATE Sp_ItemDetail SET isSpecialPrice = 'y' WHERE ItemCode = 'A10'"));
        // The two windows meet at noon and the second ends at midnight, so the special price holds
        // whatever the clock says. All eight prices are 18, so it does not matter which of them
        // applies.
        for (const char *window : {"'00:00', '12:00'", "'12:00', '00:00'"})
            f->exec(QStringLiteral("INSERT INTO Sp_SpecialPrice (ItemCode, StartTime, EndTime, Price1, Price2, Price3, Price4, Price5, "
                                   "Price6, Price7, Price8, isStop) VALUES ('A10', %1, 18, 18, 18, 18, 18, 18, 18, 18, 'n')")
                        .arg(QLatin1String(window)));
        // Four lines that differ in their DiscountMemo. Those marked as card discount or member
        // price are reset; the one repriced by hand and the one without a memo keep their prices.
        const QString member = line(QStringLiteral("A1")), byHand = line(QStringLiteral("A1")), noMemo = line(QStringLiteral("A1"));
        const QString special = line(QStringLiteral("A10"));
        // A consistent discounted line: 15 x 0.75 = 11.25. After the reset the price is 20 and the
        // total 20, so price, discount and total all have to be put back.
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET price = 15, Discount = 0.75, MoneyTotal = 11.25, DiscountMemo = '卡折扣' WHERE kvouCode = ?"), {member});
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET price = 16, MoneyTotal = 16, DiscountMemo = '会员价' WHERE kvouCode = ?"), {special});
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET price = 12, DiscountMemo = '手改单价' WHERE kvouCode = ?"), {byHand});
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET price = 13 WHERE kvouCode = ?"), {noMemo});
        auto d = dialog();
        QVERIFY(d->Opened);
        QCOMPARE(d->windowTitle(), QStringLiteral("项目下单 - 开单单号：KD1"));
        QCOMPARE(f->text(QStringLiteral("SELECT isLock FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("y"));
        // Joins three values into one text; the checks on its start need only the price and do not
        // depend on how many decimals SQL prints.
        const auto price = [&](const QString &l) { return f->text(QStringLiteral("SELECT price || '/' || Discount || '/' || MoneyTotal FROM SY_OrderDetail WHERE kvouCode = ?"), {l}); };
        QVERIFY(price(member).startsWith(u"20"));
        QCOMPARE(Money::fromVariantOrZero(f->db().scalar(QStringLiteral("SELECT MoneyTotal FROM SY_OrderDetail WHERE kvouCode = ?"), {member})),
                 Money::fromWhole(20));
        QVERIFY(price(byHand).startsWith(u"12"));
        QVERIFY(price(noMemo).startsWith(u"13"));
        // Item A10 must come to 18, the special price, and not stay at the member price of 16.
        QCOMPARE(Money::fromVariantOrZero(f->db().scalar(QStringLiteral("SELECT price FROM SY_OrderDetail WHERE kvouCode = ?"), {special})),
                 Money::fromWhole(18));
    }

    void aBillLockedByAnotherDeskIsNotOpened()
    {
        BoxRecorder boxes;
        // The lock carries another machine's name; a lock alone would not say whose it is.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'y', LockMC_NM = 'other-desk' WHERE vouCode = 'KD1'"));
        auto d = dialog();
        // With Opened false, dialog() has skipped the wait for an active window, so no keys may be
        // sent to this one.
        QVERIFY(!d->Opened);
        QCOMPARE(boxes.lastText(), db::bills::lockedMessage());
    }

    void addingByCode()
    {
        BoxRecorder boxes;
        // The last two arguments are pieces of SQL, extra columns and their values, hence the
        // leading commas.
        f->item(QStringLiteral("B"), QStringLiteral(", isBinding"), QStringLiteral(", 'y'"));
        f->exec(QStringLiteral("INSERT INTO Sp_ItemBinding (ItemCode, BindItemCode, Number, isStop) VALUES ('B', 'A10', 1, 'n')"));
        auto d = dialog();
        // One item: its line and its companion, the box cleared.
        d->edtItemCode->setText(QStringLiteral("b"));
        // The code is typed in lower case and still finds item B. The binding row brings in one
        // A10 as a second line.
        QTest::keyClick(d->edtItemCode, Qt::Key_Return);
        QCOMPARE(lines(), (QStringList{"Bx1", "A10x1"}));
        QVERIFY(d->edtItemCode->text().isEmpty());
        // A code that starts another's opens the drop-down list, no line.
        d->edtItemCode->setText(QStringLiteral("A1"));
        QTest::keyClick(d->edtItemCode, Qt::Key_Return);
        // The list is a child of the dialog and not a modal window, so it is found by object name
        // and needs no script step.
        auto *list = d->findChild<TPub_DropDownForm *>(QStringLiteral("Pub_DropDownForm"));
        QVERIFY(list);
        // Both A1 and A10 start with the typed text. A1 is also a full code, yet it is not added
        // outright while another code begins with it.
        QCOMPARE(list->SourceQuery->rowCount(), 2);
        QCOMPARE(lines().size(), 2);
        // The chosen code in the box; a further Enter adds it.
        QVERIFY(list->SourceQuery->locate({QStringLiteral("ItemCode")}, {QStringLiteral("A1")}));
        // Choosing from the list only fills the box; no line is written until the next Enter.
        list->btnOKClick();
        QCOMPARE(d->edtItemCode->text(), QStringLiteral("A1"));
        // The same text opened the list a moment ago. Once it has been chosen there, Enter takes
        // it as the exact code.
        QTest::keyClick(d->edtItemCode, Qt::Key_Return);
        QCOMPARE(lines(), (QStringList{"Bx1", "A10x1", "A1x1"}));
        // Nothing found: the text stays, selected.
        d->edtItemCode->setText(QStringLiteral("zz"));
        QTest::keyClick(d->edtItemCode, Qt::Key_Return);
        // The selection covers the whole text, so the next typed character replaces it. No message
        // box is shown for an unknown code.
        QCOMPARE(d->edtItemCode->selectedText(), QStringLiteral("zz"));
        QCOMPARE(boxes.count(), 0);
    }

    void cancellingALine_data()
    {
        QTest::addColumn<bool>("rights");
        QTest::addColumn<QString>("approver");   // null: approval cancelled
        QTest::addColumn<QString>("reasonSetting");
        QTest::addColumn<QString>("reason");     // null: list closed
        QTest::addColumn<QString>("cancelUser"); // null: the line stays
        QTest::newRow("own right, no reason asked") << true << QString() << "0" << QString() << "admin";
        QTest::newRow("supervisor approves") << false << "boss" << "0" << QString() << "boss";
        // A refused approval is the one case here that keeps the line. Closing the reason list
        // does not: the line is cancelled with no reason stored, as the last row expects.
        QTest::newRow("approval cancelled") << false << QString() << "0" << QString() << QString();
        QTest::newRow("reason chosen") << true << QString() << "1" << "R2" << "admin";
        QTest::newRow("reason list closed") << true << QString() << "1" << QString() << "admin";
    }
    void cancellingALine()
    {
        QFETCH(bool, rights);
        QFETCH(QString, approver);
        QFETCH(QString, reasonSetting);
        QFETCH(QString, reason);
        QFETCH(QString, cancelUser);
        BoxRecorder boxes;
        ModalScript script;
        f->venues();
        f->exec(QStringLiteral("INSERT INTO Sp_Reason (ReasonCode, ReasonName, ReasonType, OrderID) VALUES ('R1', '点错', '1', 1), ('R2', '退菜', '2', 2)"));
        // The rows set this to 1 to have a reason asked for and to 0 to go without.
        setting("100100", reasonSetting);
        const QString l = line(QStringLiteral("A1"));
        // Line and venue are tied both ways: the line names V3, and V3 names bill KD1. Cancelling
        // the line must then undo the venue's side as well.
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET ChangDiCode = 'V3' WHERE kvouCode = ?"), {l});
        f->exec(QStringLiteral("UPDATE Bas_ChangDi SET vouCode = 'KD1' WHERE ChangDiCode = 'V3'"));
        // The sign-in changes before the dialog is created, so the dialog works with the
        // restricted role from the start.
        if (!rights)
            signInWithoutRights();
        auto d = dialog();
        // Steps are queued just for the windows a row expects; any other window counts as
        // unscripted and fails the check below.
        if (!rights)
            script.then([approver](QDialog &a) {
                auto &s = dynamic_cast<TFrmPub_shEnter &>(a);
                // The approver's name ends up in the line's CancelUser, in place of the signed-in
                // user's.
                s.CheckedUser = approver;
                return approver.isNull() ? int(QDialog::Rejected) : int(QDialog::Accepted);
            });
        if (reasonSetting == u"1")
            script.then(pick(QStringLiteral("ReasonCode"), reason));
        // The key goes to the item code box but acts on the selected line, as the form sees keys
        // before the focused widget does.
        QTest::keyClick(d->edtItemCode, Qt::Key_F4);
        QCOMPARE(script.unscripted(), 0);
        // In SQL a NULL joined to a text makes the whole text NULL, so the two optional columns
        // are turned into empty strings first.
        const QString cancelled = f->text(QStringLiteral("SELECT isCancel || '|' || COALESCE(CancelUser, '') || '|' || COALESCE(CancelReasonCode, '') "
                                                         "FROM SY_OrderDetail WHERE kvouCode = ?"),
                                          {l});
        if (cancelUser.isNull()) {
            // Nothing was written: the flag is still n, and user and reason are empty.
            QCOMPARE(cancelled, QStringLiteral("n||"));
            QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChangDi WHERE ChangDiCode = 'V3'")), QStringLiteral("ZY"));
        } else {
            // For a chosen reason this reads "y|admin|R2"; with the list closed it is "y|admin|",
            // the line still being cancelled.
            QCOMPARE(cancelled, QStringLiteral("y|%1|%2").arg(cancelUser, reason.isNull() ? QString() : reason));
            // The status is KX with nothing after it: the venue is free and no longer names the
            // bill.
            QCOMPARE(f->text(QStringLiteral("SELECT Status || COALESCE(vouCode, '') FROM Bas_ChangDi WHERE ChangDiCode = 'V3'")), QStringLiteral("KX"));
            QCOMPARE(d->qryLine->rowCount(), 0);
        }
    }

    // The bill is settled at another desk (after the board's unlock) or its member swipes out
    // while the dialog is open: the dialog's next line is refused with the reason, nothing written.
    void aBillClosedMeanwhileTakesNoLine_data()
    {
        // Holds a piece of an UPDATE's SET clause, not a value; the test puts it into the
        // statement as it stands.
        QTest::addColumn<QString>("closing");
        QTest::newRow("settled") << QStringLiteral("isCheckOut = 'y'");
        QTest::newRow("let out") << QStringLiteral("isCheckOut = 'y', isLC = 'y'");
    }
    void aBillClosedMeanwhileTakesNoLine()
    {
        QFETCH(QString, closing);
        BoxRecorder boxes;
        auto d = dialog();
        QVERIFY(d->Opened);
        // Comes after opening, when the dialog has already accepted the bill. The refusal must
        // therefore come from a check made as the line is added.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET %1 WHERE vouCode = 'KD1'").arg(closing));
        d->edtItemCode->setText(QStringLiteral("A10"));
        QTest::keyClick(d->edtItemCode, Qt::Key_Return);
        QCOMPARE(boxes.lastText(), db::bills::closedMessage());
        QCOMPARE(lines(), QStringList());
    }

    void aSettledLineTakesOnlyARemark_data()
    {
        // Holds the first part of a handler's name; the test appends "Click" and calls it by that
        // name.
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "btnDelete";
        QTest::newRow("give") << "btnGive";
        QTest::newRow("reprice") << "btnEditPrice";
        QTest::newRow("requantify") << "btnEditNumber";
    }
    void aSettledLineTakesOnlyARemark()
    {
        QFETCH(QString, button);
        BoxRecorder boxes;
        ModalScript script;
        const QString l = line(QStringLiteral("A1"));
        // The line is settled, not the bill, so the dialog still opens normally.
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET isCheckOut = 'y' WHERE kvouCode = ?"), {l});
        auto d = dialog();
        // Cancel flag, gift flag, price and quantity cover what the four buttons could change, so
        // one comparison serves every row.
        const QString before = f->text(QStringLiteral("SELECT isCancel || isGive || price || '/' || number FROM SY_OrderDetail WHERE kvouCode = ?"), {l});
        // Found by name at run time, so the handler must be known to Qt's meta-object system.
        // Calling it directly also works when the button is disabled.
        QMetaObject::invokeMethod(d.get(), (button + QStringLiteral("Click")).toLatin1().constData());
        QCOMPARE(boxes.lastText(), QStringLiteral("此单已结账,不允许减单,请用负值加单冲账!"));
        // The refusal comes before any keyboard or list is shown, so the desk is not asked for a
        // value that cannot be used.
        QCOMPARE(script.shown(), 0);
        QCOMPARE(f->text(QStringLiteral("SELECT isCancel || isGive || price || '/' || number FROM SY_OrderDetail WHERE kvouCode = ?"), {l}), before);
        // The remark is the exception: the same settled line still takes one.
        script.then(keyboard(QStringLiteral("少冰")));
        d->btnMemoClick();
        QCOMPARE(f->text(QStringLiteral("SELECT Memo FROM SY_OrderDetail WHERE kvouCode = ?"), {l}), QStringLiteral("少冰"));
    }

    void priceQuantityGiftAndRemark()
    {
        BoxRecorder boxes;
        ModalScript script;
        const QString l = line(QStringLiteral("A1"));
        auto d = dialog();
        // A fresh line can be repriced and given, but has no gift to withdraw; the timing panel
        // stays hidden for an item that is not timed.
        QVERIFY(d->btnEditPrice->isEnabled());
        QVERIFY(d->btnGive->isEnabled());
        QVERIFY(!d->btnCancelGive->isEnabled());
        QVERIFY(!d->pnlTiming->isVisibleTo(d.get()));
        // A negative price is refused; 12.5 is taken and logged.
        script.then(keyboard(QStringLiteral("-1")));
        d->btnEditPriceClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("项目单价不能小于0!"));
        script.then(keyboard(QStringLiteral("12.50")));
        d->btnEditPriceClick();
        // The typed 12.50 is stored without its last zero. The line's memo puts both prices in
        // brackets, whereas the log text below brackets only the old one.
        QCOMPARE(f->text(QStringLiteral("SELECT DiscountMemo || '|' || editPriceMemo FROM SY_OrderDetail WHERE kvouCode = ?"), {l}),
                 QStringLiteral("手改单价|修改单价：[20]->[12.5]"));
        QCOMPARE(f->text(QStringLiteral("SELECT DO_TH || MA_NM || MEMO FROM SYS_LOG WHERE MA_NM = '修改单价'")),
                 QStringLiteral("6修改单价单号[KD1]项目编码[A1]修改单价[20]->12.5"));
        // A negative quantity is taken (the correction line), MoneyTotal follows.
        script.then(keyboard(QStringLiteral("-2")));
        // The line now costs 12.5, so the new total is 12.5 x -2 = -25. A total worked out from
        // the list price of 20 would be -40.
        d->btnEditNumberClick();
        QCOMPARE(Money::fromVariantOrZero(f->db().scalar(QStringLiteral("SELECT MoneyTotal FROM SY_OrderDetail WHERE kvouCode = ?"), {l})),
                 Money::fromWhole(-25));
        QCOMPARE(f->text(QStringLiteral("SELECT MEMO FROM SYS_LOG WHERE MA_NM = '修改数量'")), QStringLiteral("单号[KD1]项目编码[A1]修改数量[1]->-2"));
        // Not a number: nothing changes.
        script.then(keyboard(QStringLiteral("abc")));
        // The keyboard is accepted, not closed, so it is the text itself that gets turned down;
        // the quantity stays at -2.
        d->btnEditNumberClick();
        QCOMPARE(lines(), QStringList{"A1x-2"});
        // Give and withdraw.
        d->btnGiveClick();
        // The first four characters are the flag and the quantity, "y|-2". Cutting there leaves
        // out any decimals and the user's name. The gift covers the line's quantity even when it
        // is negative.
        QCOMPARE(f->text(QStringLiteral("SELECT isGive || '|' || GiveNum || '|' || GiveUser FROM SY_OrderDetail WHERE kvouCode = ?"), {l}).left(4),
                 QStringLiteral("y|-2"));
        QVERIFY(d->btnCancelGive->isEnabled());
        QVERIFY(!d->btnEditPrice->isEnabled());
        // The handler is called directly, whatever the button's state, so its own check has to
        // refuse the second gift.
        d->btnGiveClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("项目[A1]已经赠送!"));
        d->btnCancelGiveClick();
        QCOMPARE(f->text(QStringLiteral("SELECT isGive FROM SY_OrderDetail WHERE kvouCode = ?"), {l}), QStringLiteral("n"));
        // A remark keyboard closed leaves the remark.
        script.then(keyboard(QStringLiteral("加冰")));
        d->btnMemoClick();
        // The null text closes the keyboard, which differs from entering an empty remark: the one
        // stored before must survive.
        script.then(keyboard(QString()));
        d->btnMemoClick();
        QCOMPARE(f->text(QStringLiteral("SELECT Memo FROM SY_OrderDetail WHERE kvouCode = ?"), {l}), QStringLiteral("加冰"));
        QCOMPARE(script.unscripted(), 0);
    }

    void aPartnerIsTakenByOneDeskOnly()
    {
        // A second bill, so that two desks can ask for the same partner.
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType) VALUES ('KD2', 'SP')"));
        f->exec(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isPeiL, plStatus) VALUES ('P1', '李四', 'y', 'KX')"));
        f->item(QStringLiteral("PL"), QStringLiteral(", isPeiL"), QStringLiteral(", 'y'"));
        // Both lines are read before either takes the partner. The second call thus works from a
        // copy made while he was free and must look at his present state to refuse.
        const auto first = db::itemxd::readLine(f->db(), line(QStringLiteral("PL")));
        const auto second = db::itemxd::readLine(f->db(), line(QStringLiteral("PL"), QStringLiteral("KD2")));
        QVERIFY(db::itemxd::setPartner(f->db(), *first, QStringLiteral("P1")));
        QVERIFY(!db::itemxd::setPartner(f->db(), *second, QStringLiteral("P1")));
        // He is marked ZY on KD1, the bill that came first.
        QCOMPARE(f->text(QStringLiteral("SELECT plStatus || vouCode FROM HR_Personnel WHERE pnl = 'P1'")), QStringLiteral("ZYKD1"));
        // A count of one shows that the refused call left no trace on its own line.
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OrderDetail WHERE PeiLPnl = 'P1'")), 1);
        // Through the dialog: taking him off frees him.
        auto d = dialog();
        // The button works on the selected line, so the line that has the partner is selected
        // first.
        QVERIFY(d->qryLine->locate({QStringLiteral("kvouCode")}, {first->lineCode}));
        QVERIFY(d->btnCancelPeiL->isEnabled());
        d->btnCancelPeiLClick();
        // Status KX and an empty bill: he can be taken again, and the count below shows that the
        // line has let go of him too.
        QCOMPARE(f->text(QStringLiteral("SELECT plStatus || COALESCE(vouCode, '') FROM HR_Personnel WHERE pnl = 'P1'")), QStringLiteral("KX"));
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OrderDetail WHERE PeiLPnl = 'P1'")), 0);
    }

    void inAGroupTheSelectedBandTakesTheLines()
    {
        BoxRecorder boxes;
        // KD1 is both the main bill and the older by a minute, which goes with its place in row 0
        // of the band list.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = 'BD1', isMainVouCode = 'y', ShouPaiCode = 'S1', CreateDateTime = '2026-01-05 10:00:00' WHERE vouCode = 'KD1'"));
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, MergevouCode, isMainVouCode, ShouPaiCode, CreateDateTime) "
                               "VALUES ('KD2', 'SP', 'BD1', 'n', 'S2', '2026-01-05 10:01:00')"));
        const QString other = line(QStringLiteral("A1"), QStringLiteral("KD2"));
        auto d = dialog(QStringLiteral("KD1"), QStringLiteral("BD1"));
        QCOMPARE(d->qryBand->rowCount(), 2);
        QCOMPARE(d->qryBand->current().text(QStringLiteral("vouCode")), QStringLiteral("KD1"));
        // Row 0 holds the main bill, whose text is drawn in red.
        QCOMPARE(d->grdBand->rowTextColour(0), QColor(Qt::red));
        // Changing the band reloads the line list: KD1 has no lines, so the one row now shown is
        // KD2's.
        QVERIFY(d->qryBand->setCurrentRow(1));
        QCOMPARE(d->qryLine->rowCount(), 1);
        d->btnDeleteClick();
        QCOMPARE(f->text(QStringLiteral("SELECT isCancel FROM SY_OrderDetail WHERE kvouCode = ?"), {other}), QStringLiteral("y"));
        // The list shows VouCode's lines, the band stays on the other bill, the next line goes there.
        QCOMPARE(d->qryBand->current().text(QStringLiteral("vouCode")), QStringLiteral("KD2"));
        QVERIFY(d->qryItem->locate({QStringLiteral("ItemCode")}, {QStringLiteral("A10")}));
        d->btnAddClick();
        // The cancelled A1 is left out by lines(), so the new A10 stands alone.
        QCOMPARE(lines(QStringLiteral("KD2")), QStringList{"A10x1"});
        // The dialog was opened for KD1, yet the line did not go there: the selected band decides,
        // not VouCode.
        QCOMPARE(lines(QStringLiteral("KD1")), QStringList{});
    }

    void anUnpaidCounterSaleIsDeleted()
    {
        BoxRecorder boxes;
        ModalScript script;
        // The main window opens the dialog by its registered name, so registration has to come
        // before the menu click.
        registerBillingForms();
        QString bill;
        // Capturing by reference works because the dialog runs modally inside QuickMenuClick,
        // while these locals are still alive.
        script.then([&](QDialog &dlg) {
            auto &d = dynamic_cast<TSY_ItemXDDlg &>(dlg);
            bill = d.VouCode;
            // A counter sale belongs to no group, so the band list must be hidden.
            if (!d.Opened || !d.grdBand->isHidden())
                return int(QDialog::Rejected);
            d.qryItem->locate({QStringLiteral("ItemCode")}, {QStringLiteral("A10")});
            d.btnAddClick();
            // Leaving with Rejected after adding a line is what makes this an unpaid sale with
            // something to delete.
            return int(QDialog::Rejected);
        });
        TMain_frm w;
        w.QuickMenuClick(QStringLiteral("超市销售"));
        // Checked before the counts: with no bill made the code would be empty, and both counts
        // would be zero without anything having been deleted.
        QVERIFY(bill.startsWith(u"CS"));
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder WHERE vouCode = ?"), {bill}), 0);
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OrderDetail WHERE vouCode = ?"), {bill}), 0);
    }

    void checkoutAsksOnAnEmptyBill()
    {
        BoxRecorder boxes;
        ModalScript script;
        registerBillingForms();
        auto d = dialog();
        d->btnCheckOutClick(); // answered No
        QCOMPARE(boxes.lastText(), QStringLiteral("您还没有下单,确认要结账吗?)"));
        // Answering No stops before the checkout window opens, and the ordering dialog stays on
        // screen.
        QCOMPARE(script.shown(), 0);
        QVERIFY(d->isVisible());
        QString shownFor;
        // The bill is read as a property by name, so the test does not need the checkout window's
        // class.
        script.then([&](QDialog &c) { shownFor = c.property("VouCode").toString(); return int(QDialog::Accepted); });
        boxes.answer(true);
        d->btnCheckOutClick();
        QCOMPARE(shownFor, QStringLiteral("KD1"));
        // Accepting the checkout also closes the ordering dialog as accepted, so its caller can
        // tell a settled bill from one merely left.
        QCOMPARE(d->result(), int(QDialog::Accepted));
    }
};

ZUR_TEST_MAIN(tst_itemxd)
#include "tst_itemxd.moc"

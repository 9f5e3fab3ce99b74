/*
 * Runs the checkout dialog over bill KD1 in a database built anew for each test. The fixture
 * supplies items, a card type and cards in several states; a test changes rows by SQL, opens the
 * dialog and then compares its labels and payment rows with what stands in the tables. The dialog
 * writes discounts and locks to the bill while it is open, so many tests look at the database
 * twice: once while it is shown and again after it is closed. Row changes have to come before
 * open(), because the dialog loads the bill when it is shown.
 */
#include "BillingFixture.h"
#include "tests/support/TestMain.h"

#include "database/Bills.h"
#include "devices/PosLed.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/Recorders.h"
#include "common/IniFile.h"
#include "common/PubDM.h"
#include "workstation/billing/UntSY_ItemJZDlg.h"
#include "workstation/shell/UntPub_Keyboard.h"

#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>

using namespace testsupport;
using namespace workstation;
using db::Money;

namespace {

// A desk with card type VIP (rate 0.8; item type 02 at 0.5; item D2 at member price 30) and
// its cards, and bill KD1 with a discountable line of 100 and a plain one of 20.
struct CheckoutFixture : BillingFixture {
    // Sets up items that differ in what may reduce them: D1 takes the card's general rate, D2 has
    // both a type rate and a member price, and P1 is not discountable at all.
    CheckoutFixture()
    {
        exec(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop) VALUES ('02', '球类', 'n')"));
        item(QStringLiteral("D1"), QStringLiteral(", isDiscount"), QStringLiteral(", 'y'"));
        exec(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, isStop, isDiscount) "
                            "VALUES ('02', 'D2', '球', '01', 50, 'n', 'y')"));
        item(QStringLiteral("P1"));
        exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, DiscountRate, isItemTypeDiscount, isItemPrice) "
                            "VALUES ('VIP', '贵宾卡', 0.8, 'y', 'y')"));
        exec(QStringLiteral("INSERT INTO HY_CardTypeItemTypeDiscount (CardTypeCode, ItemTypeCode, DiscountRate) VALUES ('VIP', '02', 0.5)"));
        exec(QStringLiteral("INSERT INTO HY_CardTypeItemSalePrice (CardTypeCode, ItemCode, Price) VALUES ('VIP', 'D2', 30)"));
        // The members stand in another order than the SQL columns: the end date comes before the
        // balance here, while the insert binds the balance first.
        struct Card { const char *code, *chip, *status, *end, *balance; };
        // C2, C3 and C5 differ from C1 in status, and CX has a good status but a past end date, so
        // each refusal has a single cause.
        const Card cards[] = {{"C1", "CHIP1", "1", "2999-12-31", "500"}, {"C2", "CHIP2", "2", "2999-12-31", "0"},
                              {"C3", "CHIP3", "3", "2999-12-31", "0"},   {"C5", "CHIP5", "5", "2999-12-31", "0"},
                              {"CX", "CHIPX", "1", "2000-01-01", "0"},   {"C0", "CHIP0", "1", "2999-12-31", "0"}};
        for (const Card &c : cards)
            exec(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, CardYuE, "
                                "CardEndDate) VALUES (?, ?, '1', 'VIP', ?, '张三', ?, ?)"),
                 {QLatin1String(c.code), QLatin1String(c.chip), QLatin1String(c.status), QLatin1String(c.balance), QLatin1String(c.end)});
        // XD1 and XD2 make the bill's 120: 100 that a card can reduce and 20 that it cannot.
        line(QStringLiteral("XD1"), QStringLiteral("KD1"), QStringLiteral("D1"), "100");
        line(QStringLiteral("XD2"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
    }
    // Adds an undiscounted line: list price and price are the same and the rate is 1.
    void line(const QString &code, const QString &bill, const QString &item, const char *price, const char *number = "1")
    {
        // The total is worked out here as price times number, so "50" with the default "1" stores
        // 50. Both texts must be valid amounts, since the parse results are dereferenced
        // unchecked.
        exec(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, UnitCode, number, ItemPrice, price, Discount, "
                            "MoneyTotal, CreateDateTime) VALUES (?, ?, ?, '01', ?, ?, ?, 1, ?, '2026-01-05 18:00:00')"),
             {code, bill, item, QLatin1String(number), QLatin1String(price), QLatin1String(price),
              QVariant::fromValue(Money::parse(QLatin1String(price))->times(*Money::parse(QLatin1String(number))))});
    }
    // Puts price, rate, memo and total into one text, so a single comparison covers the whole
    // discount state. An untouched line reads "100.00|1.00||100.00", the two bars in a row being
    // the empty memo.
    QString lineState(const QString &code)
    {
        QSqlQuery q = db().run(QStringLiteral("SELECT price, Discount, DiscountMemo, MoneyTotal FROM SY_OrderDetail WHERE kvouCode = ?"), {code});
        // A missing line gives an empty text, which matches none of the expected states and so
        // fails the comparison.
        if (!q.next())
            return QString();
        return QStringList{db::value::money(q.value(0)).toDisplay(), db::value::money(q.value(1)).toDisplay(), db::value::text(q.value(2)),
                           db::value::money(q.value(3)).toDisplay()}
            .join(QLatin1Char('|'));
    }
};

} // namespace

// The checkout dialog over a real bill: loading and the figures it shows, the member card and
// its discounts, what a close without a save undoes, the lock of the group and the customer
// display.
class tst_checkoutdialog : public QObject {
    Q_OBJECT
    std::unique_ptr<CheckoutFixture> f;

    // Shows the dialog without running it modally, so the test goes on while it is open. Bill and
    // group are set before show(), which loads them. The caller ends the dialog with reject() or
    // close(), and that close is often what is being tested.
    std::unique_ptr<TSY_ItemJZDlg> open(const QString &bill, const QString &group = QString())
    {
        auto dlg = std::make_unique<TSY_ItemJZDlg>();
        dlg->ensureCreated();
        dlg->VouCode = bill;
        dlg->MergevouCode = group;
        dlg->show();
        return dlg;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Each test, and each data row, gets its own bill, since the dialog changes lines and locks
    // that the next one would otherwise find.
    void init() { f = std::make_unique<CheckoutFixture>(); }
    void cleanup() { f.reset(); }

    void aBillWithoutCard()
    {
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD1"));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("项目结账 - 开单号：KD1"));
        QCOMPARE(dlg->lblItemMoney->text(), QStringLiteral("120.00"));
        // Only D1 may be discounted, so the discountable part is 100 of the 120.
        QCOMPARE(dlg->lblItemZkMoney->text(), QStringLiteral("100.00"));
        QCOMPARE(dlg->lblYSJE->text(), QStringLiteral("120.00"));
        QVERIFY(dlg->holdsLocks());
        // The lock is a flag on the bill's row, so it is checked in the table as well as through
        // the dialog.
        QCOMPARE(f->text(QStringLiteral("SELECT isLock FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("y"));
        // The default payment is the first row (cash): no card is loaded.
        QCOMPARE(dlg->mtmoreCheck->row(0).text(QStringLiteral("CheckoutTypeCode")), QStringLiteral("Cash"));
        QCOMPARE(dlg->mtmoreCheck->row(0).money(QStringLiteral("CheckoutMoney")), Money::fromWhole(120));
        // Without a card there must be no payment row of type JiCiCard.
        for (int i = 0; i < dlg->mtmoreCheck->rowCount(); ++i)
            QVERIFY(dlg->mtmoreCheck->row(i).text(QStringLiteral("CheckoutTypeCode")) != u"JiCiCard");
        dlg->reject();
        QCOMPARE(f->text(QStringLiteral("SELECT isLock FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("n"));
    }

    // The bill's card: rate 0.8 on the 100 line, the due on the stored-value row.
    void theBillsCardDiscounts()
    {
        // The card is written to the bill before opening: here the dialog finds it by itself and
        // no code is typed.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET CardCode = 'C1', ShouPaiCode = 'S01' WHERE vouCode = 'KD1'"));
        // D2 tests precedence: its type rate of 0.5 would make 25 of the 50, while the member
        // price makes 30.
        f->line(QStringLiteral("XD3"), QStringLiteral("KD1"), QStringLiteral("D2"), "50");
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD1"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("项目结账 - 手牌号：S01"));
        QCOMPARE(dlg->memberCard(), QStringLiteral("C1"));
        QCOMPARE(f->lineState(QStringLiteral("XD1")), QStringLiteral("100.00|0.80|卡折扣|80.00"));
        QCOMPARE(f->lineState(QStringLiteral("XD2")), QStringLiteral("20.00|1.00||20.00"));
        // The member price wins over the item type's rate.
        QCOMPARE(f->lineState(QStringLiteral("XD3")), QStringLiteral("30.00|1.00|会员价|30.00"));
        // 100 x 0.8 = 80, the plain 20 and the member price 30 add up to 130.
        QCOMPARE(dlg->lblYSJE->text(), QStringLiteral("130.00"));
        // The row is asked for and not assumed: with a card loaded, the due goes to the CzCard row
        // and no longer to the first one.
        const int cz = dlg->amounts().currentPayment();
        QCOMPARE(dlg->mtmoreCheck->row(cz).text(QStringLiteral("CheckoutTypeCode")), QStringLiteral("CzCard"));
        QCOMPARE(dlg->mtmoreCheck->row(cz).money(QStringLiteral("CheckoutMoney")), Money::fromWhole(130));
        QCOMPARE(dlg->mtmoreCheck->row(cz).text(QStringLiteral("CardCode")), QStringLiteral("C1"));
        // Closing without a save gives the lines their prices back.
        dlg->reject();
        // Price, rate, memo and total all have to return; for XD3 that includes the price itself,
        // which the member price had replaced by 30.
        QCOMPARE(f->lineState(QStringLiteral("XD1")), QStringLiteral("100.00|1.00||100.00"));
        QCOMPARE(f->lineState(QStringLiteral("XD3")), QStringLiteral("50.00|1.00||50.00"));
    }

    void refusedCards_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // NOPE matches neither a card code nor a chip code. The other rows give card codes, which
        // the unmasked box accepts besides chip codes.
        QTest::newRow("not found") << "NOPE" << "无效的会员卡号[NOPE]!";
        QTest::newRow("frozen") << "C2" << "会员卡号[C2]已冻结,暂不能使用!";
        QTest::newRow("lost") << "C3" << "会员卡号[C3]已挂失,暂不能使用!";
        QTest::newRow("refunded") << "C5" << "会员卡号[C5]已退卡,暂不能使用!";
        QTest::newRow("expired") << "CX" << "会员卡号[CX]已过有效期[2000-01-01],暂不能使用!";
    }
    // A refused card after a discounted one: no card, and no card discount left on the lines.
    void refusedCards()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD1"));
        // A good card comes first, so that there is a discount to take back: 80 + 20 = 100 is due
        // before the refused card is tried.
        dlg->LookupCheckoutMember(QStringLiteral("CHIP1"));
        QCOMPARE(dlg->memberCard(), QStringLiteral("C1"));
        QCOMPARE(dlg->edtCardCode->text(), QStringLiteral("C1"));
        QCOMPARE(dlg->lblYSJE->text(), QStringLiteral("100.00"));
        dlg->LookupCheckoutMember(code);
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(dlg->memberCard(), QString());
        // The earlier member's record must be closed too, or the dialog would go on showing a card
        // that no longer applies.
        QVERIFY(!dlg->qryMember->isActive());
        QCOMPARE(f->lineState(QStringLiteral("XD1")), QStringLiteral("100.00|1.00||100.00"));
        QCOMPARE(dlg->lblYSJE->text(), QStringLiteral("120.00"));
        dlg->reject();
    }

    // With the masked card box, a typed code other than the bill's own card is a chip code.
    void maskedBoxFindsByChipOnly()
    {
        // Changed before the dialog is opened, because the box is already masked when the test
        // first looks at it.
        f->exec(QStringLiteral("UPDATE Sys_iniSet SET iniValue = '1' WHERE iniCode = '200250'"));
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD1"));
        QCOMPARE(dlg->edtCardCode->echoMode(), QLineEdit::Password);
        // C1 is a real card code and works in the unmasked box; here it is refused, and only CHIP1
        // leads to the same card.
        dlg->LookupCheckoutMember(QStringLiteral("C1"));
        QCOMPARE(boxes.lastText(), QStringLiteral("无效的会员卡号[C1]!"));
        dlg->LookupCheckoutMember(QStringLiteral("CHIP1"));
        QCOMPARE(dlg->memberCard(), QStringLiteral("C1"));
        dlg->reject();
    }

    // Card deductions not paid are cleared by any close without a save, the close box too.
    void deductionsClearedOnClose()
    {
        // XD2 stands for an open deduction: one use taken from a card and nothing left to pay.
        // XD1, marked as checked out in the next statement, stands for a finished one that must be
        // left alone.
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET JiCiNumber = 1, MoneyTotal = 0 WHERE kvouCode = 'XD2'"));
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET ShiDuanNumber = 1, isCheckOut = 'y' WHERE kvouCode = 'XD1'"));
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD1"));
        // The deduction is shown at the line's price of 20, although its MoneyTotal is 0.
        QCOMPARE(dlg->edtJiCiDiKouMoney->text(), QStringLiteral("20.00"));
        QCOMPARE(dlg->lblItemMoney->text(), QStringLiteral("20.00"));  // the settled line is not charged again
        // Uses close() where the other tests use reject(), to take the way of the window's close
        // box.
        dlg->close();
        // The open line loses its deduction and owes its 20 again, while the settled XD1 keeps its
        // count.
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OrderDetail WHERE kvouCode = 'XD2' AND JiCiNumber = 0 AND MoneyTotal = 20")), 1);
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OrderDetail WHERE kvouCode = 'XD1' AND ShiDuanNumber = 1")), 1);
    }

    // A second desk holding a bill of the group: the checkout from a sub wristband is refused.
    void aGroupLockedElsewhere()
    {
        // KD1 is the main bill of the group with wristband S01; KD2, added next, is the sub bill
        // from which the checkout is started.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = 'HB1', isMainVouCode = 'y', ShouPaiCode = 'S01', "
                               "SubShouPaiCode = 'S02' WHERE vouCode = 'KD1'"));
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, MergevouCode, isMainVouCode, ShouPaiCode) "
                               "VALUES ('KD2', 'SP', 'HB1', 'n', 'S02')"));
        {
            // A connection of its own plays the second desk. It is gone at the end of the block,
            // but the lock stays, as it is kept in the bill's row.
            const db::Database other = f->database->connect(QStringLiteral("desk2"));
            QVERIFY(db::bills::lockBill(other, QStringLiteral("KD1"), {QStringLiteral("u2"), QStringLiteral("DESK-B")}));
        }
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD2"), QStringLiteral("HB1"));
        QCOMPARE(boxes.lastText(), db::bills::lockedMessage());
        QVERIFY(!dlg->holdsLocks());
        // Waits in the event loop, since the dialog may close itself only after show() has
        // returned.
        QTRY_VERIFY(!dlg->isVisible());
        QCOMPARE(f->text(QStringLiteral("SELECT LockMC_NM FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("DESK-B"));
        // The group is locked as a whole or not at all: KD2 was free, yet it must not stay locked
        // when KD1 could not be had.
        QCOMPARE(f->text(QStringLiteral("SELECT isLock FROM SY_OpenOrder WHERE vouCode = 'KD2'")), QStringLiteral("n"));
        // Free again: the whole group is locked and shown from its main bill.
        db::bills::forceUnlock(f->db(), QStringLiteral("KD1"));
        auto again = open(QStringLiteral("KD2"), QStringLiteral("HB1"));
        // Opened from KD2, the title still names S01 first, because the main bill leads.
        QCOMPARE(again->windowTitle(), QStringLiteral("项目结账 - 手牌号：S01 子单手牌号：S02"));
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder WHERE MergevouCode = 'HB1' AND isLock = 'y'")), 2);
        again->reject();
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder WHERE MergevouCode = 'HB1' AND isLock = 'y'")), 0);
    }

    // The manual price and discount of the current line, with the log rows; a rate above 1
    // is refused and changes nothing.
    void manualPriceAndDiscount()
    {
        // Lets the price of D1 be changed by hand; P1 is left without this mark for the refusal
        // further down.
        f->exec(QStringLiteral("UPDATE Sp_ItemDetail SET isEditPrice = 'y' WHERE ItemCode = 'D1'"));
        BoxRecorder boxes;
        ModalScript script;
        // Makes a script step that types into the on-screen keyboard and presses OK. The cast to a
        // reference throws if another dialog is open, so a wrong order shows up at once.
        const auto type = [](const char *text) {
            return [text](QDialog &d) {
                auto &k = dynamic_cast<TFrmPub_Keyboard &>(d);
                k.edtInput->setText(QLatin1String(text));
                k.btnOK->click();
                return k.result();
            };
        };
        auto dlg = open(QStringLiteral("KD1"));
        QCOMPARE(dlg->qryOrderDetail->current().text(QStringLiteral("kvouCode")), QStringLiteral("XD1"));
        // Queued before the click, because the keyboard opens inside the handler and would
        // otherwise find no answer.
        script.then(type("88"));
        dlg->btnXGDJClick();
        QCOMPARE(f->lineState(QStringLiteral("XD1")), QStringLiteral("88.00|1.00|手改单价|88.00"));
        // The change is recorded twice, as a memo on the line and as a row in the log, each with
        // the old and the new price.
        QCOMPARE(f->text(QStringLiteral("SELECT editPriceMemo FROM SY_OrderDetail WHERE kvouCode = 'XD1'")), QStringLiteral("修改单价：[100]->[88]"));
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '修改单价' AND DO_TH = '6' AND Memo = '单号[KD1]项目编码[D1]修改单价[100]->88'")), 1);
        // 88 + 20 = 108: the due follows the edit without a further call.
        QCOMPARE(dlg->lblYSJE->text(), QStringLiteral("108.00"));
        script.then(type("2"));
        dlg->btnXMZKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("折扣率不能小于0或大于1!"));
        QCOMPARE(f->lineState(QStringLiteral("XD1")), QStringLiteral("88.00|1.00|手改单价|88.00"));
        script.then(type("0.5"));
        dlg->btnXMZKClick();
        // The rate applies to the edited price, 88 x 0.5 = 44, and the memo now names the discount
        // in place of the price; with the plain 20 the due is 64.
        QCOMPARE(f->lineState(QStringLiteral("XD1")), QStringLiteral("88.00|0.50|手改折扣|44.00"));
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '修改折扣率' AND DO_TH = '6' AND Memo = '单号[KD1]项目编码[D1]修改折扣率[1]->0.5'")), 1);
        QCOMPARE(dlg->lblYSJE->text(), QStringLiteral("64.00"));
        // A plain item's price cannot be changed by hand.
        QVERIFY(dlg->qryOrderDetail->setCurrentRow(1));
        // No keyboard step is queued for this click, since the item is refused.
        dlg->btnXGDJClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("项目[P1],不允许修改单价!"));
        dlg->reject();
        // Manual edits stay after a cancel.
        QCOMPARE(f->lineState(QStringLiteral("XD1")), QStringLiteral("88.00|0.50|手改折扣|44.00"));
    }

    void enterChecksOneInput()
    {
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD1"));
        // Out of range, so Enter must report it and leave the due at 120.
        dlg->edtTotalMoneyAgioRate->setText(QStringLiteral("1.5"));
        QTest::keyClick(dlg->edtTotalMoneyAgioRate, Qt::Key_Return);
        QCOMPARE(boxes.lastText(), QStringLiteral("折扣率不能小于0或大于1!"));
        QCOMPARE(dlg->lblYSJE->text(), QStringLiteral("120.00"));
        dlg->edtTotalMoneyAgioRate->setText(QStringLiteral("0.5"));
        QTest::keyClick(dlg->edtTotalMoneyAgioRate, Qt::Key_Return);
        // The total rate covers the plain line as well: 120 x 0.5 = 60.
        QCOMPARE(dlg->lblYSJE->text(), QStringLiteral("60.00"));
        // The second entry of this box leaves 60.00 as it is, and the recalculation must still
        // succeed.
        dlg->edtLtMoney->setCurrentIndex(1);
        QVERIFY(dlg->RecalcCheckout());
        QCOMPARE(dlg->lblYSJE->text(), QStringLiteral("60.00"));
        dlg->reject();
    }

    // The amount due goes to the customer display with indicator "2".
    void theCustomerDisplay()
    {
        // A pseudo terminal takes the place of the serial port, so the test can read the bytes
        // that the dialog sends.
        PtyPair pty;
        QVERIFY(!pty.terminalName().isEmpty());
        // Maps the port name COM5 to the terminal; the local configuration below refers to the
        // port by that name alone.
        QVERIFY(common::writeUserSet(QStringLiteral("SerialPorts"), QStringLiteral("COM5"), pty.terminalName()));
        devices::setPosLedLine(nullptr);
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET isCustomerDisplay = 'y', CustomerDisplayCom = 'COM5', CustomerDisplayModel = '1'"));
        // The configuration is opened again after the update, so that the display settings are in
        // force before the dialog is shown.
        common::PubDM->OpenLocalConfig(common::GetMachineName());
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("KD1"));
        QCOMPARE(boxes.count(), 0);
        // Two commands are expected, each led by byte 27 (ESC): "s2" for the indicator and "QA"
        // with the amount, closed by a carriage return. Only the end is compared, so earlier
        // output does not matter.
        QVERIFY(pty.read().endsWith(QByteArray(QByteArray(1, 27) + "s2" + QByteArray(1, 27) + "QA120.00\r")));
        dlg->reject();
    }
};

// As the test class is declared in this source file, its moc output has to be included below.
ZUR_TEST_MAIN(tst_checkoutdialog)
#include "tst_checkoutdialog.moc"

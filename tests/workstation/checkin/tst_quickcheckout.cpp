/*
 * Tests a swipe in the quick checkout dialog from the card box to the database. Each test builds a
 * Club, which supplies a signed-in desk with rows, puts a recorder in place of the sound player
 * and the receipt printer, and opens the dialog. Settings and cards are mostly prepared first,
 * then swipe() drives the dialog, and the test compares the hint, message box, sounds and receipts
 * with the bills, checkouts, journal, stock and wristband rows. Dialogs that a swipe opens are
 * answered by a ModalScript, which must be filled before the swipe because the swipe waits inside
 * them.
 */
#include "common/ServerClock.h"
#include "common/PubDM.h"
#include "common/UserPasswords.h"
#include "common/report/Output.h"
#include "database/Checkout.h"
#include "database/demo/Invariants.h"
#include "tests/database/desk/QuickCheckoutRows.h"
#include "tests/support/SettlementChecks.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/billing/BillingForms.h"
#include "workstation/billing/EntryFeedback.h"
#include "workstation/checkin/CheckinForms.h"
#include "workstation/checkin/UntPub_ShouPaiChoiceDlg.h"
#include "workstation/checkin/UntSY_KRRCCheck.h"
#include "common/DataGrid.h"
#include "workstation/checkin/UntSY_KSJZ.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/UntPub_Keyboard.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;
using namespace workstation;
using db::Money;

namespace {

// The dialog on a desk with a receipt printer.
class Desk : public TSY_KSJZ {
public:
    // A fixed name keeps the dialog independent of the printers installed where the tests run.
    QString GetDefaultPrinter() override { return QStringLiteral("POS-58"); }
};

// The quick checkout rows (QuickCheckoutRows) on a signed-in desk, the sounds and the
// receipts recorded.
struct Club : QuickCheckoutRows<SignedIn> {
    // Holds the two sound files for the life of the Club. The folder and its files are deleted
    // with the object.
    QTemporaryDir voices;
    // Base names of the sounds in the order they were asked for, such as "SuccessVoice". Comparing
    // the whole list also catches a sound played twice.
    QStringList played;
    int printed = 0;
    // The handler found at construction, kept so that the destructor can put it back.
    common::report::PrintHandler previousPrinter;

    // The base class has already prepared the database when this body runs, so the desk's
    // configuration can be read from it here.
    Club()
    {
        dm.OpenLocalConfig(common::GetMachineName());
        // Four bytes are enough content: the files have to exist under these names, but the
        // recorder below takes the place of real playback.
        for (const char *f : {"SuccessVoice.wav", "FaileVoice.wav"}) {
            QFile file(voices.filePath(QLatin1String(f)));
            file.open(QIODevice::WriteOnly);
            file.write("RIFF");
        }
        entry::setVoiceFolder(voices.path());
        entry::setSoundPlayer([this](const QString &file) { played << QFileInfo(file).baseName(); });
        // Counts one for each print call and returns true, so the caller sees a successful print
        // without a printer.
        previousPrinter = common::report::setPrintHandler([this](const common::report::PreparedReport &, const auto &) {
            ++printed;
            return true;
        });
    }
    // Both handlers hold this object's address. They are taken out in the destructor body, which
    // runs before the members they write to are destroyed; otherwise a later sound or print would
    // write into a dead Club.
    ~Club()
    {
        common::report::setPrintHandler(previousPrinter);
        entry::setSoundPlayer({});
        entry::setVoiceFolder(QString());
    }
    // The desk's settings changed, read again as the desk reads them.
    void localConfig(const QString &assignment)
    {
        // The class name in front is needed: without it the call would resolve to this function
        // and recurse without end.
        QuickCheckoutRows::localConfig(assignment);
        dm.OpenLocalConfig(common::GetMachineName());
    }
    // The bound item kept in stock at this desk's store "S1" (10 in stock).
    void stockItem()
    {
        // Turns on stock keeping for B1. The store, its stock row and the desk's setting must then
        // agree on "S1" and an empty space code, or the item is not found at this desk; the
        // "noline" rows of unsettled use exactly that.
        exec(QStringLiteral("UPDATE Sp_ItemDetail SET isJRKC = 'y' WHERE ItemCode = 'B1'"));
        exec(QStringLiteral("INSERT INTO Sp_store (storeCode, storeName) VALUES ('S1', '前台')"));
        exec(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode, kcNumber) VALUES ('B1', 'S1', '', 10)"));
        localConfig(QStringLiteral("storeCode = 'S1', StoreSpaceCode = ''"));
    }
    // Opens the dialog for a test, which owns it through the returned pointer. Declare it after
    // the Club, as the tests do, so that it is destroyed before the database and the recorders it
    // works with.
    std::unique_ptr<Desk> dialog()
    {
        std::unique_ptr<Desk> w(createForm<Desk>());
        w->show();
        // Qt gives keyboard focus to widgets of the active window, and readButton checks
        // hasFocus().
        QApplication::setActiveWindow(w.get());
        // Sounds and prints from opening the dialog are dropped, so the tests see what the swipe
        // itself caused.
        played.clear();
        printed = 0;
        return w;
    }
    // Calls the checkout directly instead of sending keys. The paths through the Enter key and the
    // read button are covered by readButton.
    void swipe(TSY_KSJZ &w, const QString &code)
    {
        w.edtCardCode->setText(code);
        w.QuickCheckoutByCard();
    }
};

// A scripted answer that cancels whichever dialog is shown, without touching its fields.
int rejectDialog(QDialog &)
{
    return QDialog::Rejected;
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot with the "_data" slot of the same
// name, calling it once per row. Every test function builds its own Club, so no row depends on
// what another one wrote.
class tst_quickcheckout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests. The forms are registered here because the dialog is later made
    // through createForm().
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerBillingForms();
        registerCheckinForms();
    }

    // Refusals before anything is settled: the text in a box or in the hint, the failure
    // sound, the card box emptied, and nothing written but what the case names.
    void refusals_data()
    {
        // The setup column holds plain SQL run after the card is made, with two exceptions that
        // refusals() handles: the word LEAVE, which is no SQL at all, and the placeholder TODAY
        // inside a statement.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("bills");   // the card's bills afterwards
        QTest::newRow("empty card box") << "1" << "" << "" << "" << "请刷卡..." << 0;
        QTest::newRow("card not found") << "1" << "" << "NOPE" << "会员卡号[NOPE]不存在!" << "请刷卡入场!" << 0;
        // The message repeats the text that was typed, XC1, although the card found is C1. The
        // "already in, by chip" row below differs: there the hint names C1.
        QTest::newRow("frozen, by chip") << "1" << "UPDATE HY_Member SET CardStatus = '2'" << "XC1" << "会员卡号[XC1]已冻结!"
                                         << "请刷卡入场!" << 0;
        QTest::newRow("lost") << "2" << "UPDATE HY_Member SET CardStatus = '3'" << "C1" << "会员卡号[C1]已挂失!" << "请刷卡入场!" << 0;
        QTest::newRow("refunded") << "3" << "UPDATE HY_Member SET CardStatus = '5'" << "C1" << "会员卡号[C1]已退卡!" << "请刷卡入场!" << 0;
        QTest::newRow("period card not started") << "3" << "UPDATE HY_Member SET CardStartDate = NULL" << "C1"
                                                 << "时段卡->会员卡号[C1]未启用,请先时段充值!" << "请刷卡入场!" << 0;
        // The bill KD9 is inserted with isLC 'n', so the member counts as still inside. The one
        // bill expected afterwards is this one, which shows that the swipe added none. This
        // refusal appears in the hint alone, without a box.
        QTest::newRow("already in, by chip")
            << "1" << "INSERT INTO SY_OpenOrder (vouCode, vouType, CardCode, Status, isCancel, isLC) VALUES ('KD9', 'SP', 'C1', '0', 'n', 'n')"
            << "XC1" << "" << "会员卡号[C1]已入场!" << 1;
        QTest::newRow("on leave, 200180 not 0") << "1" << "LEAVE" << "C1"
                                                << "会员卡号[C1]处于请假状态,如需入场请先到[会员请假]界面执行销假!" << "请刷卡入场!" << 0;
        QTest::newRow("lesson card") << "4" << "" << "C1" << "课时卡不能快速结账,请刷卡入场!" << "请刷卡入场!" << 0;
        QTest::newRow("timed bound item") << "1" << "UPDATE Sp_ItemDetail SET isPriceRule = 'y'" << "C1" << "计时项目不能快速结账!"
                                          << "请刷卡入场!" << 0;
        QTest::newRow("count below 1") << "2" << "UPDATE HY_Member SET CardTime = 0" << "C1"
                                       << "计次卡->会员卡号[C1]卡中次数[0]小余1, 请及时充值!" << "请刷卡入场!" << 0;
        // Here KD9 has isLC 'y', so the member has left and the "already in" check lets him pass.
        // The bill still counts for today: 1 entry against a limit of 1 refuses the second.
        QTest::newRow("day limit")
            << "3" << "INSERT INTO SY_OpenOrder (vouCode, vouType, vouDate, CardCode, Status, isCancel, isLC) VALUES ('KD9', 'SP', TODAY, 'C1', '0', 'n', 'y')"
            << "C1" << "会员卡号[C1]入场次数[1]已达到营业日内的限制次数[1],不允许再次入场!" << "请刷卡入场!" << 1;
    }
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, setup);
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QFETCH(QString, hint);
        QFETCH(int, bills);
        Club c;
        c.setting("200160", QStringLiteral("1"));
        c.setting("200130", QStringLiteral("1"));
        // The card must exist before the setup runs, because the UPDATE statements on HY_Member
        // have no WHERE and would otherwise change no row for C1.
        c.card(QStringLiteral("C1"), kind);
        const QDate today = common::clock::today();
        if (setup == u"LEAVE") {
            c.setting("200180", QStringLiteral("1"));
            // The leave runs from two days ago to five days ahead, so today lies well inside it
            // whatever the clock says.
            c.exec(QStringLiteral("INSERT INTO HY_Cardleave (lvDate, CardCode, lvBegDate, lvEndDate, shUser) VALUES (?, 'C1', ?, ?, 'admin')"),
                   {QDateTime(today.addDays(-2), QTime(0, 0)), QDateTime(today.addDays(-2), QTime(0, 0)),
                    QDateTime(today.addDays(5), QTime(0, 0))});
        } else if (setup.contains(u"TODAY")) {
            // The placeholder becomes a bound parameter, so the date is passed as a value and not
            // formatted into the SQL text.
            c.exec(QString(setup).replace(QStringLiteral("TODAY"), QStringLiteral("?")), {today});
        } else if (!setup.isEmpty()) {
            c.exec(setup);
        }
        auto w = c.dialog();
        // Created after the dialog is open, so it records the boxes of the swipe and none from
        // opening.
        BoxRecorder boxes;
        c.swipe(*w, typed);
        QCOMPARE(boxes.lastText(), box);
        QCOMPARE(w->lblHint->text(), hint);
        // The list must match as a whole: one failure sound and nothing else.
        QCOMPARE(c.played, QStringList{QStringLiteral("FaileVoice")});
        QCOMPARE(c.bills(QStringLiteral("C1")), bills);
        QCOMPARE(c.checkouts(), 0);
        // No journal row means that neither the card's balance nor its count was booked.
        QVERIFY(c.journal(QStringLiteral("C1")).isEmpty());
        QVERIFY(w->edtCardCode->text().isEmpty());
        QCOMPARE(c.printed, 0);
        // A card that was found is shown, also when it is refused.
        const bool found = typed == u"C1" || typed == u"XC1";
        // C1 is expected for both ways of typing it, by number and by chip. For an empty or
        // unknown code the field stays empty.
        QCOMPARE(w->shownValue(QStringLiteral("会员卡号")), found ? QStringLiteral("C1") : QString());
    }

    // The dialogs of a swipe, all before anything is written: cancelled, or a wrong password,
    // nothing stays (the wristband is free again).
    void dialogRefusals_data()
    {
        // The answer column picks the script in dialogRefusals(); it is not the text of a dialog.
        // The kind of card decides which dialog comes up, so both columns must fit together.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("hint");
        QTest::newRow("count dialog cancelled") << "2" << "cancel count" << "" << "计次卡->会员卡号[C1]取消入场!";
        QTest::newRow("period confirmation cancelled") << "3" << "cancel confirm" << "" << "时段卡->会员卡号[C1]取消入场!";
        QTest::newRow("wristband dialog cancelled") << "1" << "cancel wristband" << "" << "手牌号未输入,取消入场!";
        QTest::newRow("password not typed") << "1" << "cancel password" << "" << "密码未输入,取消入场!!";
        QTest::newRow("wrong password") << "1" << "wrong password" << "会员卡号[C1]密码输入错误!" << "请刷卡入场!";
    }
    void dialogRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(QString, box);
        QFETCH(QString, hint);
        Club c;
        // With "2" a count card brings up a dialog before the entry, while settles() uses "1" and
        // "0" and goes through without it. Both settings are made for every row, whichever card
        // kind the row uses.
        c.setting("200160", QStringLiteral("2"));
        c.setting("200161", QStringLiteral("1"));
        c.card(QStringLiteral("C1"), kind);
        ModalScript dialogs;
        // Matches both password rows. The password prompt comes up because the card now has a
        // password; the other rows leave it without one.
        if (answer.endsWith(u"password")) {
            common::setCardPassword(c.db(), QStringLiteral("C1"), QStringLiteral("1234"));
            if (answer == u"wrong password")
                dialogs.then([](QDialog &d) {
                    // A cast to a reference throws if another dialog appears, so the test fails at
                    // once instead of typing into the wrong form.
                    auto &kb = dynamic_cast<TFrmPub_Keyboard &>(d);
                    // Anything other than the 1234 stored above will do. The input is confirmed,
                    // so this row tests the comparison, whereas "password not typed" tests the
                    // cancel.
                    kb.edtInput->setText(QStringLiteral("9999"));
                    kb.btnOKClick();
                    return kb.result();
                });
            else
                dialogs.then(rejectDialog);
        } else if (answer == u"cancel wristband") {
            // This desk setting makes the swipe ask for a wristband. It has to be set for this
            // row, as the other rows expect a different dialog to be the one answered.
            c.localConfig(QStringLiteral("isRCSRSP = 'y'"));
            dialogs.then(rejectDialog);
        } else {
            dialogs.then(rejectDialog);
        }
        auto w = c.dialog();
        BoxRecorder boxes;
        c.swipe(*w, QStringLiteral("C1"));
        QCOMPARE(boxes.lastText(), box);
        QCOMPARE(w->lblHint->text(), hint);
        QCOMPARE(c.played, QStringList{QStringLiteral("FaileVoice")});
        QCOMPARE(c.bills(QStringLiteral("C1")), 0);
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'S01'")), QStringLiteral("KX"));
        // A swipe that went on after the cancel and opened a further dialog would be counted here.
        QCOMPARE(dialogs.unscripted(), 0);
    }

    // A settled swipe by kind: the checkout of the bound item's price with one payment line
    // of the card, the card's journal (before + added = after), the bill and its line
    // settled and left, the wristband free again, the hint, the success sound and the receipt
    // PrintNum times.
    void settles_data()
    {
        QTest::addColumn<QString>("kind");
        // Payment is the type, amount and count of the payment line joined by "|". Journal lines
        // hold before, added and after, first for the money and then for the count, followed by
        // the memo.
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QStringList>("journal");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("lineMoney");
        QTest::addColumn<QString>("countMode");
        // Money goes 100 - 30 = 70 and the count 10 + 0 = 10. The bill's line keeps its price of
        // 30.
        QTest::newRow("stored value") << "1" << "CzCard|30|0" << QStringList{"100|-30|70|10|0|10 快速结账支付"}
                                      << "储值卡[C1]刷卡入场,扣费[30],消费项目[游泳]!" << "30" << "1";
        // The count goes 10 - 1 = 9 and the money stays at 100. The payment line still carries the
        // price of 30, while the bill's line ends at 0 because the item was paid by a count.
        QTest::newRow("count card") << "2" << "JiCiCard|30|1" << QStringList{"100|0|100|10|-1|9 快速结账扣减次数"}
                                    << "计次卡[C1]刷卡入场,扣次[1],消费项目[游泳]!" << "0" << "1";
        // Mode "0" takes no count, so there is nothing to book and the journal stays empty, yet
        // the checkout and its payment line of 30 are written.
        QTest::newRow("count card, 200160 deducts nothing") << "2" << "JiCiCard|30|0" << QStringList{}
                                                            << "计次卡[C1]刷卡入场,扣次[0],消费项目[游泳]!" << "0" << "0";
        QTest::newRow("period card") << "3" << "ShiDuanCard|30|0" << QStringList{} << "时段卡[C1]刷卡入场,消费项目[游泳]!" << "0" << "1";
    }
    void settles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, payment);
        QFETCH(QStringList, journal);
        QFETCH(QString, hint);
        QFETCH(QString, lineMoney);
        QFETCH(QString, countMode);
        Club c;
        c.setting("200160", countMode);
        c.localConfig(QStringLiteral("isRCSRSP = 'y'"));
        c.card(QStringLiteral("C1"), kind);
        ModalScript dialogs;
        dialogs.then([](QDialog &d) {
            auto &choice = dynamic_cast<TFrmPub_ShouPaiChoiceDlg &>(d);
            // The text typed is CS01, while the bill and the wristband row are checked below under
            // the code S01.
            choice.cteInput->setText(QStringLiteral("CS01"));
            choice.btnOKClick();
            return choice.result();
        });
        auto w = c.dialog();
        const QString emptyFooter = w->grdCheckOrder->footerText(QStringLiteral("vouCode")); // as painted before the swipe
        BoxRecorder boxes;
        // Swiped by chip on purpose: the bill, the payment, the journal and the hint must all name
        // the card number C1.
        c.swipe(*w, QStringLiteral("XC1"));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(w->lblHint->text(), hint);
        QCOMPARE(c.played, QStringList{QStringLiteral("SuccessVoice")});
        QCOMPARE(c.printed, 2);
        QCOMPARE(c.checkouts(), 1);
        // The bill is found by its card and the checkout by the bill, so the queries below follow
        // the links between the tables instead of assuming numbers.
        const QString bill = c.text(QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE CardCode = 'C1'"));
        const QString number = c.text(QStringLiteral("SELECT vouCode FROM SY_CheckOrder WHERE opvouCode = ?"), {bill});
        QVERIFY(!number.isEmpty());
        // The amounts are cast to whole numbers first, so the text reads "30" whatever number of
        // decimals the column holds. The memo must equal the hint shown to the desk.
        QCOMPARE(c.text(QStringLiteral("SELECT CAST(CAST(ItemMoney AS INTEGER) AS VARCHAR(10)) || '|' || CAST(CAST(SSMoney AS INTEGER) AS VARCHAR(10)) "
                                       "|| '|' || Memo FROM SY_CheckOrder")),
                 QStringLiteral("30|30|") + hint);
        QCOMPARE(c.text(QStringLiteral("SELECT CheckoutTypeCode || '|' || CAST(CAST(CheckoutMoney AS INTEGER) AS VARCHAR(10)) || '|' || "
                                       "CAST(CheckoutTime AS VARCHAR(10)) || '|' || CardCode || '|' || Memo FROM SY_CheckDetail WHERE vouCode = ?"),
                        {number}),
                 payment + QStringLiteral("|C1|快速结账"));
        QCOMPARE(c.journal(QStringLiteral("C1")), journal);
        // Each journal row carries the checkout's number. Cards that book nothing give 0 on both
        // sides.
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE lvouCode = ?"), {number}), journal.size());
        // Joining the columns checks them in one go: settled, left, the checkout's number and the
        // wristband. A NULL in any of them makes the whole text NULL, so a missing link fails too.
        QCOMPARE(c.text(QStringLiteral("SELECT isCheckOut || isLC || ckvouCode || ShouPaiCode FROM SY_OpenOrder WHERE vouCode = ?"), {bill}),
                 QStringLiteral("yy") + number + QStringLiteral("S01"));
        // The CASE adds "begun" if a start time was written. The expected text has no such ending,
        // so it also requires BegDateTime to be empty.
        QCOMPARE(c.text(QStringLiteral("SELECT isCheckOut || ckvouCode || CAST(CAST(MoneyTotal AS INTEGER) AS VARCHAR(10)) || "
                                       "CASE WHEN BegDateTime IS NULL THEN '' ELSE 'begun' END FROM SY_OrderDetail")),
                 QStringLiteral("y") + number + lineMoney);
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'S01'")), QStringLiteral("KX"));
        // The grids show the entry's checkout, its line and its payment.
        QCOMPARE(w->MainData->rowCount(), 1);
        QCOMPARE(w->qryCheckOrder->rowCount(), 1);
        QCOMPARE(w->qryOrderDetail->rowCount(), 1);
        QCOMPARE(w->qryCheckOrderDetail->rowCount(), 1);
        // The checkouts' footer counts the reopened list.
        QCOMPARE(emptyFooter, QStringLiteral("行数："));
        QCOMPARE(w->grdCheckOrder->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：1"));
        QCOMPARE(w->shownValue(QStringLiteral("会员卡号")), QStringLiteral("C1"));
        QCOMPARE(w->shownValue(QStringLiteral("开单单号")), bill);
        // The field is filled for the count card and empty for the other kinds.
        QCOMPARE(w->shownValue(QStringLiteral("卡余次")).isEmpty(), kind != u"2");
        QVERIFY(w->edtCardCode->text().isEmpty());
    }

    // With "200180" "0" a swipe ends an open leave, and it stays ended when a later check
    // refuses; a lesson card is refused before its leave is looked at.
    void leaveEnding()
    {
        Club c;
        c.setting("200180", QStringLiteral("0"));
        c.setting("200160", QStringLiteral("1"));
        // The last two arguments are the balance 100 and the count 0. The count is what gets this
        // card refused after its leave has been ended.
        c.card(QStringLiteral("C1"), QStringLiteral("2"), "100", "0");
        c.card(QStringLiteral("C2"), QStringLiteral("4"));
        const QDate today = common::clock::today();
        for (const char *card : {"C1", "C2"})
            c.exec(QStringLiteral("INSERT INTO HY_Cardleave (lvDate, CardCode, lvBegDate, lvEndDate, shUser) VALUES (?, ?, ?, ?, 'admin')"),
                   {QDateTime(today.addDays(-2), QTime(0, 0)), QString::fromLatin1(card), QDateTime(today.addDays(-2), QTime(0, 0)),
                    QDateTime(today.addDays(5), QTime(0, 0))});
        auto w = c.dialog();
        BoxRecorder boxes;
        c.swipe(*w, QStringLiteral("C1"));
        QCOMPARE(boxes.lastText(), QStringLiteral("计次卡->会员卡号[C1]卡中次数[0]小余1, 请及时充值!"));
        // CancelDate marks the leave as ended. That it is set although the swipe was refused shows
        // that a refusal does not take this step back.
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardleave WHERE CardCode = 'C1' AND CancelDate IS NOT NULL")), 1);
        c.swipe(*w, QStringLiteral("C2"));
        QCOMPARE(boxes.lastText(), QStringLiteral("课时卡不能快速结账,请刷卡入场!"));
        // Same leave, same setting, but the kind of card stops the swipe first, so CancelDate
        // stays NULL.
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardleave WHERE CardCode = 'C2' AND CancelDate IS NOT NULL")), 0);
        QCOMPARE(c.bills(QStringLiteral("C1")) + c.bills(QStringLiteral("C2")), 0);
    }

    // The desk's leave rule: with isCheckOutLC "1" the member is out at once and swipes again;
    // otherwise he is still in until he swipes out.
    void leaveRule()
    {
        Club c;
        c.card(QStringLiteral("C1"), QStringLiteral("3"));
        auto w = c.dialog();
        c.swipe(*w, QStringLiteral("C1"));
        // The second swipe on the same day is accepted, because the first one already closed the
        // member's stay. The day limit of the refusals test does not stop it here.
        c.swipe(*w, QStringLiteral("C1"));
        QCOMPARE(c.checkouts(), 2);
        QCOMPARE(w->MainData->rowCount(), 2);
        // Changed while the dialog is open: the next swipe has to follow the new rule without the
        // dialog being reopened.
        c.localConfig(QStringLiteral("isCheckOutLC = '0'"));
        c.card(QStringLiteral("C2"), QStringLiteral("3"));
        c.swipe(*w, QStringLiteral("C2"));
        // "yn" means settled but not left. This is the state that makes the second swipe below end
        // in "already in" with still one bill.
        QCOMPARE(c.text(QStringLiteral("SELECT isCheckOut || isLC FROM SY_OpenOrder WHERE CardCode = 'C2'")), QStringLiteral("yn"));
        c.swipe(*w, QStringLiteral("C2"));
        QCOMPARE(w->lblHint->text(), QStringLiteral("会员卡号[C2]已入场!"));
        QCOMPARE(c.bills(QStringLiteral("C2")), 1);
    }

    // Without a bound item the checkout has amounts 0 and a payment line of 0; no receipt.
    void withoutBoundItem()
    {
        Club c;
        // Unbinds the item from every card type, before the card is made.
        c.exec(QStringLiteral("UPDATE HY_CardType SET isBinding = 'n'"));
        c.card(QStringLiteral("C1"), QStringLiteral("3"));
        auto w = c.dialog();
        c.swipe(*w, QStringLiteral("C1"));
        QCOMPARE(c.checkouts(), 1);
        QCOMPARE(c.money(QStringLiteral("SELECT TotalMoney FROM SY_CheckOrder")), Money());
        QCOMPARE(c.text(QStringLiteral("SELECT CheckoutTypeCode FROM SY_CheckDetail")), QStringLiteral("ShiDuanCard"));
        // With no item the brackets in the hint are empty.
        QCOMPARE(w->lblHint->text(), QStringLiteral("时段卡[C1]刷卡入场,消费项目[]!"));
        QCOMPARE(c.printed, 0);
    }

    // What stays when the item cannot be settled: the entry with its line unpaid, no
    // checkout, no receipt, no stock posted; a later checkout posts the stock once.
    void unsettled_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QStringList>("sounds");
        QTest::addColumn<int>("lines");
        // A balance of 20 does not cover 30. The entry and its one unpaid line stay.
        QTest::newRow("short balance") << "short" << "" << "会员卡号[C1]卡中余额[20]不足绑定项目费用[30],请先充值!"
                                       << QStringList{"FaileVoice"} << 1;
        // The same 20 is accepted here: 20 - 30 leaves -10, although the overdraft amount is set
        // to 0.
        QTest::newRow("overdraft without limit is never short") << "overdraft" << "" << "储值卡[C1]刷卡入场,扣费[30],消费项目[游泳]!"
                                                                << QStringList{"SuccessVoice"} << 0;
        // Store S9 has a stock row for the item but is missing from Sp_store. So the line is
        // added, and the refusal comes later, when the stock is to be taken out.
        QTest::newRow("stock refused") << "stock" << "仓库编码[S9]不存在,请查证!" << "会员卡号[C1]快速结账时,扣取商品库存失败!"
                                       << QStringList{"FaileVoice"} << 1;
        // S2 has no stock row for the item, so no line is added. The hint stays at its opening
        // text and no sound is played.
        QTest::newRow("no stock row here: no line") << "noline" << "" << "请刷卡入场!" << QStringList{} << 0;
        QTest::newRow("no line, balance short") << "noline short" << "" << "会员卡号[C1]卡中余额[20]不足绑定项目费用[30],请先充值!"
                                                << QStringList{"FaileVoice"} << 0;
    }
    void unsettled()
    {
        QFETCH(QString, case_);
        QFETCH(QString, box);
        QFETCH(QString, hint);
        QFETCH(QStringList, sounds);
        QFETCH(int, lines);
        Club c;
        c.stockItem();
        // The ending "short" matches both "short" and "noline short". These and the overdraft row
        // get 20, the remaining rows 100.
        c.card(QStringLiteral("C1"), QStringLiteral("1"), case_.endsWith(u"short") || case_ == u"overdraft" ? "20" : "100");
        if (case_ == u"overdraft")
            c.exec(QStringLiteral("UPDATE HY_Member SET isOverdraft = 'y', Overdraft = 0"));
        if (case_ == u"stock") {
            c.exec(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode, kcNumber) VALUES ('B1', 'S9', '', 10)"));
            c.localConfig(QStringLiteral("storeCode = 'S9'"));
        }
        if (case_.startsWith(u"noline"))
            c.localConfig(QStringLiteral("storeCode = 'S2'"));
        auto w = c.dialog();
        BoxRecorder boxes;
        c.swipe(*w, QStringLiteral("C1"));
        QCOMPARE(boxes.lastText(), box);
        QCOMPARE(w->lblHint->text(), hint);
        QCOMPARE(c.played, sounds);
        // Holds for every row, settled or not: the entry itself is kept.
        QCOMPARE(c.bills(QStringLiteral("C1")), 1);
        QCOMPARE(c.unpaidLines(), lines);
        // The one row that does settle. The checks after this block expect nothing to be settled,
        // so it ends here, once the balance and one piece of stock (10 - 1 = 9) are seen to be
        // gone.
        if (case_ == u"overdraft") {
            QCOMPARE(c.money(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'C1'")), Money::fromWhole(-10));
            QCOMPARE(c.money(QStringLiteral("SELECT kcNumber FROM Sp_stock WHERE storeCode = 'S1'")), Money::fromWhole(9));
            return;
        }
        QCOMPARE(c.checkouts(), 0);
        QCOMPARE(c.printed, 0);
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail WHERE COALESCE(StockvouCode, '') <> ''")), 0);
        QCOMPARE(c.money(QStringLiteral("SELECT kcNumber FROM Sp_stock WHERE storeCode = 'S1'")), Money::fromWhole(10));
        QVERIFY(c.journal(QStringLiteral("C1")).isEmpty());
        QCOMPARE(c.text(QStringLiteral("SELECT isCheckOut || isLC FROM SY_OpenOrder WHERE CardCode = 'C1'")), QStringLiteral("nn"));
        // The later checkout is played through for one row, the one that left a line to pay at a
        // store whose stock can go out.
        if (case_ != u"short")
            return;
        // The member tops up; the desk's checkout settles the bill and posts the stock, once.
        c.exec(QStringLiteral("UPDATE HY_Member SET CardYuE = 100 WHERE CardCode = 'C1'"));
        const QString bill = c.text(QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE CardCode = 'C1'"));
        // Filled by hand instead of through a dialog, so that this part tests the save on the bill
        // which the swipe left behind.
        db::checkout::Request r;
        r.vouCode = bill;
        r.bills = {bill};
        r.userId = common::PubDM->LoginUserId();
        r.machine = common::GetMachineName();
        r.vouDate = common::clock::today();
        r.preparedAt = common::clock::now();
        // The four figures and the cash payment below must all carry the same 30, the price of the
        // single line; otherwise the checkout would not balance.
        r.figures.itemMoney = r.figures.totalMoney = r.figures.amountDue = r.figures.paid = Money::fromWhole(30);
        r.payments = {{QStringLiteral("Cash"), Money::fromWhole(30)}};
        r.lines = {c.text(QStringLiteral("SELECT kvouCode FROM SY_OrderDetail WHERE vouCode = ?"), {bill})};
        db::checkout::save(c.db(), r);
        // 10 - 1 = 9. A swipe that had already taken the stock would have left 8 here.
        QCOMPARE(c.money(QStringLiteral("SELECT kcNumber FROM Sp_stock WHERE storeCode = 'S1'")), Money::fromWhole(9));
        QCOMPARE(c.unpaidLines(), 0);
    }

    // A count card whose item's stock cannot go out: the member enters with the item unpaid,
    // no count taken and no deduction mark on the line, so the checkout that settles the
    // item later charges it once.
    void countCardStockRefused()
    {
        Club c;
        c.setting("200160", QStringLiteral("1"));
        c.stockItem();
        c.exec(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode, kcNumber) VALUES ('B1', 'S9', '', 10)"));
        // Replaces the store code alone; the empty space code set by stockItem() stays and matches
        // the row just inserted for S9.
        c.localConfig(QStringLiteral("storeCode = 'S9'"));
        c.card(QStringLiteral("C1"), QStringLiteral("2"));
        auto w = c.dialog();
        BoxRecorder boxes;
        c.swipe(*w, QStringLiteral("C1"));
        QCOMPARE(w->lblHint->text(), QStringLiteral("会员卡号[C1]快速结账时,扣取商品库存失败!"));
        QCOMPARE(c.bills(QStringLiteral("C1")), 1);
        QCOMPARE(c.checkouts(), 0);
        QCOMPARE(c.money(QStringLiteral("SELECT CardTime FROM HY_Member WHERE CardCode = 'C1'")), Money::fromWhole(10));
        QVERIFY(c.journal(QStringLiteral("C1")).isEmpty());
        // Here count() reads a single number from the bill, not a number of rows: the counts
        // deducted at entry must be 0.
        QCOMPARE(c.count(QStringLiteral("SELECT COALESCE(RCKouCi, 0) FROM SY_OpenOrder WHERE CardCode = 'C1'")), 0);
        // "0|30n" reads as no deduction mark, the full price of 30 and not settled. After a
        // successful swipe of a count card the line's money would be 0, as in settles().
        QCOMPARE(c.text(QStringLiteral("SELECT CAST(CAST(COALESCE(JiCiNumber, 0) + COALESCE(ShiDuanNumber, 0) AS INTEGER) AS VARCHAR(10)) "
                                       "|| '|' || CAST(CAST(MoneyTotal AS INTEGER) AS VARCHAR(10)) || isCheckOut FROM SY_OrderDetail")),
                 QStringLiteral("0|30n"));
        // The list holds one text per broken settlement rule. Joining them puts all of them into
        // the message of a failed test.
        const QStringList failures = testsupport::settlementFailures(c.db());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // A database error in the settlement takes the entry back with it: the member is not
    // left inside on an unpaid entry, and the next swipe lets him in and settles.
    void failedSettlementLeavesNoEntry()
    {
        Club c;
        BoxRecorder boxes; // the page's own reads of the renamed table fail too
        c.setting("200160", QStringLiteral("1"));
        c.localConfig(QStringLiteral("isRCSRSP = 'y'"));
        c.card(QStringLiteral("C1"), QStringLiteral("2"));
        ModalScript dialogs;
        // Queued twice below, since each swipe asks for the wristband anew and a script entry
        // answers one dialog.
        const auto wristband = [](QDialog &d) {
            auto &choice = dynamic_cast<TFrmPub_ShouPaiChoiceDlg &>(d);
            choice.cteInput->setText(QStringLiteral("CS01"));
            choice.btnOKClick();
            return choice.result();
        };
        dialogs.then(wristband);
        dialogs.then(wristband);
        auto w = c.dialog();
        // Done after the dialog is open and undone right after the swipe. The missing table makes
        // the settlement fail when it reaches the payment line, by which time the entry may
        // already have been written.
        c.exec(QStringLiteral("ALTER TABLE SY_CheckDetail RENAME TO SY_CheckDetailAway"));
        c.swipe(*w, QStringLiteral("C1"));
        c.exec(QStringLiteral("ALTER TABLE SY_CheckDetailAway RENAME TO SY_CheckDetail"));
        QCOMPARE(w->lblHint->text(), QStringLiteral("刷卡入场失败,请重新刷卡入场！"));
        // Bill, line, journal, count and wristband are all checked, because a partial rollback
        // could leave any one of them behind.
        QCOMPARE(c.bills(QStringLiteral("C1")), 0);
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail")), 0);
        QVERIFY(c.journal(QStringLiteral("C1")).isEmpty());
        QCOMPARE(c.money(QStringLiteral("SELECT CardTime FROM HY_Member WHERE CardCode = 'C1'")), Money::fromWhole(10));
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'S01'")), QStringLiteral("KX"));
        // Uses the same card and wristband as before, so anything left from the failed swipe would
        // stand in its way.
        c.swipe(*w, QStringLiteral("C1"));
        QCOMPARE(w->lblHint->text(), QStringLiteral("计次卡[C1]刷卡入场,扣次[1],消费项目[游泳]!"));
        QCOMPARE(c.checkouts(), 1);
        const QStringList failures = testsupport::settlementFailures(c.db());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // The checkout charges the line's own price: a special price in force, not the list price.
    void chargesTheLinesPrice()
    {
        Club c;
        c.exec(QStringLiteral("UPDATE Sp_ItemDetail SET isSpecialPrice = 'y' WHERE ItemCode = 'B1'"));
        // The two windows together cover the whole day, so the special price is in force at
        // whatever hour the test runs. Each pair of times goes into the SQL as one piece in place
        // of %1.
        for (const char *window : {"'00:00', '12:00'", "'12:00', '00:00'"})
            c.exec(QStringLiteral("INSERT INTO Sp_SpecialPrice (ItemCode, StartTime, EndTime, Price1, Price2, Price3, Price4, Price5, "
                                  "Price6, Price7, Price8, isStop) VALUES ('B1', %1, 25, 25, 25, 25, 25, 25, 25, 25, 'n')")
                       .arg(QLatin1String(window)));
        c.card(QStringLiteral("C1"), QStringLiteral("1"));
        auto w = c.dialog();
        c.swipe(*w, QStringLiteral("C1"));
        QCOMPARE(w->lblHint->text(), QStringLiteral("储值卡[C1]刷卡入场,扣费[25],消费项目[游泳]!"));
        // 100 - 25 = 75. With the list price of 30 it would be 70.
        QCOMPARE(c.money(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'C1'")), Money::fromWhole(75));
        QCOMPARE(c.money(QStringLiteral("SELECT RealMoney FROM SY_CheckOrder")), Money::fromWhole(25));
        QCOMPARE(c.money(QStringLiteral("SELECT CheckoutMoney FROM SY_CheckDetail")), Money::fromWhole(25));
        const QStringList failures = testsupport::settlementFailures(c.db());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // The read button reads by the card medium and swipes; medium "0" swipes the box's text.
    void readButton()
    {
        Club c;
        c.card(QStringLiteral("C1"), QStringLiteral("3"));
        c.setting("200100", QStringLiteral("0"));
        auto w = c.dialog();
        w->edtCardCode->setText(QStringLiteral("C1"));
        w->btnReadCard->click();
        QCOMPARE(c.checkouts(), 1);
        // Enter in the card box swipes too.
        c.card(QStringLiteral("C2"), QStringLiteral("3"));
        w->edtCardCode->setFocus();
        w->edtCardCode->setText(QStringLiteral("C2"));
        QTest::keyClick(w->edtCardCode, Qt::Key_Return);
        QCOMPARE(c.checkouts(), 2);
        // The focus must be back in the card box after a swipe, so that the next card can follow
        // without a click.
        QVERIFY(w->edtCardCode->hasFocus());
    }

    // Fingerprints cannot be read here: the dialog says so once, masks the card box when
    // asked, and works by card.
    void swipeSettings()
    {
        Club c;
        c.setting("200120", QStringLiteral("2"));
        c.setting("200250", QStringLiteral("1"));
        c.card(QStringLiteral("C1"), QStringLiteral("3"));
        // Created before the dialog, unlike in most tests, because a box shown while opening is
        // what must not happen: the message belongs in the hint.
        BoxRecorder boxes;
        auto w = c.dialog();
        QCOMPARE(w->lblHint->text(), QStringLiteral("本机不支持指纹识别,请刷卡入场!"));
        QCOMPARE(w->edtCardCode->echoMode(), QLineEdit::Password);
        QCOMPARE(boxes.count(), 0);
        c.swipe(*w, QStringLiteral("C1"));
        QCOMPARE(c.checkouts(), 1);
    }

    // The counter sale: the ordering dialog as "CS"; a sale left unpaid is deleted again.
    void counterSale()
    {
        Club c;
        auto w = c.dialog();
        ModalScript dialogs;
        QString mode, bill;
        // This runs inside the key press below, while the ordering dialog is open, so both
        // variables are filled by the time keyClick() returns.
        dialogs.then([&](QDialog &d) {
            mode = d.property("Mode").toString();
            bill = d.property("VouCode").toString();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(w->edtCardCode, Qt::Key_F3);
        QCOMPARE(dialogs.shown(), 1);
        QCOMPARE(mode, QStringLiteral("CS"));
        // A number was given when the dialog opened. Together with the empty tables below, this
        // shows that the cancelled sale left no rows.
        QVERIFY(!bill.isEmpty());
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder")), 0);
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail")), 0);
    }

    // The receipt's default templates read every data set the dialog offers.
    void receiptDataSets()
    {
        Club c;
        auto w = c.dialog();
        QStringList names;
        // Data sets without a report name are not offered to the receipt and are left out.
        for (const auto *ds : w->findChildren<common::DataSet *>())
            if (!ds->reportName().isEmpty())
                names << ds->reportName();
        QSqlQuery q = c.db().run(QStringLiteral("SELECT RptFile FROM Sys_Report WHERE MN_ID = '900160'"));
        int templates = 0;
        while (q.next()) {
            ++templates;
            const QString file = QString::fromUtf8(q.value(0).toByteArray());
            // A plain text search in the template: renaming a data set in the dialog without
            // changing the templates fails here and names the data set.
            for (const QString &name : names)
                QVERIFY2(file.contains(name), qPrintable(name));
        }
        // The fixed numbers also guard the loops above, which would pass without checking anything
        // if no template or no data set were found.
        QCOMPARE(templates, 4);
        QCOMPARE(names.size(), 6);
    }
};

ZUR_TEST_MAIN(tst_quickcheckout)
#include "tst_quickcheckout.moc"

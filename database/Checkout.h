#pragma once

#include "CardAccount.h"
#include "Database.h"
#include "Errors.h"
#include "procedures/Procedures.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The settlement of front-desk bills: the one writer of the checkout (SY_CheckOrder and its
// payment rows SY_CheckDetail), of the card charges and count deductions a checkout makes, of
// the bills' checkout stamps and of the resources a settled bill gives back. No widgets: the
// checkout dialog gathers and checks what the cashier entered (passwords included), then
// hands everything to save(), which runs in ONE transaction and either commits all of it or
// nothing. Refusals found inside the transaction raise Refusal with the text to show.
namespace db::checkout {

// A refusal inside the save, with its text and the kind of box it is shown in.
class Refusal : public ProcedureError {
public:
    enum class Box { Information, Warning };
    Refusal(const QString &userMessage, Box box) : ProcedureError(userMessage), m_message(userMessage), m_box(box) {}
    const QString &userMessage() const { return m_message; }
    Box box() const { return m_box; }

private:
    QString m_message;
    Box m_box;
};

// "此单已结账,不能重复结账!": the bills were settled by another desk meanwhile.
QString alreadySettledMessage();
// "账单已有变动,请重新结账!": a line or a deposit was added to or removed from the bills since
// the checkout summed them.
QString changedMessage();

// The figures of the checkout document (SY_CheckOrder), as the dialog computed them.
struct Figures {
    Money itemMoney;         // ItemMoney
    Money cost;              // ItemChengBen
    Money discountable;      // ItemMoneyisDiscount
    Money itemDiscount;      // ItemDiscountMoney
    Money serviceBase;       // ItemMoneyisHWF
    Money serviceRate;       // HWFRate, as entered
    Money serviceMoney;      // HWFMoney, as entered
    Money serviceTotal;      // HWFTotal
    Money gifts;             // ItemMoneyisGive
    Money totalMoney;        // TotalMoney
    Money discountRate = Money::fromWhole(1); // TotalMoneyDiscountRate, as entered
    Money discountMoney;     // TotalMoneyDiscountMoney, as entered
    Money billDiscount;      // TotalMoneyTotalDiscountMoney
    Money rounding;          // LtGiveMoney
    Money discountTotal;     // DiscountTotal
    Money deposits;          // YaJiMoney
    Money amountDue;         // the amount due (label)
    Money paid;              // the sum of the payment list before change (label)
};

// A row of the payment list.
struct Payment {
    QString code;     // CheckoutTypeCode
    Money amount;
};

// The card that pays the "CzCard" rows.
struct StoredValueCard {
    QString cardCode;
    QString typedCode; // the card box's text, as the messages name the card
    Money pointsBase;  // the points base of the whole checkout
};

// The count or period card that deducts lines.
struct Deduction {
    QString cardCode;
    int count = 0;     // the counts deducted (whole)
    Money money;       // the deduction money
};

struct Request {
    QString vouCode;        // the bill the dialog was opened with (opvouCode)
    QString mergevouCode;   // the group, "" for a single bill
    QStringList bills;      // the bills the dialog loaded: every one must still be unsettled
    // What the figures counted: the unsettled lines (kvouCode) and the deposits (vouCode) of
    // the bills when the sum was made. Only these are stamped settled; a bill that has gained
    // or lost a line or a deposit since refuses the save (changedMessage()).
    QStringList lines;
    QStringList deposits;
    QString userId;         // SU_ID
    QString machine;        // MC_NM
    QString shift;          // BanCiCode as written ("" when none)
    QDate vouDate;          // when the header was prepared
    QDateTime preparedAt;   // the checkout's one moment: CheckOutDateTime of the header, its lines, bills
                            // and deposits, and the header's CreateDateTime
    Figures figures;
    QList<Payment> payments;           // in list order; rows of 0 are left out
    std::optional<StoredValueCard> storedValue;
    std::optional<Deduction> deduction;
    QStringList continuedBills;        // bills of the group whose wristbands go on as new bills
    // Called after each step by its name ("stock", "payments", "deduction", "close"): a test
    // raises there to see everything roll back.
    std::function<void(const QString &step)> afterStep;
};

// Saves the checkout in one transaction; returns its number ("JZ"). Raises Refusal for a
// refusal (nothing is written) and db::DbError for a database failure (rolled back).
QString save(const Database &db, const Request &request);

// ---- the steps, each inside the caller's transaction ----

// The workstation's store and storage space for the bills' stock (storeCode, StoreSpaceCode),
// and the refusal when they name none that exists ("" when they do).
struct StockPlace {
    QString store;
    QString space;
    QString refusal;
};

// Runs pro_ItemXDAlterStock at the workstation's place as its close settings read it; raises
// Refusal (information) with its answer unless "OK".
void alterBillStock(const Database &db, const Request &request, const StockPlace &place);
// Charges a stored-value card: the balance rule (isOverdraft, Overdraft) on the stored
// values under the card's lock, balance down and XFMoneyTotal up by the amount, points on the
// base, one "XF" journal row. A negative amount credits the card. Raises Refusal when short.
// Returns the card as charged. memo is the journal row's ("结账支付金额" when empty).
cards::CardValues chargeMemberCard(const Database &db, const QString &checkoutNumber, const Request &request,
                                   const QString &cardCode, Money amount, const QString &memo = QString());
// Deducts counts off a count card (MemberType "2") with one "XF" journal row; a period card is
// not changed. Raises Refusal when the card has fewer counts than asked.
void deductCountCard(const Database &db, const QString &checkoutNumber, const Request &request, const Deduction &deduction);

// What the close reads of the workstation (Sys_LocalConfig), in one statement.
struct CloseSettings {
    QString isCheckOutLC;     // "1": the checkout ends a member's visit
    QString isChuWuGuiSetKX;  // "1": lockers are freed at checkout
    StockPlace stock;
    static CloseSettings of(const Database &db, const QString &machine);
};

// Reads the bills under their row locks (a bill no longer in the group the sum was made for,
// or a group holding a bill the sum did not load, raises Refusal changedMessage()), stamps
// them settled (only while unsettled and not cancelled: fewer rows than bills raise Refusal
// "此单已结账,不能重复结账!"), counts the settlement, ends the visits by the workstation's rule,
// then frees the wristbands, lockers and their rentals, venues and sparring partners each bill
// still holds (noting them and the visits in SY_CheckRelease for a reverse), and opens the
// continued wristbands' new bills (Refusal continuationTakenMessage() for one whose guest left
// or that another bill wears).
void closeBillsAndReleaseResources(const Database &db, const QString &checkoutNumber, const Request &request);

// "手牌号[x]的客人已离场或手牌已被使用,不能续牌!": a continued wristband whose guest has left
// or that another bill holds now.
QString continuationTakenMessage(const QString &wristband);

// ---- what a checkout did, for its reverse (SY_CheckRelease) ----
// What the checkout did to a bill's visit.
enum class VisitNote {
    Ended,       // the checkout ended it ("LC" "y")
    GoesOn,      // the guest stays, the member swipes out later ("LC" "n")
    LeftBefore,  // a leave had ended it before ("LC" "L"): the reverse gives this bill nothing back
};
// The visit's note ("LC", Code the bill) and, when the checkout freed it, the wristband's ("SP").
// (The close notes the other resources it frees, "CWG", "CW", "CD", "PL", with their state
// before, in the same statement.)
void noteClose(const Database &db, const QString &number, const QString &bill, VisitNote visit,
               const QString &freedWristband = QString());

// ---- the resources of a bill ----

// Ends the bill's locker rentals (shUser, shDate; opvouCode emptied when clearRentalBill) and
// frees its locker unless another hire holds it now (bills::releaseBillLocker).
void releaseLocker(const Database &db, const QString &bill, const QString &lockerCode, const QString &userId,
                   bool clearRentalBill);
// Frees the venues the bill holds.
void releaseVenues(const Database &db, const QString &bill);

// ---- ending a visit ----

// How a leave treats the bill's locker.
enum class LockerOnLeave { Keep, Free };

// What ending a visit did.
enum class VisitEnd {
    Ended,        // the bill is left, its resources free
    NotInside,    // the bill is cancelled, left already or not an open visit: nothing written
    Deposits,     // the bill holds deposits no checkout has offset: nothing written
    GroupOwes,    // another bill of its group owes (lines or deposits): nothing written
    Owes,         // the bill has an unpaid line (saved after the leave's list was read): nothing written
    Locked,       // another workstation holds the bill open (its lock): nothing written
};
// "此单有押金未结算,请先结账!"
QString depositsOpenMessage();
// "此单所在并单有消费未结账,请先结账!": the group is settled together, at the checkout.
QString groupOwesMessage();
// "单号[bill]还未结账,请先结账": the bill has a line no checkout has paid.
QString owesMessage(const QString &bill);

// Ends the visit of one bill in one transaction (joining the caller's): isLC "y" and LCDateTime
// now (isLeave "y" too when markLeave), a checkout stamp (user, now) when the bill was not
// settled, the bill's rentals ended (shUser, shDate) and its locker freed when locker is Free
// (held by the bill or by none), its wristband and its venues freed. A leave page lists only
// bills that owe nothing, so a bill with an unpaid line now (one another desk saved since the
// list was read) is not left (Owes). A bill whose deposits no checkout offset is not left (its
// deposit was never refunded), nor an unsettled bill of a group while another bill of the
// group owes: the group is settled as one, at the checkout.
// With machine (a leave page of the desk), a bill another workstation holds locked is not left
// (Locked): that desk is ordering on it or settling it.
VisitEnd endVisit(const Database &db, const QString &bill, const QString &userId, LockerOnLeave locker, bool markLeave = false,
                  const QString &machine = QString());

// Marks the guest of a settled bill gone, in one transaction (joining the caller's), while the
// bill stays inside (isLC "n") with its wristband and venues until it is sent out or cleared:
// isLeave "y" and LCDateTime now; with locker Free the bill's rentals ended (shUser, shDate,
// opvouCode emptied) and its locker freed. A bill that is not settled now (reversed since the
// list was read), cancelled or left is not touched (NotInside); with machine, neither is one
// another workstation holds locked (Locked).
VisitEnd markGone(const Database &db, const QString &bill, const QString &userId, LockerOnLeave locker,
                  const QString &machine = QString());

} // namespace db::checkout

namespace db::proc {

// The checkout's stock posting, inside the caller's transaction: one sales-out document
// "F3" of the stock lines (item isJRKC "y") of the bill or group that are neither cancelled,
// settled nor posted, at the store and space of the workstation machine's Sys_LocalConfig;
// lines of a negative quantity go back in as one sales return "E3". Each posted line keeps
// its document's number (StockvouCode), so no line is posted twice. One row: "OK", or the
// message of the refusal (the caller rolls back).
ResultSet pro_ItemXDAlterStock(const Database &db, const QString &vouCode, const QString &mergevouCode,
                               const QString &machine, const QString &userId);

// Undoes a checkout in one transaction: refuses a counter sale ("超市销售不允许反结账!"), a
// checkout reversed already or unknown ("此结账单已反结账!": the header's conditional delete
// decides, so two desks give one reverse), a bill whose wristband another open bill holds
// ("手牌[...]已被使用,不能反结账!"), a bill whose guest left after the checkout
// ("手牌[...]的客人已离场,不能反结账!": he is not brought back in) and a locker, venue or
// sparring partner the checkout freed that is taken since ("储物柜[...]", "场地[...]",
// "陪练[...]已被使用,不能反结账!"); otherwise gives back the card charges, points and counts
// (journal rows "反结账"; an entry charged under the checkout's number, as a quick checkout's
// counts are, is marked uncharged so that its cancel returns nothing again), returns the stock
// its sales documents took, clears the line, deposit and bill checkout stamps (the bills open
// again, isLC "n" where the checkout ended the visit, CheckTimes kept; a bill a leave let out
// before the checkout keeps the leave's mark), occupies again the wristbands the checkout
// freed, takes back the lockers (their rentals running again), venues and partners it freed,
// and deletes the checkout and its payment rows. One row: "反结账成功!" or the refusal.
ResultSet pro_TheCheckOut(const Database &db, const QString &checkoutNumber, const QString &bill, const QString &mergevouCode,
                          const QString &machine, const QString &shift, const QString &userId);

} // namespace db::proc

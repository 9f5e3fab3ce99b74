#pragma once

#include "database/CardAccount.h"
#include "database/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

// Private coaching without widgets: the purchase of coaching hours paid from a member card
// (SY_PrivateTeach), their consumption (SY_PrivateTeachXF), the deletion of either, the
// change of coach and the transfer to another card. Each write is one transaction that tests
// its rule again on the rows it changes, so that two desks cannot both spend the last of a
// balance or of a purchase's hours, nor consume a purchase that is being deleted. Money and
// points move only through db::cards.
namespace db::services::coaching {

// A refusal: the text to show and the box to show it in.
struct Refusal {
    enum class Box { Info, Warning, Error };
    QString message;
    Box box = Box::Info;
    // The box the focus goes to.
    enum class Target { None, Card, Date, Coach, Hours };
    Target target = Target::None;
};

// Raised inside a write when its rule no longer holds on the stored rows; the transaction
// has rolled back.
class Refused : public std::runtime_error {
public:
    explicit Refused(Refusal refusal) : std::runtime_error("refused"), m_refusal(std::move(refusal)) {}
    const Refusal &refusal() const { return m_refusal; }

private:
    Refusal m_refusal;
};

// Remaining hours: NumberTotal - UseNumber, empty values read as 0.
db::Money remainingHours(db::Money numberTotal, db::Money useNumber);

// Whether a coach: a staff row with that pnl and isTrainer "y".
bool isCoach(const db::Database &db, const QString &pnl);
// The coach's name; "" when there is none.
QString coachName(const db::Database &db, const QString &pnl);

// The balance rule: isOverdraft "y" with Overdraft 0 has no limit; "y" with an Overdraft needs
// balance + overdraft >= amount; otherwise balance >= amount.
bool balanceAllows(db::Money balance, const QString &isOverdraft, db::Money overdraft, db::Money amount);
QString balanceRefusal(db::Money amount);

// Hours, gift hours and price below 0 are refused (0 is allowed).
std::optional<Refusal> valueRefusal(db::Money number, db::Money giveNumber, db::Money price);

struct PurchaseEntry {
    QString vouCode;      // the number taken when the entry began; empty: one is taken at the save
    QString cardCode;     // the card's own CardCode
    QDate vouDate;
    QString pnl;
    db::Money price;
    db::Money number;
    db::Money giveNumber;
    QString memo;
    QString userId;
    QString shiftCode;    // "" when no shift is known
};

struct PurchaseSaved {
    QString vouCode;
    db::Money moneyTotal;
    db::Money numberTotal;
    db::cards::Posted journal;
};

// What the purchase page holds when "保存" is pressed.
struct PurchaseForm {
    QString cardBox;            // the card box's text
    std::optional<QString> acceptedCard;  // the CardCode of the card the last lookup accepted
    db::Money balance;          // of the accepted card, as looked up
    QString isOverdraft;
    db::Money overdraft;
    bool hasDate = false;
    QString pnl;
    db::Money price, number, giveNumber;
};
// The save's checks in order: card box, looked-up card, card box changed, date, coach, the
// values, the balance on the card as looked up. nullopt: the purchase may be asked for.
std::optional<Refusal> purchaseRefusal(const db::Database &db, const PurchaseForm &form);

// MoneyTotal = Number x Price (to the cent); NumberTotal = Number + GiveNumber.
db::Money purchaseAmount(db::Money number, db::Money price);

// Saves a purchase in one transaction: its "SJ" number, the card locked and the balance rule
// tested on the stored balance, the purchase row, the "XF" journal row (-money, +points) with
// the card's balance, consumption total and points. Raises Refused (balance, values, no such
// card) or a database error.
PurchaseSaved savePurchase(const db::Database &db, const PurchaseEntry &entry);

// Why a stored purchase may not be deleted, tested on the stored rows: not found, hours used,
// its card gone or refunded. nullopt: it may be deleted.
std::optional<Refusal> deletionRefusal(const db::Database &db, const QString &vouCode);

// Deletes an unused purchase in one transaction and gives its MoneyTotal back to the card
// (journal row +money, -points; consumption total and points down). Raises Refused when
// deletionRefusal holds at the time of the write (a consumption at another desk wins).
db::cards::Posted deletePurchase(const db::Database &db, const QString &vouCode, const QString &userId,
                                 const QString &shiftCode);

struct ConsumptionEntry {
    QString purchaseNumber;  // sjvouCode
    QString cardCode;        // the consuming card's CardCode
    db::Money hours;
    QString machineName;
    QString shiftCode;
    QString userId;
};

struct ConsumptionSaved {
    QString vouCode;
    QDateTime createDateTime;
};

// The consumption dialog's hour checks: below 1, above the remaining hours.
std::optional<Refusal> hoursRefusal(db::Money hours, const QString &hoursText, db::Money remaining);

// Books a consumption in one transaction: UseNumber raised only while the stored remaining
// hours cover it (Refused with the remaining-hours text otherwise), the "SX" row.
ConsumptionSaved consume(const db::Database &db, const ConsumptionEntry &entry);

// Deletes a consumption in one transaction: its purchase's UseNumber lowered by exactly its
// hours (never below 0), the row deleted, the log row "5". Refused when the consumption is
// gone or its purchase no longer holds those hours.
void deleteConsumption(const db::Database &db, const QString &vouCode, const QString &userId);

// The change dialog's checks, in order: empty, same coach, not a coach.
std::optional<Refusal> changeRefusal(const db::Database &db, const QString &oldPnl, const QString &newPnl);
// Moves the purchase to another coach while it still has oldPnl, with the log row "6".
void changeCoach(const db::Database &db, const QString &vouCode, const QString &oldPnl, const QString &oldName,
                 const QString &newPnl, const QString &newName, const QString &userId);

// Moves the purchase to another card while it still has oldCard, with the log row "6".
void transferPurchase(const db::Database &db, const QString &vouCode, const QString &oldCard, const QString &newCard,
                      const QString &coachName, const QString &userId);

// The current card of a transfer (by CardCode or ChipCode): its CardCode and stored password;
// nullopt when it no longer exists.
struct CardPassword {
    QString cardCode;
    QString stored;
};
std::optional<CardPassword> cardPassword(const db::Database &db, const QString &code);
QString transferCardGone(const QString &card);

// The coach price rule: below 0 refused.
std::optional<Refusal> priceRefusal(const std::optional<db::Money> &price);

} // namespace db::services::coaching

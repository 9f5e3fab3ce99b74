#pragma once

#include "Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The card account: the one writer of the card journal (HY_Cardio) and of a card's balances,
// counts, fees, points, totals and validity. Every movement runs inside the caller's
// transaction: the card row is locked (FOR UPDATE on PostgreSQL, the write transaction on
// SQLite), the journal row's before-values are the values stored at that moment, after =
// before + change, and the card takes the after-values whole. So two desks moving one card
// at once chain their rows, and a change made elsewhere since a dialog's lookup is not lost.
namespace db::cards {

// A card as stored, read under the lock.
struct CardValues {
    QString cardCode;
    QString chipCode;
    QString memberType;
    QString cardTypeCode;
    QString cardStatus;
    QString salePnl;
    QString isOverdraft;  // "y": the balance may go below 0
    Money overdraft;      // Overdraft: how far, 0 without a limit
    Money balance;        // CardYuE
    Money fee;            // CardShipFree
    Money time;           // CardTime: counts or minutes
    Money points;         // CardJiFen
    Money moneyToppedUp;  // CZMoneyTotal
    Money moneySpent;     // XFMoneyTotal
    Money timeToppedUp;   // CZTimeTotal
    Money timeUsed;       // XFTimeTotal
    Money pointsEarned;   // JiFenTotal
    Money feesTotal;      // ShipFreeTotal
    std::optional<QDate> startDate;  // CardStartDate
    std::optional<QDate> endDate;    // CardEndDate
};

// Locks the card row for the rest of the caller's transaction and reads it; nullopt when no
// card has the number. A caller that decides on stored values (the start of validity) reads
// them here, then writes with post().
std::optional<CardValues> lockCard(const Database &db, const QString &cardCode);

// The card totals a movement may raise (or lower).
enum class Total { MoneyToppedUp, MoneySpent, TimeToppedUp, TimeUsed, PointsEarned, FeesTotal };

// One movement of a card. A group left unset keeps the journal's table defaults and leaves
// the card's column alone; a group that is set writes before, change and after, and moves the
// card's column by the change when applyToCard is set. The balance group is always written:
// a movement without money shows the balance unchanged (balance, 0, balance). Each row takes
// the card's next journal sequence (CardSeq), so the journal reads in the order of writing.
struct Movement {
    QString kind;            // bill_no: "CZ" top-up, "ZZ" transfer, "XF" consumption, "JF" points, "TK" refund
    QString cardCode;
    QString sourceNumber;    // lvouCode
    QString memberType;      // written as given
    QString cardTypeCode;
    std::optional<Money> money;  // AddMoney, bonus included
    Money bonus;                 // ZsMoney (0 unless given)
    std::optional<Money> fees;   // AddShipFree: the card fee
    // A fee paid at a top-up: the journal's fee group runs over the fees paid in all
    // (lShipFree = ShipFreeTotal before, ShipFreeTotal after), ShipFreeTotal rises by the fee
    // and CardShipFree becomes it (the fee of the last top-up). Otherwise the group runs over
    // CardShipFree, which moves by the change.
    bool feePaid = false;
    std::optional<Money> time;   // AddTime: counts or minutes
    std::optional<Money> points; // AddJiFen
    struct Validity {
        int months = 0;              // ZsDays: the months sold
        std::optional<QDate> endDate; // the new end date (CardEndDate); empty: none
    };
    std::optional<Validity> validity;  // lCardEndDate is the stored end date
    QString salePnl;         // with commission: SalePnl and TcMoney
    Money commission;
    QString shiftCode;       // BanCiCode; "n" (no shift known) is written as ""
    std::optional<QDate> businessDate;  // vouDate; empty: the server's date
    QString memo;            // cut to the journal's 2000 characters

    bool applyToCard = true;             // the card takes the after-values of the set groups
    QList<std::pair<Total, Money>> totals;  // and these totals change by these amounts
    std::optional<QDate> startDate;      // and its start of validity becomes this date
    bool stampLastUse = false;           // and LastXFDateTime becomes now
};

// What a movement wrote.
struct Posted {
    QString number;      // the journal row's vouCode
    CardValues before;
    CardValues after;
};

// Writes one movement: its number from the journal kind's document-number code, the journal
// row, the card's new values. Raises db::ProcedureError for a card that does not exist, and
// any database error, so that the caller's transaction rolls back.
Posted post(const Database &db, const Movement &movement, const QString &userId);
// The same onto a card the caller's transaction has locked: held is the card as lockCard read
// it there, or as the last movement through these writers left it, and becomes the values
// after. The row is not read again.
Posted post(const Database &db, CardValues &held, const Movement &movement, const QString &userId);

// Changes a card's values without a journal row, under the same lock and rule: for a caller
// whose journal row writeCardLedger wrote in the same transaction (the points adjustment), or a
// change that writes none (the entry's last visit, the start of validity, a leave's days).
// Only money, fees, time and points of the movement count, with its totals and dates.
CardValues apply(const Database &db, const Movement &changes);

} // namespace db::cards

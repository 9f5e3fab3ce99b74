#pragma once

#include "database/Database.h"
#include "database/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace db::orderlines {
struct OrderLineContext;
}

// The writes of a card entry and of its cancel, without widgets. Each runs as one
// transaction on the caller's connection; every dialog (wristband, password, charge) has
// been answered before. Inside, the card is locked and tested again, the wristband is taken
// only while free and the charge is computed from the card as stored under the lock, so two
// desks swiping one card at once make one entry and one charge. A refusal found inside rolls
// everything back and comes back as an EntryRefused with the message to show; a database
// error is raised as it is.
namespace db::checkin {

struct EntryRefused {
    QString message;
};

struct EntryPlan {
    QString cardCode;
    QString wristband;           // the wristband handed out, "" for none
    db::Money fee;               // stored-value card: the entry fee
    QString feeItem;             // its item
    int counts = 0;              // count card: the counts deducted
    int minutes = 0;             // lesson card: the lesson time deducted
    QString hourCode, courseCode, bookingVouCode;
    bool activate = false;       // "200170" "1": a card without a start date starts today
    // A quick checkout's entry (its checkout number, "" for a check-in): the number is the
    // source of the counts' journal row ("快速结账扣减次数"), a stored-value entry is marked
    // charged with a fee of 0, and the card type's bound item is left to the caller's
    // boundItem step (see the overload below).
    QString quickCheckoutNumber;
    // Who writes, where and when.
    QString machine, shift, user;
    QString storeCode, storeSpaceCode;
    QDate today;
    QDateTime now;
};

// Writes the entry bill ("KD") with its charge and journal row, the wristband's state, the
// card's activation and the card type's bound item line (with its companions); returns the
// bill's number.
QString writeEntry(const db::Database &db, const EntryPlan &plan);
// The same, with the bound item's step of a quick checkout: boundItem runs inside the
// entry's transaction, after the card is written, with the new bill's number, in place of
// the check-in's bound item lines.
QString writeEntry(const db::Database &db, const EntryPlan &plan, const std::function<void(const QString &bill)> &boundItem);

// The line builders' context of an entry's lines on the bill: the plan's desk, shift, user,
// store and moment, no venue ever asked for (entryLines).
db::orderlines::OrderLineContext entryLineContext(const db::Database &db, const EntryPlan &plan, const QString &bill);

struct EntryCancel {
    QString vouCode;
    QString actingUser;          // CancelUser: the user, or the approving supervisor
    QString reason;
    QString shift;
    QDateTime now;
};
// Cancels an open entry: the log row (through log, inside the transaction), the refund of
// its charge by the card's kind with its journal row, to the card the charge's journal row
// names (a merge may have moved or cleared the bill's card), the bill's cancel columns and its
// wristband freed, its running short rental ended with its locker freed. Refused as the
// board's cancel is (an unpaid line, a deposit no checkout offset), or when it is no longer open.
void cancelEntry(const db::Database &db, const EntryCancel &cancel, const std::function<void(const QString &memo)> &log);
// The SQL condition that the entry bill under alias entry was for the class of the booking
// under alias booking: of that class and day, and the card's: on the bill, or, when a merge
// moved the card to its group's main bill or cleared it, in the bill's entry charge (the card
// journal row the entry wrote, lvouCode the bill).
QString entryOfClass(const QString &entry, const QString &booking);
// A cancelled lesson entry (by its cancel or the board's) gives its class back: the card's
// attended booking of the class the entry names is booked again, unless another entry of the
// card still stands for that class (one from the day's timetable after the booked one, say).
void giveBackClass(const db::Database &db, const QString &billCode);

} // namespace db::checkin

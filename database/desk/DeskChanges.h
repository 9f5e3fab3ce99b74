#pragma once

#include "database/Database.h"
#include "database/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The writes of the front desk's bill dialogs that are not about widgets: the counter sale's
// bill, deposits, locker rentals, merging and splitting bill groups, wristband and locker changes. Each runs as one
// transaction on the caller's connection (joining the caller's when one is open): a refusal
// found inside it rolls everything back and comes back as a DeskRefusal with the message to
// show; a database error is raised as it is.
namespace db::desk {

// A refusal found inside a transaction; message is what the desk shows.
struct DeskRefusal {
    QString message;
};

// Who writes: the signed-in user, this workstation and its shift (empty when none is known).
struct Writer {
    QString user;
    QString machine;
    QString shift;
};

// ---- counter sale ----
// Opens the bill of a counter sale ("CS", no wristband, no card) dated and stamped at now;
// returns its number.
QString openCounterSale(const db::Database &db, const Writer &writer, const QDateTime &now);

// ---- deposits ----
struct DepositLine {
    QString methodCode;
    QString methodName;
    db::Money amount;
};
// The payment methods a deposit may be paid by (code, name), in orderID order.
QList<std::pair<QString, QString>> depositMethods(const db::Database &db);
// Saves a deposit ("YJ") with its lines for an open bill and returns its number. Refused
// (DeskRefusal) when the bill is no longer open or a line is not above 0.
QString saveDeposit(const db::Database &db, const QString &billCode, const QList<DepositLine> &lines,
                    const QString &memo, const Writer &writer);
// The text of a deposit slip, line by line after the club name.
QStringList depositSlipLines(const QString &number, const QString &wristband, db::Money total,
                             const QList<DepositLine> &lines, const QString &user, const QDateTime &created);

// ---- locker rental ----
// A card as the rental dialog looks it up.
struct RentalCard {
    QString cardCode;
    QString memberName;
    QString memberType;
    QString cardTypeCode;
    QString cardTypeName;
    QString password;  // CardPwd as stored: non-empty when the card has a password
    db::Money balance;
};
// Finds the card by card or chip number and applies the status and validity tests; the
// refusal's message when it cannot be used.
RentalCard lookupRentalCard(const db::Database &db, const QString &code, const QDate &today);

// Whether the card's stored balance, with its overdraft, covers the rent: no overdraft, up to
// the balance; overdraft with a limit, up to balance + limit; overdraft without limit, any rent.
bool rentCovered(const db::Database &db, const QString &cardCode, db::Money rent);

struct Rental {
    bool renewal = false;     // "Edit": renews the rental vouCode
    QString vouCode;          // the rental's number (a new one for "Add")
    QString billCode;         // the open bill, empty from the locker board
    QString lockerCode;
    QString cardCode;
    QString hireType;         // "CZ" or "LZ"
    QDate begDate;
    QDate endDate;
    db::Money rent;
    QString memo;
};
// Saves a rental or its renewal: the row, the card's charge (journal row "XF") when the rent is
// not 0, the locker's state, and the card onto the bill (its group's main bill) when it has none. Refused when
// the card's balance does not cover the rent, the card is gone, a new rental's locker is no
// longer free, a new rental's bill holds a locker already (lockerHeldMessage()), or a renewed
// hire is no longer open or its locker no longer held by it. A renewal leaves the locker naming
// the hire's own bill (none for a board hire), whoever renews it.
void saveRental(const db::Database &db, const Rental &rental, const Writer &writer);
// "已租用储物柜:[locker]!": the bill holds that locker already.
QString lockerHeldMessage(const QString &locker);
// The text of a rental slip, line by line after the club name.
QStringList rentalSlipLines(const QString &number, const QString &lockerName, const QString &begDate,
                            const QString &endDate, const QString &cardCode, const QString &memberName,
                            const QString &rent, const QString &user, const QDateTime &created);

// ---- merge and split ----
struct GroupBill {
    QString vouCode;
    QString wristband;
    QString third;  // merge: the SubShouPaiCode ("无" for a bill heading no group); split: isMainVouCode
};
// The bills a checkout may merge: other groups' main bills, then single open bills other than
// billCode; bills another desk holds locked are left out.
QList<GroupBill> mergeCandidates(const db::Database &db, const QString &billCode, const QString &group,
                                 const QString &machine);
// Merges the chosen bills (and their whole groups) into the checkout's group, or a new "BD"
// group headed by billCode; returns the group code. Only the main bill keeps a card; log is
// called inside the transaction with the text of each card moved or cleared.
QString mergeBills(const db::Database &db, const QString &billCode, const QString &group, const QList<GroupBill> &chosen,
                   const QString &machine, const std::function<void(const QString &)> &log = {});

// The bills of a group for the split, main bill first.
QList<GroupBill> groupForSplit(const db::Database &db, const QString &group);
struct SplitResult {
    QString outVouCode;
    QString outMergevouCode;
};
// Splits the bills `out` from group; focused is the focused split-out bill (the new main of
// case four). Every bill of the group (and originBill) is unlocked by this workstation.
SplitResult splitBills(const db::Database &db, const QString &group, const QList<GroupBill> &out, const QString &focused,
                       const QString &originBill, const QString &machine);
// The split's question for the split-out rows.
QString splitQuestion(const QList<GroupBill> &out, const QString &focusedWristband);

// ---- wristband and locker change ----
// Moves the open bill from one wristband to another. Refused (rolled back) when the new one is
// no longer free or the bill no longer holds the old one.
void changeWristband(const db::Database &db, const QString &billCode, const QString &oldCode, const QString &newCode);
// Moves the bill, and its running rental, from one locker to another.
void changeLocker(const db::Database &db, const QString &billCode, const QString &oldCode, const QString &newCode);

} // namespace db::desk

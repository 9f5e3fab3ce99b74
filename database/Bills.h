#pragma once

#include "Database.h"
#include "Errors.h"

#include <QString>
#include <QStringList>
#include <optional>

// The rules of the front desk's open bills (SY_OpenOrder), shared by every front-desk window,
// the check-in screens and the venue screens. No widgets: callers show the messages.
//
// Bills and their states
//   A bill is open while isCancel, isCheckOut and isLC are "n" and Status is "0" (openBill()):
//   the lock, the card and wristband lookups of the boards use exactly that. The wristband
//   board draws and frees wristbands by the looser boardBill(): isCancel and isCheckOut "n".
//
// Groups
//   Two or more bills with the same non-empty MergevouCode form a group. Exactly one is the
//   main bill (isMainVouCode "y"): it carries the member card and SubShouPaiCode, the other
//   bills' wristbands joined by ";" in the order the bills were written (CreateDateTime, then
//   vouCode). rebuildSubShouPaiCode() writes that list after any change of the group.
//
// Resources
//   Wristbands, lockers and venues are taken with occupyIfFree(): one conditional update that
//   succeeds only on a free resource, so two desks never take the same one. A resource is
//   held by one bill and freed only by it: lockers and venues name their bill (vouCode) and
//   release() frees them only while it is that bill; a wristband is named by its bill
//   (ShouPaiCode) and releaseWristband() frees it only while no other bill on the board names
//   it, so a bill whose wristband was handed on never frees the new guest's.
//
// A bill's state under its lock
//   Every writer that adds to or changes a bill reads it first with lockRow() (the row locked
//   on PostgreSQL; SQLite's write transaction is already exclusive) and refuses a bill that is
//   no longer open: requireOpen() raises NotOpen with the text to show.
//
// The bill lock
//   A desk that orders on or checks out a bill takes its lock first: lockBill() is one
//   conditional update that marks isLock "y" with the owner (LockUser, LockMC_NM,
//   LockDateTime), and succeeds only on an open bill that is unlocked or locked by this same
//   workstation (whose dialogs are modal, so its own mark can only be left by a crash).
//   false means "此单有其他用户在操作,暂被锁住!" (kLockedMessage). unlockBill() clears only
//   this workstation's mark; forceUnlock() (the board's "解锁") clears any, and its caller
//   writes the operation-log row in the same transaction. lockGroup() takes every
//   non-cancelled bill of a group or none.
//
// Every function runs its statements on the caller's connection; those that write several
// rows open a db::Transaction, which joins the caller's when one is open.
namespace db::bills {

// The open-bill test as an SQL condition; alias, when given, prefixes every column ("o").
QString openBill(const QString &alias = QString());
// The wristband board's looser test: not cancelled and not settled.
QString boardBill(const QString &alias = QString());
// A bill whose guest is still here and still wears its wristband: not let out, and no other
// bill on the board names the wristband (it was not handed on). The table is SY_OpenOrder
// under alias (never empty).
QString stillWearing(const QString &alias);
// The message of a bill locked by another desk.
QString lockedMessage();
// The message of a bill no longer open (settled or cancelled since the board was drawn).
QString closedMessage();
// Whether the bill is open (openBill()).
bool isOpen(const Database &db, const QString &billCode);

// ---- the bill under its lock ----
// A bill as a writer reads it under its row lock, inside the caller's transaction.
struct LockedBill {
    QString code, group, wristband, locker, card;
    bool open = false;      // openBill(): neither settled, cancelled nor let out
    bool cancelled = false;
    bool settled = false;   // isCheckOut "y" (by a checkout or by a leave)
    bool left = false;      // isLC "y"
    QString lockMachine;    // the workstation holding the bill's lock ("" when unlocked)
};
// The bill under its row lock; none when it does not exist.
std::optional<LockedBill> lockRow(const Database &db, const QString &billCode);
// A change refused because its bill is no longer open; userMessage() is the text to show.
class NotOpen : public ProcedureError {
public:
    explicit NotOpen(const QString &userMessage) : ProcedureError(userMessage), m_message(userMessage) {}
    const QString &userMessage() const { return m_message; }

private:
    QString m_message;
};
// The bills and every bill of their groups under their row locks, taken in bill-number order:
// two desks changing the same bills (opposite merges) wait for each other and never deadlock.
// Answers the rows as locked (as lockRow reads them), in bill-number order.
QList<LockedBill> lockInOrder(const Database &db, const QStringList &billCodes);
// The bill under its row lock; raises NotOpen (message, closedMessage() when empty) unless it
// exists and is open.
LockedBill requireOpen(const Database &db, const QString &billCode, const QString &message = QString());

// ---- groups ----
// The non-cancelled bills of a group, in the order they were written.
QStringList groupBills(const Database &db, const QString &mergeCode);
// The main bill of a group ("" when the group has none).
QString mainBill(const Database &db, const QString &mergeCode);
// Joins wristband codes as SubShouPaiCode keeps them: ";" between, empty codes left out.
QString joinWristbands(const QStringList &codes);
// Writes SubShouPaiCode on the group's main bill (the wristbands of its other non-cancelled
// bills, in the order they were written) and empties it on every other bill of the group.
void rebuildSubShouPaiCode(const Database &db, const QString &mergeCode);

// ---- resources ----
enum class Resource { Wristband, Locker, Venue };
// Sets the resource's Status (and, for lockers and venues, the holding bill in vouCode) when
// it is free ("KX" or NULL; with alsoBooked, a venue also from "YD" unless it names another
// bill on the board, which holds it);
// false when another desk holds it, it is out of service or the code is unknown. Rows
// affected decide, never a read before the write.
bool occupyIfFree(const Database &db, Resource resource, const QString &code, const QString &status,
                  const QString &billCode = QString(), bool alsoBooked = false);
// Frees the resource ("KX", vouCode emptied). With billCode, only while that bill holds it
// (lockers and venues; a wristband through releaseWristband()); a resource out of service
// ("TY") is left alone. True when it changed.
bool release(const Database &db, Resource resource, const QString &code, const QString &billCode = QString());
// Frees the wristband of a bill: only while no other bill on the board (boardBill()) names
// it, so a wristband handed on to a new guest stays his. True when it changed.
bool releaseWristband(const Database &db, const QString &code, const QString &billCode);
// Frees every venue and sparring partner the bill holds (each names it).
void releaseVenuesAndPartners(const Database &db, const QString &billCode);
// Frees the locker a bill names, at the bill's end or when the bill moves to another locker:
// while the bill holds it (its vouCode), or, taken under no number, while no open hire other
// than the bill's own (SY_ChuWu, shUser empty) holds it. A locker another hire took after the
// bill's hire was stopped stays with that hire. True when it changed.
bool releaseBillLocker(const Database &db, const QString &code, const QString &billCode);

// ---- counter sales ----
// Deletes a counter-sale bill ("CS") with its lines when it is still unsettled (isCheckOut
// "n" or NULL), its number given back while no later one was drawn; true when it was
// deleted. The quick menu, the front-desk hub and the quick checkout call it after the
// ordering dialog.
bool deleteUnpaidCounterSale(const Database &db, const QString &billCode);

// ---- the bill lock ----
struct LockOwner {
    QString user;     // SU_ID
    QString machine;  // MC_NM of the workstation
};
// Takes the lock of one open bill; false when another workstation holds it or the bill is
// not open.
bool lockBill(const Database &db, const QString &billCode, const LockOwner &owner);
// Takes the lock of every non-cancelled bill of a group, or of none; false when one of them
// is locked by another workstation or the group has no bill.
bool lockGroup(const Database &db, const QString &mergeCode, const LockOwner &owner);
// Clears the lock where this workstation holds it; true when it did.
bool unlockBill(const Database &db, const QString &billCode, const QString &machine);
// Clears this workstation's locks on every bill of a group; the number cleared.
int unlockGroup(const Database &db, const QString &mergeCode, const QString &machine);
// Clears any lock of a bill (the board's "解锁"); true when the bill was locked.
bool forceUnlock(const Database &db, const QString &billCode);
// Whether an open bill is locked by a workstation other than this one.
bool isLockedByOther(const Database &db, const QString &billCode, const QString &machine);

} // namespace db::bills

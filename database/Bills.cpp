/*
 * Keeps the state of bills in SY_OpenOrder: which are open, how they form groups, which machine
 * works on them and which wristbands, lockers and venues they occupy. Two kinds of lock are in
 * play. The row locks of lockRow, lockInOrder and requireOpen last until the caller's transaction
 * ends, whereas the isLock columns stay in the table until an unlock function clears them. Taking
 * a resource or a single bill is one conditional UPDATE whose row count is the answer, so there is
 * no gap between test and change. The SQL conditions built at the top are shared by the queries
 * below.
 */
#include "Bills.h"

#include "InList.h"
#include "Transaction.h"
#include "procedures/Procedures.h"

namespace db::bills {

namespace {

// Puts the alias before each condition and joins them: alias "o" gives "o.isCancel = 'n' AND
// o.isCheckOut = 'n'". Each condition must therefore begin with its column and name no second one.
QString prefixed(const QString &alias, std::initializer_list<const char *> conditions)
{
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    QStringList parts;
    for (const char *c : conditions)
        parts << p + QString::fromLatin1(c);
    return parts.join(QStringLiteral(" AND "));
}

struct ResourceTable {
    QString table;
    QString codeColumn;
    // When false, the table cannot tell whose the item is, and release() ignores the bill code it
    // is given.
    bool holdsBill; // keeps the holding bill in vouCode
};

ResourceTable tableOf(Resource r)
{
    switch (r) {
    case Resource::Wristband:
        return {QStringLiteral("Bas_ShouPai"), QStringLiteral("ShouPaiCode"), false};
    case Resource::Locker:
        return {QStringLiteral("Bas_ChuWuGui"), QStringLiteral("ChuWuGuiCode"), true};
    case Resource::Venue:
        break;
    }
    return {QStringLiteral("Bas_ChangDi"), QStringLiteral("ChangDiCode"), true};
}

// Taken by this workstation, or by nobody.
const char *const kLockable = "(COALESCE(isLock, 'n') <> 'y' OR LockMC_NM = ?)";

} // namespace

// Stricter than boardBill(): it adds the Status and isLC tests, so a bill that passes here passes
// there too, but not the other way round.
QString openBill(const QString &alias)
{
    return prefixed(alias, {"isCancel = 'n'", "isCheckOut = 'n'", "Status = '0'", "isLC = 'n'"});
}

QString boardBill(const QString &alias)
{
    return prefixed(alias, {"isCancel = 'n'", "isCheckOut = 'n'"});
}

// True for a bill whose own isLC is not set while no other bill on the board carries the same
// wristband. The alias is required, since it is written before each column, and it must not be
// "w", which the inner query uses.
QString stillWearing(const QString &alias)
{
    return QStringLiteral("COALESCE(%1.isLC, 'n') = 'n' AND NOT EXISTS (SELECT 1 FROM SY_OpenOrder w WHERE w.ShouPaiCode = %1.ShouPaiCode "
                          "AND w.vouCode <> %1.vouCode AND %2)")
        .arg(alias, boardBill(QStringLiteral("w")));
}

QString lockedMessage()
{
    return QStringLiteral("此单有其他用户在操作,暂被锁住!");
}

QString closedMessage()
{
    return QStringLiteral("此单已结账或已取消,请刷新!");
}

// Takes no lock, so the answer can be out of date at once; code that goes on to change the bill
// needs requireOpen() inside its transaction.
bool isOpen(const Database &db, const QString &billCode)
{
    return db.hasRows(QStringLiteral("SELECT 1 FROM SY_OpenOrder WHERE vouCode = ? AND ") + openBill(), {billCode});
}

namespace {

// A bill's row as LockedBill holds it: these columns, read by lockedBill().
const QString kLockedBillColumns =
    QStringLiteral("vouCode, COALESCE(MergevouCode, ''), COALESCE(ShouPaiCode, ''), COALESCE(ChuWuGuiCode, ''), "
                   "COALESCE(CardCode, ''), COALESCE(isCancel, 'n'), COALESCE(isCheckOut, 'n'), COALESCE(isLC, 'n'), "
                   "COALESCE(Status, '0'), CASE WHEN isLock = 'y' THEN COALESCE(LockMC_NM, '') ELSE '' END");

// Reads by position, so the order here and in kLockedBillColumns must change together. NULL flags
// arrive as 'n' and a NULL Status as '0'. A flag that is neither 'y' nor 'n' leaves the bill not
// open, yet also not cancelled, settled or left. lockMachine is filled only while isLock is 'y',
// so a stale machine name does not show.
LockedBill lockedBill(const QSqlQuery &q)
{
    LockedBill b;
    b.code = value::trimmed(q.value(0));
    b.group = value::trimmed(q.value(1));
    b.wristband = value::trimmed(q.value(2));
    b.locker = value::trimmed(q.value(3));
    b.card = value::trimmed(q.value(4));
    b.cancelled = value::trimmed(q.value(5)) == u"y";
    b.settled = value::trimmed(q.value(6)) == u"y";
    b.left = value::trimmed(q.value(7)) == u"y";
    b.open = value::trimmed(q.value(5)) == u"n" && value::trimmed(q.value(6)) == u"n" && value::trimmed(q.value(7)) == u"n"
             && value::trimmed(q.value(8)) == u"0";
    b.lockMachine = value::trimmed(q.value(9));
    return b;
}

} // namespace

// Call it inside a transaction: on PostgreSQL the row lock ends with the statement otherwise, and
// the values read may change before they are used.
std::optional<LockedBill> lockRow(const Database &db, const QString &billCode)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT %1 FROM SY_OpenOrder WHERE vouCode = ?").arg(kLockedBillColumns) + db.dialect().forUpdate(),
                         {billCode.trimmed()});
    if (!q.next())
        return std::nullopt;
    return lockedBill(q);
}

// Locks the named bills together with all members of their groups, in ascending vouCode. Two
// callers with overlapping sets thus meet at the same first row and one waits, instead of each
// holding a row the other needs. The UNION sits in a subquery because PostgreSQL does not accept
// FOR UPDATE on a UNION itself. The parameters are passed twice, as the list of marks appears
// twice.
QList<LockedBill> lockInOrder(const Database &db, const QStringList &billCodes)
{
    QStringList codes;
    for (const QString &code : billCodes)
        codes << code.trimmed();
    const InList bills = inList(codes);
    // The bills and the other bills of their groups, each part found by its index: an OR of
    // the two would read the whole table under the lock.
    QSqlQuery q = db.run(QStringLiteral("SELECT %2 FROM SY_OpenOrder WHERE vouCode IN (SELECT vouCode FROM SY_OpenOrder WHERE vouCode IN (%1) "
                                        "UNION SELECT g.vouCode FROM SY_OpenOrder b JOIN SY_OpenOrder g ON g.MergevouCode = b.MergevouCode "
                                        "WHERE b.vouCode IN (%1) AND COALESCE(b.MergevouCode, '') <> '') ORDER BY vouCode")
                             .arg(bills.marks, kLockedBillColumns)
                             + db.dialect().forUpdate(),
                         bills.params + bills.params);
    QList<LockedBill> locked;
    while (q.next())
        locked << lockedBill(q);
    return locked;
}

// A missing bill and a closed one raise the same NotOpen. On success the row stays locked, so the
// returned state holds until the caller's transaction ends.
LockedBill requireOpen(const Database &db, const QString &billCode, const QString &message)
{
    const std::optional<LockedBill> bill = lockRow(db, billCode);
    if (!bill || !bill->open)
        throw NotOpen(message.isEmpty() ? closedMessage() : message);
    return *bill;
}

// A blank code means "in no group"; searching for it would gather unrelated bills as if they
// belonged together, so it returns an empty list. Settled bills are included, cancelled ones are
// not.
QStringList groupBills(const Database &db, const QString &mergeCode)
{
    QStringList list;
    if (mergeCode.trimmed().isEmpty())
        return list;
    QSqlQuery q = db.run(QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE MergevouCode = ? AND COALESCE(isCancel, 'n') = 'n' "
                                        "ORDER BY CreateDateTime, vouCode"),
                         {mergeCode});
    while (q.next())
        list << value::text(q.value(0));
    return list;
}

QString mainBill(const Database &db, const QString &mergeCode)
{
    if (mergeCode.trimmed().isEmpty())
        return QString();
    return value::text(db.scalar(QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE MergevouCode = ? AND isMainVouCode = 'y' "
                                                "AND COALESCE(isCancel, 'n') = 'n' ORDER BY vouCode"),
                                 {mergeCode}));
}

// Blank codes are dropped so that no empty entry appears between separators: "A1", " " and "A3"
// give "A1;A3".
QString joinWristbands(const QStringList &codes)
{
    QStringList kept;
    for (const QString &c : codes)
        if (!c.trimmed().isEmpty())
            kept << c.trimmed();
    return kept.join(u';');
}

// The main bill's SubShouPaiCode lists the wristbands of the group's other bills in order of
// creation. The list is built afresh from the rows, so it can be run after any change to the
// group.
void rebuildSubShouPaiCode(const Database &db, const QString &mergeCode)
{
    if (mergeCode.trimmed().isEmpty())
        return;
    Transaction tx(db);
    const QString main = mainBill(db, mergeCode);
    QStringList others;
    QSqlQuery q = db.run(QStringLiteral("SELECT vouCode, ShouPaiCode FROM SY_OpenOrder WHERE MergevouCode = ? "
                                        "AND COALESCE(isCancel, 'n') = 'n' ORDER BY CreateDateTime, vouCode"),
                         {mergeCode});
    while (q.next())
        if (value::text(q.value(0)) != main)
            others << value::text(q.value(1));
    // Cancelled bills are cleared here as well, although they were left out of the list above.
    db.run(QStringLiteral("UPDATE SY_OpenOrder SET SubShouPaiCode = '' WHERE MergevouCode = ? AND vouCode <> ?"), {mergeCode, main});
    if (!main.isEmpty())
        db.run(QStringLiteral("UPDATE SY_OpenOrder SET SubShouPaiCode = ? WHERE vouCode = ?"), {joinWristbands(others), main});
    tx.commit();
}

// The status test is part of the UPDATE, so of two desks asking for the same item only one changes
// a row and gets true. A NULL status counts as 'KX'. Suppose a 'YD' venue names bill B7 and
// alsoBooked is set: B9 is refused while B7 is on the board and gets the venue once B7 is settled
// or cancelled, while B7 itself can take it at any time.
bool occupyIfFree(const Database &db, Resource resource, const QString &code, const QString &status, const QString &billCode,
                  bool alsoBooked)
{
    const ResourceTable t = tableOf(resource);
    if (alsoBooked) {
        // A booked venue is held by the bill on the board it names: taken only when it names
        // none, or the bill taking it.
        return db.execute(QStringLiteral("UPDATE Bas_ChangDi SET Status = ?, vouCode = ? WHERE ChangDiCode = ? AND (COALESCE(Status, 'KX') = 'KX' "
                                         "OR (Status = 'YD' AND NOT EXISTS (SELECT 1 FROM SY_OpenOrder o WHERE o.vouCode = Bas_ChangDi.vouCode "
                                         "AND o.vouCode <> ? AND %1)))")
                              .arg(boardBill(QStringLiteral("o"))),
                          {status, billCode, code, billCode})
               == 1;
    }
    const QString free = QStringLiteral(" WHERE %1 = ? AND COALESCE(Status, 'KX') = 'KX'").arg(t.codeColumn);
    if (t.holdsBill)
        return db.execute(QStringLiteral("UPDATE %1 SET Status = ?, vouCode = ?").arg(t.table) + free, {status, billCode, code}) == 1;
    return db.execute(QStringLiteral("UPDATE %1 SET Status = ?").arg(t.table) + free, {status, code}) == 1;
}

// An item in status 'TY' is left alone. With a bill code, a locker or venue is freed only if it
// still names that bill, so a late release cannot take it from the next holder. An empty bill code
// drops that test and frees it whoever holds it.
bool release(const Database &db, Resource resource, const QString &code, const QString &billCode)
{
    const ResourceTable t = tableOf(resource);
    QString where = QStringLiteral(" WHERE %1 = ? AND COALESCE(Status, 'KX') <> 'TY'").arg(t.codeColumn);
    Params params{code};
    if (t.holdsBill && !billCode.isEmpty()) {
        where += QStringLiteral(" AND vouCode = ?");
        params << billCode;
    }
    const QString set = t.holdsBill ? QStringLiteral("UPDATE %1 SET Status = 'KX', vouCode = ''").arg(t.table)
                                    : QStringLiteral("UPDATE %1 SET Status = 'KX'").arg(t.table);
    return db.execute(set + where, params) > 0;
}

// Bas_ShouPai keeps no bill, so the holder is looked up in SY_OpenOrder: the wristband stays taken
// while another bill on the board carries it. The bill giving it back is excluded and need not be
// closed first.
bool releaseWristband(const Database &db, const QString &code, const QString &billCode)
{
    if (code.trimmed().isEmpty())
        return false;
    return db.execute(QStringLiteral("UPDATE Bas_ShouPai SET Status = 'KX' WHERE ShouPaiCode = ? AND COALESCE(Status, 'KX') <> 'TY' "
                                     "AND NOT EXISTS (SELECT 1 FROM SY_OpenOrder o WHERE o.ShouPaiCode = Bas_ShouPai.ShouPaiCode "
                                     "AND o.vouCode <> ? AND %1)")
                          .arg(boardBill(QStringLiteral("o"))),
                      {code.trimmed(), billCode.trimmed()})
           > 0;
}

// Finds the rows by the bill they name, so the caller needs no list of venues or partners. The two
// updates share no transaction of their own; a caller that needs both or neither must open one.
void releaseVenuesAndPartners(const Database &db, const QString &billCode)
{
    db.run(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'KX', vouCode = '' WHERE vouCode = ? AND COALESCE(Status, 'KX') <> 'TY'"),
           {billCode.trimmed()});
    db.run(QStringLiteral("UPDATE HR_Personnel SET plStatus = 'KX', vouCode = '' WHERE vouCode = ?"), {billCode.trimmed()});
}

// Frees a locker that names this bill. One that names no bill is freed only if no SY_ChuWu row
// with an empty shUser ties it to something else; such a row without an opvouCode also counts as
// something else and blocks the release.
bool releaseBillLocker(const Database &db, const QString &code, const QString &billCode)
{
    return db.execute(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'KX', vouCode = '' WHERE ChuWuGuiCode = ? "
                                     "AND COALESCE(Status, 'KX') <> 'TY' AND (vouCode = ? OR (COALESCE(vouCode, '') = '' "
                                     "AND NOT EXISTS (SELECT 1 FROM SY_ChuWu h WHERE h.ChuWuGuiCode = Bas_ChuWuGui.ChuWuGuiCode "
                                     "AND COALESCE(h.shUser, '') = '' AND COALESCE(h.opvouCode, '') <> ?)))"),
                      {code.trimmed(), billCode, billCode})
           > 0;
}

bool deleteUnpaidCounterSale(const Database &db, const QString &billCode)
{
    Transaction tx(db);
    // The row is locked before the test, so on PostgreSQL the sale cannot be settled between the
    // test and the deletes. COALESCE leaves an existing row with a value, which sets it apart from
    // a missing one.
    const QVariant checkedOut = db.scalar(
        QStringLiteral("SELECT COALESCE(isCheckOut, 'n') FROM SY_OpenOrder WHERE vouType = 'CS' AND vouCode = ?") + db.dialect().forUpdate(),
        {billCode});
    const bool unpaid = checkedOut.isValid() && (value::trimmed(checkedOut).isEmpty() || value::trimmed(checkedOut) == u"n");
    if (unpaid) {
        db.run(QStringLiteral("DELETE FROM SY_OrderDetail WHERE vouCode = ?"), {billCode});
        db.run(QStringLiteral("DELETE FROM SY_OpenOrder WHERE vouCode = ?"), {billCode});
        // A sale that sold nothing leaves no gap in the numbers either.
        proc::Pro_Sys_ReturnBillNo(db, QStringLiteral("CS"), billCode);
    }
    tx.commit();
    return unpaid;
}

// The lock belongs to the machine, not the user: locking again from the same machine succeeds and
// renews user and time. False means either that another machine holds the bill or that it is not
// open; isLockedByOther() tells the two apart.
bool lockBill(const Database &db, const QString &billCode, const LockOwner &owner)
{
    return db.execute(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'y', LockUser = ?, LockMC_NM = ?, LockDateTime = %1 "
                                     "WHERE vouCode = ? AND %2 AND %3")
                          .arg(db.dialect().now(), openBill(), QLatin1String(kLockable)),
                      {owner.user, owner.machine, billCode, owner.machine}) == 1;
}

// All or nothing: if one of three bills is held by another machine, none is marked and the result
// is false. Unlike lockBill(), it also covers settled bills of the group, leaving out only
// cancelled ones.
bool lockGroup(const Database &db, const QString &mergeCode, const LockOwner &owner)
{
    if (mergeCode.trimmed().isEmpty())
        return false;
    Transaction tx(db);
    // The group's rows are locked first (PostgreSQL; SQLite's write transaction is already
    // exclusive), so that no other desk locks one of them between the test and the update.
    QSqlQuery q = db.run(QStringLiteral("SELECT vouCode, COALESCE(isLock, 'n'), COALESCE(LockMC_NM, '') FROM SY_OpenOrder "
                                        "WHERE MergevouCode = ? AND COALESCE(isCancel, 'n') = 'n'")
                             + db.dialect().forUpdate(),
                         {mergeCode});
    int bills = 0;
    bool free = true;
    while (q.next()) {
        ++bills;
        if (value::trimmed(q.value(1)) == u"y" && value::text(q.value(2)) != owner.machine)
            free = false;
    }
    if (bills > 0 && free)
        db.run(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'y', LockUser = ?, LockMC_NM = ?, LockDateTime = %1 "
                              "WHERE MergevouCode = ? AND COALESCE(isCancel, 'n') = 'n'")
                   .arg(db.dialect().now()),
               {owner.user, owner.machine, mergeCode});
    tx.commit();
    return bills > 0 && free;
}

// Does not ask whether the bill is open, so a lock can still be given back after the bill was
// settled or cancelled.
bool unlockBill(const Database &db, const QString &billCode, const QString &machine)
{
    return db.execute(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'n', LockUser = NULL, LockMC_NM = NULL, LockDateTime = NULL "
                                     "WHERE vouCode = ? AND isLock = 'y' AND LockMC_NM = ?"),
                      {billCode, machine}) > 0;
}

// Returns how many bills were unlocked; those held by other machines keep their lock and are not
// counted.
int unlockGroup(const Database &db, const QString &mergeCode, const QString &machine)
{
    if (mergeCode.trimmed().isEmpty())
        return 0;
    return db.execute(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'n', LockUser = NULL, LockMC_NM = NULL, LockDateTime = NULL "
                                     "WHERE MergevouCode = ? AND isLock = 'y' AND LockMC_NM = ?"),
                      {mergeCode, machine});
}

// Ignores the owner, so it also clears a lock that names no machine, which unlockBill() cannot
// match.
bool forceUnlock(const Database &db, const QString &billCode)
{
    return db.execute(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'n', LockUser = NULL, LockMC_NM = NULL, LockDateTime = NULL "
                                     "WHERE vouCode = ? AND isLock = 'y'"),
                      {billCode}) > 0;
}

// Gives false for a bill that is no longer open, even if its isLock is still 'y'. A lock without a
// machine name counts as another's. This is only a look at the current state; lockBill() decides
// who gets the bill.
bool isLockedByOther(const Database &db, const QString &billCode, const QString &machine)
{
    return db.hasRows(QStringLiteral("SELECT 1 FROM SY_OpenOrder WHERE vouCode = ? AND %1 AND isLock = 'y' "
                                     "AND COALESCE(LockMC_NM, '') <> ?")
                          .arg(openBill()),
                      {billCode, machine});
}

} // namespace db::bills

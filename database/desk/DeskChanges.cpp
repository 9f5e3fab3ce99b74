/*
 * Carries out the desk's changes to bills: counter sales, deposits, locker rentals, merging and
 * splitting bills, and changing a wristband or locker. A saving function opens one transaction,
 * locks the bills it was given, checks that they still are as the desk last saw them, writes and
 * commits. A check that fails throws DeskRefusal with the text for the desk before the commit is
 * reached. Bills of one group share a MergevouCode; one is flagged as main and holds the list of
 * the others' wristbands, so changes to membership or wristbands have to bring that list up to
 * date. The remaining functions read lists for the dialogs or build slip text and save nothing.
 */
#include "database/desk/DeskChanges.h"

#include "database/Bills.h"
#include "database/CardAccount.h"
#include "database/TableColumns.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>

namespace db::desk {

using db::Money;
using db::Transaction;
namespace value = db::value;

namespace {

// The callers here draw their number inside their own open transaction, so the number and the
// document that uses it belong to the same unit of work.
QString billNo(const db::Database &db, const char *code)
{
    return db::proc::Pro_Sys_GetBillNo(db, QLatin1String(code));
}

// Blank parts are dropped and the rest trimmed: "A01; ;A02;" gives A01 and A02.
QStringList splitWristbands(const QString &list)
{
    QStringList out;
    for (const QString &code : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!code.trimmed().isEmpty())
            out << code.trimmed();
    return out;
}

// Rebuilds a group's wristband list; a group left with no bill but its main is dissolved.
void rebuildOrDissolve(const db::Database &db, const QString &group)
{
    // groupOf gives an empty group for a bill that stands alone, so this is an ordinary case;
    // going on would make the updates below match ungrouped bills.
    if (group.isEmpty())
        return;
    // Cancelled bills do not count, and a missing or blank main flag counts as not main.
    const int subs = value::integer(db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE MergevouCode = ? AND COALESCE(isCancel, 'n') = 'n' "
                       "AND COALESCE(NULLIF(isMainVouCode, ''), 'n') = 'n'"),
        {group}));
    if (subs > 0) {
        db::bills::rebuildSubShouPaiCode(db, group);
        return;
    }
    // Reaches the group's cancelled bills too, so no row keeps pointing at a group that has ended.
    db.execute(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = '', isMainVouCode = 'n', SubShouPaiCode = '' "
                              "WHERE MergevouCode = ?"),
               {group});
}

// The bill under its row lock; a bill no longer open refuses with message.
db::bills::LockedBill openOrRefuse(const db::Database &db, const QString &billCode, const QString &message)
{
    const std::optional<db::bills::LockedBill> bill = db::bills::lockRow(db, billCode);
    if (!bill || !bill->open)
        throw DeskRefusal{message};
    return *bill;
}

// The bill among the rows lockInOrder answered; refused (message) unless it is there and open.
db::bills::LockedBill openAmong(const QList<db::bills::LockedBill> &locked, const QString &billCode, const QString &message)
{
    const QString code = billCode.trimmed();
    const auto bill = std::find_if(locked.begin(), locked.end(), [&](const db::bills::LockedBill &b) { return b.code == code; });
    if (bill == locked.end() || !bill->open)
        throw DeskRefusal{message};
    return *bill;
}

// The answer is as of the call, so callers ask after the bill is locked.
QString groupOf(const db::Database &db, const QString &billCode)
{
    return value::text(db.scalar(QStringLiteral("SELECT MergevouCode FROM SY_OpenOrder WHERE vouCode = ?"), {billCode})).trimmed();
}

} // namespace

// ---- counter sale ----

QString openCounterSale(const db::Database &db, const Writer &writer, const QDateTime &now)
{
    Transaction tx(db);
    const QString bill = billNo(db, "CS");
    db.execute(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouDate, vouType, Status, MergevouCode, CardCode, MemberType, "
                              "CardTypeCode, ShouPaiCode, ChuWuGuiCode, ChangDiCode, BegDateTime, MC_NM, isCancel, isLC, BanCiCode, "
                              "CreateUser, CreateDateTime, isCheckOut) "
                              "VALUES (?, ?, 'CS', '0', '', '', '', '', '', '', '', ?, ?, 'n', 'n', ?, ?, ?, 'n')"),
               {bill, now.date(), now, writer.machine, writer.shift, writer.user, now});
    tx.commit();
    return bill;
}

// ---- deposits ----

QList<std::pair<QString, QString>> depositMethods(const db::Database &db)
{
    QList<std::pair<QString, QString>> methods;
    QSqlQuery q = db.run(QStringLiteral(
        "SELECT CheckoutTypeCode, CheckoutTypeName FROM Sys_CheckoutType WHERE COALESCE(isStop, 'n') = 'n' "
        "AND CheckoutTypeCode NOT IN ('CzCard', 'GuaZhang', 'JiCiCard', 'ShiDuanCard') ORDER BY OrderID, CheckoutTypeCode"));
    while (q.next())
        methods.append({value::text(q.value(0)), value::text(q.value(1))});
    return methods;
}

namespace {

// Amounts and the memo as the columns keep them on both engines.
QString depositEntryRefusal(const db::Database &db, const QList<DepositLine> &lines, const QString &memo)
{
    // A sum can fail in two ways, by overflowing during the addition or by ending up too large for
    // the column; both give the same message.
    try {
        Money total;
        for (const DepositLine &line : lines)
            total += line.amount;
        if (!total.fitsColumn())
            return Money::overflowMessage();
    } catch (const db::MoneyOverflow &) {
        return Money::overflowMessage();
    }
    return db::textRefusal(db::tableColumns(db, QStringLiteral("SY_OrderDeposita")), QStringLiteral("Memo"), QStringLiteral("备注"),
                           memo);
}

} // namespace

// Stores one deposit header with a detail row for each payment method and returns its number. What
// can be judged from the input alone is refused before the transaction opens, so no lock is taken
// for it.
QString saveDeposit(const db::Database &db, const QString &billCode, const QList<DepositLine> &lines, const QString &memo,
                    const Writer &writer)
{
    if (lines.isEmpty())
        throw DeskRefusal{QStringLiteral("请输入充值金额后按回车键!")};
    for (const DepositLine &line : lines)
        if (line.amount <= Money())
            throw DeskRefusal{QStringLiteral("押金金额必须大于0!")};
    if (const QString refused = depositEntryRefusal(db, lines, memo); !refused.isEmpty())
        throw DeskRefusal{refused};
    Transaction tx(db);
    // The bill is re-read under its row lock: a bill settled, cancelled or let out meanwhile takes no deposit.
    openOrRefuse(db, billCode, QStringLiteral("此单已结账或已取消,不能收押金!"));
    // Drawn once the bill is known to be open, since a refused deposit needs no number.
    const QString number = billNo(db, "YJ");
    const QDateTime now = db.serverNow();
    // The header goes in first with amount 0 and gets its sum after the detail rows, so header and
    // details come from the same pass over the lines.
    db.execute(QStringLiteral("INSERT INTO SY_OrderDeposita (vouCode, opvouCode, vouDate, MC_NM, BanCiCode, Memo, CreateUser, "
                              "CreateDateTime, CheckoutMoney, isCheckout) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 'n')"),
               {number, billCode, now.date(), writer.machine, writer.shift, memo, writer.user, now});
    Money total;
    for (const DepositLine &line : lines) {
        db.execute(QStringLiteral("INSERT INTO SY_OrderDepositaDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES (?, ?, ?)"),
                   {number, line.methodCode, QVariant::fromValue(line.amount)});
        total += line.amount;
    }
    db.execute(QStringLiteral("UPDATE SY_OrderDeposita SET CheckoutMoney = ? WHERE vouCode = ?"), {QVariant::fromValue(total), number});
    // This query answers a row when the header with this number is stored, so the number alone is
    // enough to tell whether the deposit was saved.
    tx.setStoredCheck(QStringLiteral("SELECT 1 FROM SY_OrderDeposita WHERE vouCode = ?"), {number});
    tx.commit();
    return number;
}

// Builds text only. The total is printed as handed in, not added up from the lines, so the caller
// must pass the matching sum.
QStringList depositSlipLines(const QString &number, const QString &wristband, Money total, const QList<DepositLine> &lines,
                             const QString &user, const QDateTime &created)
{
    QStringList out{QStringLiteral("  押金收缴单"), QString(52, QLatin1Char('-')), QStringLiteral("押金单号:") + number,
                    QStringLiteral("手牌号:") + wristband, QStringLiteral("收缴押金:") + total.toPlain()};
    for (const DepositLine &line : lines)
        out << line.methodName + QLatin1Char(':') + line.amount.toPlain();
    out << QStringLiteral("操作用户:") + user << QStringLiteral("操作时间:") + created.toString(QStringLiteral("yyyy-MM-dd hh:mm"))
        << QStringLiteral("客人签名:");
    return out;
}

// ---- locker rental ----

RentalCard lookupRentalCard(const db::Database &db, const QString &code, const QDate &today)
{
    // One code may be the number of one card and the chip of another. The ordering puts the match
    // by card number first, and only the first row is read.
    QSqlQuery q = db.run(QStringLiteral("SELECT m.CardCode, m.MemberName, m.MemberType, m.CardTypeCode, t.CardTypeName, "
                                        "m.CardPwd, m.CardYuE, m.CardStatus, m.CardEndDate FROM HY_Member m "
                                        "LEFT JOIN HY_CardType t ON t.CardTypeCode = m.CardTypeCode "
                                        "WHERE m.CardCode = ? OR m.ChipCode = ? ORDER BY CASE WHEN m.CardCode = ? THEN 0 ELSE 1 END"),
                         {code, code, code});
    if (!q.next())
        throw DeskRefusal{QStringLiteral("无效的会员卡号,请重新输入!")};
    // Status 2, 3 and 5 are refused, each with its own text; other values pass.
    const QString status = value::text(q.value(7)).trimmed();
    const QString card = QStringLiteral("会员卡号[") + code + QStringLiteral("]");
    if (status == u"2")
        throw DeskRefusal{card + QStringLiteral("已冻结,暂不能使用!")};
    if (status == u"3")
        throw DeskRefusal{card + QStringLiteral("已挂失,暂不能使用!")};
    if (status == u"5")
        throw DeskRefusal{card + QStringLiteral("已退卡,暂不能使用!")};
    // The end date itself is still valid: a card ending today passes and one that ended yesterday
    // is refused. A card without an end date does not expire.
    if (const auto end = value::date(q.value(8)); end && *end < today)
        throw DeskRefusal{card + QStringLiteral("已过有效期[") + end->toString(QStringLiteral("yyyy-MM-dd")) +
                          QStringLiteral("],暂不能使用!")};
    return RentalCard{value::text(q.value(0)), value::text(q.value(1)), value::text(q.value(2)), value::text(q.value(3)),
                      value::text(q.value(4)), value::text(q.value(5)), value::money(q.value(6))};
}

// Reads the stored balance at the time of the call. The answer holds until the save only when the
// card is already locked, as it is in saveRental.
bool rentCovered(const db::Database &db, const QString &cardCode, Money rent)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT CardYuE, isOverdraft, Overdraft FROM HY_Member WHERE CardCode = ?"), {cardCode});
    if (!q.next())
        return false;
    const Money balance = value::money(q.value(0));
    // Without the overdraft flag the rent may use up the balance exactly but not exceed it.
    if (value::text(q.value(1)).trimmed() != u"y")
        return rent <= balance;
    const Money limit = value::money(q.value(2));
    // With the flag set, a limit of zero means no limit. Otherwise the limit adds to the balance:
    // 50 on the card and a limit of 100 cover a rent of 150 but not 151.
    return limit.isZero() || rent <= balance + limit;
}

void saveRental(const db::Database &db, const Rental &rental, const Writer &writer)
{
    Transaction tx(db);
    // A rental for a bill: the bill under its row lock first, still open. A bill holds one
    // locker: a new rental on a bill that took one since the board was drawn would leave that
    // locker held by a bill that no longer names it.
    if (!rental.billCode.isEmpty()) {
        // A renewal may find the bill already holding a locker, so just a new hire is refused for
        // that.
        const db::bills::LockedBill bill = openOrRefuse(db, rental.billCode, db::bills::closedMessage());
        if (!rental.renewal && !bill.locker.isEmpty())
            throw DeskRefusal{lockerHeldMessage(bill.locker)};
    }
    // Locking the card before the balance test keeps another desk from spending the same money
    // between the test and the charge.
    const auto card = db::cards::lockCard(db, rental.cardCode);
    if (!card)
        throw DeskRefusal{QStringLiteral("无效的会员卡号,请重新输入!")};
    // The balance test uses the card as stored now, under its lock.
    if (!rentCovered(db, card->cardCode, rental.rent))
        throw DeskRefusal{QStringLiteral("卡中余额不足[") + rental.rent.toPlain() + QStringLiteral("],请及时充值!")};

    const QDateTime now = db.serverNow();
    if (rental.renewal) {
        // Only an open hire is renewed: one another desk has stopped since (its locker perhaps
        // hired again) stays as it is.
        const QString changed = QStringLiteral("储物柜[") + rental.lockerCode + QStringLiteral("]状态已改变,请刷新后重试!");
        // A hire with no shUser is still running. The row is locked as it is read, so the total
        // taken from it cannot change before the update further down.
        QSqlQuery row = db.run(QStringLiteral("SELECT HireTotal, COALESCE(opvouCode, '') FROM SY_ChuWu "
                                              "WHERE vouCode = ? AND ChuWuGuiCode = ? AND COALESCE(shUser, '') = ''")
                                   + db.dialect().forUpdate(),
                               {rental.vouCode, rental.lockerCode});
        if (!row.next())
            throw DeskRefusal{changed};
        // HireTotal gathers the rents while HireMoney keeps the latest: a hire of 200 renewed for
        // 100 ends with a total of 300 and a HireMoney of 100.
        const Money total = value::money(row.value(0)) + rental.rent;
        // The locker keeps naming the hire's own bill, whoever renews it (the locker board
        // knows no bill), and changes only while it is still held by that hire: a bill that
        // changed lockers left this one free, perhaps to another guest.
        const QString holder = value::trimmed(row.value(1));
        // Ends the query before the next statements run on the same connection; the values needed
        // from it are already copied.
        row.finish();
        // The conditions sit in the update itself, so test and change are one step. A count other
        // than 1 means the locker is no longer held by this hire, and the renewal is refused.
        if (db.execute(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = ? WHERE ChuWuGuiCode = ? AND COALESCE(vouCode, '') = ? "
                                      "AND Status IN ('CZ', 'LZ', 'ZY')"),
                       {rental.hireType, rental.lockerCode, holder})
            != 1)
            throw DeskRefusal{changed};
        db.execute(QStringLiteral("UPDATE SY_ChuWu SET EndDate = ?, HireType = ?, HireMoney = ?, HireTotal = ?, Memo = ? "
                                  "WHERE vouCode = ?"),
                   {rental.endDate, rental.hireType, QVariant::fromValue(rental.rent), QVariant::fromValue(total), rental.memo, rental.vouCode});
    } else {
        // The locker is taken by one conditional update: a desk that took it meanwhile wins.
        if (!db::bills::occupyIfFree(db, db::bills::Resource::Locker, rental.lockerCode, rental.hireType, rental.billCode))
            throw DeskRefusal{QStringLiteral("储物柜[") + rental.lockerCode + QStringLiteral("]已被占用,请重新选择!")};
        // The first rent is both the current amount and the total so far. The empty shUser marks
        // the hire as running, which is what a renewal and changeLocker look for.
        db.execute(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, vouDate, opvouCode, ChuWuGuiCode, CardCode, MemberType, CardTypeCode, "
                                  "HireType, BegDate, EndDate, HireMoney, HireTotal, Memo, MC_NM, BanCiCode, CreateUser, CreateDateTime, "
                                  "shUser) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                   {rental.vouCode, now.date(), rental.billCode, rental.lockerCode, card->cardCode, card->memberType,
                    card->cardTypeCode, rental.hireType, rental.begDate, rental.endDate, QVariant::fromValue(rental.rent),
                    QVariant::fromValue(rental.rent), rental.memo, writer.machine, writer.shift, writer.user, now});
    }
    // A free hire leaves no movement on the card.
    if (rental.rent != Money()) {
        db::cards::Movement charge;
        charge.kind = QStringLiteral("XF");
        charge.cardCode = card->cardCode;
        charge.sourceNumber = rental.vouCode;
        charge.memberType = card->memberType;
        charge.cardTypeCode = card->cardTypeCode;
        // The change is negative because money leaves the card, while the totals below grow by
        // positive amounts: a rent of 120 posts -120 money, 120 points and adds 120 to each of the
        // two totals.
        charge.money = -rental.rent;
        charge.points = rental.rent;  // one point per unit of rent
        charge.shiftCode = writer.shift;
        charge.businessDate = now.date();
        charge.memo = rental.renewal ? QStringLiteral("储物柜续租") : QStringLiteral("储物柜租用");
        charge.totals = {{db::cards::Total::MoneySpent, rental.rent}, {db::cards::Total::PointsEarned, rental.rent}};
        db::cards::post(db, charge, writer.user);
    }
    if (!rental.billCode.isEmpty()) {
        // The bill holds the locker; the card goes onto the bill, in a group onto its main bill,
        // when that bill has no card yet: a bill is never moved to another card.
        db.execute(QStringLiteral("UPDATE SY_OpenOrder SET ChuWuGuiCode = ? WHERE vouCode = ?"), {rental.lockerCode, rental.billCode});
        // In a group the card belongs on the main bill. If no main bill is found, the rental's own
        // bill takes it.
        const QString group = groupOf(db, rental.billCode);
        const QString main = group.isEmpty() ? rental.billCode : db::bills::mainBill(db, group);
        const QString name = value::text(db.scalar(QStringLiteral("SELECT MemberName FROM HY_Member WHERE CardCode = ?"), {card->cardCode}));
        // The test for an empty card is part of the update, so a bill that already has a card
        // keeps it and the statement then changes nothing.
        db.execute(QStringLiteral("UPDATE SY_OpenOrder SET CardCode = ?, MemberType = ?, CardTypeCode = ?, MemberName = ? "
                                  "WHERE vouCode = ? AND COALESCE(CardCode, '') = ''"),
                   {card->cardCode, card->memberType, card->cardTypeCode, name, main.isEmpty() ? rental.billCode : main});
    }
    tx.commit();
}

QString lockerHeldMessage(const QString &locker)
{
    return QStringLiteral("已租用储物柜:[") + locker + QStringLiteral("]!");
}

// Dates and rent arrive as finished text and are printed as they stand; only the creation time is
// formatted here.
QStringList rentalSlipLines(const QString &number, const QString &lockerName, const QString &begDate, const QString &endDate,
                            const QString &cardCode, const QString &memberName, const QString &rent, const QString &user,
                            const QDateTime &created)
{
    return {QStringLiteral("  储物柜租用单"), QString(52, QLatin1Char('-')), QStringLiteral("租用单号:") + number,
            QStringLiteral("储物柜名:") + lockerName, QStringLiteral("开始日期:") + begDate, QStringLiteral("结束日期:") + endDate,
            QStringLiteral("会员卡号:") + cardCode, QStringLiteral("会员姓名:") + memberName, QStringLiteral("租    金:") + rent,
            QStringLiteral("操作用户:") + user, QStringLiteral("操作时间:") + created.toString(QStringLiteral("yyyy-MM-dd hh:mm")),
            QStringLiteral("客人签名:")};
}

// ---- merge and split ----

namespace {

// Lets through bills that are not locked or are locked by the asking machine itself. The text
// starts with AND, so it must follow a WHERE condition, and its one placeholder is the machine,
// bound after the values of the query before it.
const QString kUnlockedByOthers = QStringLiteral(
    " AND (COALESCE(isLock, 'n') <> 'y' OR COALESCE(LockMC_NM, '') = ?)");

} // namespace

// Offers the main bills of other groups first and then the bills in no group. A bill that is
// merely a member of another group is not listed, because mergeBills takes a whole group through
// its main. The third field is the group's wristband list, or a fixed word for a single bill.
QList<GroupBill> mergeCandidates(const db::Database &db, const QString &billCode, const QString &group, const QString &machine)
{
    QList<GroupBill> out;
    // Excluding the current group keeps a bill from being merged with the group it is already in.
    QSqlQuery mains = db.run(QStringLiteral("SELECT vouCode, ShouPaiCode, SubShouPaiCode FROM SY_OpenOrder "
                                            "WHERE COALESCE(MergevouCode, '') <> '' AND MergevouCode <> ? AND isMainVouCode = 'y' "
                                            "AND COALESCE(isCancel, 'n') = 'n' AND COALESCE(isCheckOut, 'n') = 'n'") +
                                 kUnlockedByOthers + QStringLiteral(" ORDER BY vouCode"),
                             {group, machine});
    while (mains.next())
        out.append({value::text(mains.value(0)), value::text(mains.value(1)), value::text(mains.value(2))});
    QSqlQuery singles = db.run(QStringLiteral("SELECT vouCode, ShouPaiCode FROM SY_OpenOrder WHERE COALESCE(MergevouCode, '') = '' "
                                              "AND COALESCE(isCancel, 'n') = 'n' AND COALESCE(isCheckOut, 'n') = 'n' AND vouCode <> ?") +
                                   kUnlockedByOthers + QStringLiteral(" ORDER BY vouCode"),
                               {billCode, machine});
    while (singles.next())
        out.append({value::text(singles.value(0)), value::text(singles.value(1)), QStringLiteral("无")});
    return out;
}

// Joins the chosen bills, and the whole groups behind them, to the current bill's group or to a
// new one, and returns the group's number. A single chosen bill that has changed meanwhile refuses
// the whole merge. log may be empty.
QString mergeBills(const db::Database &db, const QString &billCode, const QString &group, const QList<GroupBill> &chosen,
                   const QString &machine, const std::function<void(const QString &)> &log)
{
    Transaction tx(db);
    QStringList bills{billCode};
    for (const GroupBill &bill : chosen)
        bills << bill.vouCode;
    // The current bill and the chosen ones are locked in one call before anything is decided, so
    // two desks merging the same bills do not lock them one by one in different orders.
    const QList<db::bills::LockedBill> locked = db::bills::lockInOrder(db, bills);
    // The checkout's own bill under its row lock: still open, still in the group it was read in.
    if (openAmong(locked, billCode, db::bills::closedMessage()).group != group.trimmed())
        throw DeskRefusal{db::bills::closedMessage()};
    // A bill without a group gets a new group number and becomes its main; an existing group keeps
    // both its number and its main.
    const QString code = group.isEmpty() ? billNo(db, "BD") : group;
    QString main = group.isEmpty() ? billCode : db::bills::mainBill(db, group);
    if (main.isEmpty())
        main = billCode;
    // Starting from the stored list keeps the wristbands of bills that joined earlier. A new group
    // starts empty, and the main's own wristband is not put in.
    QStringList wristbands =
        group.isEmpty() ? QStringList()
                        : splitWristbands(value::text(db.scalar(QStringLiteral("SELECT SubShouPaiCode FROM SY_OpenOrder WHERE vouCode = ?"), {main})));
    QStringList joined;
    for (const GroupBill &bill : chosen) {
        // Re-read under the row lock: a bill settled, cancelled, locked or regrouped meanwhile is refused.
        QSqlQuery row = db.run(QStringLiteral("SELECT ShouPaiCode, MergevouCode, isMainVouCode, SubShouPaiCode FROM SY_OpenOrder "
                                              "WHERE vouCode = ? AND COALESCE(isCancel, 'n') = 'n' AND COALESCE(isCheckOut, 'n') = 'n'") +
                                   kUnlockedByOthers + db.dialect().forUpdate(),
                               {bill.vouCode, machine});
        // When the query finds nothing the row stays invalid, and the test below refuses it.
        const QString theirGroup = row.next() ? value::text(row.value(1)).trimmed() : QString();
        // Refuses a bill that no longer passes the query, one already in this group and one that
        // is a plain member of another group. A bill chosen twice fails as well, since its first
        // pass has put it into this group.
        if (!row.isValid() || theirGroup == code || (!theirGroup.isEmpty() && value::text(row.value(2)) != u"y"))
            throw DeskRefusal{QStringLiteral("手牌号[") + bill.wristband + QStringLiteral("]已被其他用户操作,请重新选择!")};
        wristbands << value::text(row.value(0)).trimmed();
        if (!theirGroup.isEmpty()) {
            wristbands << splitWristbands(value::text(row.value(3)));
            // The members are read before the update, which empties the old group; afterwards they
            // could not be told from the rest.
            joined << db::bills::groupBills(db, theirGroup);
            // The whole group moves at once, and its old main loses both the flag and the list, so
            // the merged group has one main.
            db.execute(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = ?, isMainVouCode = 'n', SubShouPaiCode = '' "
                                      "WHERE MergevouCode = ?"),
                       {code, theirGroup});
        } else {
            joined << bill.vouCode;
            db.execute(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = ?, isMainVouCode = 'n', SubShouPaiCode = '' "
                                      "WHERE vouCode = ?"),
                       {code, bill.vouCode});
        }
    }
    // Done after the loop, when the list is complete. Bill A01 joined by B01, whose group also had
    // B02, ends with the list of B01 and B02.
    db.execute(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = ?, isMainVouCode = 'y', SubShouPaiCode = ? WHERE vouCode = ?"),
               {code, db::bills::joinWristbands(wristbands), main});

    // Only the main bill carries a card: a card on a joined bill moves there when it has none.
    QString mainCard = value::text(db.scalar(QStringLiteral("SELECT CardCode FROM SY_OpenOrder WHERE vouCode = ?"), {main})).trimmed();
    // The first card found in the order of joining goes to a main bill that has none; later cards
    // are just removed from their bills.
    for (const QString &bill : joined) {
        QSqlQuery c = db.run(QStringLiteral("SELECT CardCode, MemberType, CardTypeCode, MemberName, ShouPaiCode FROM SY_OpenOrder WHERE vouCode = ?"),
                             {bill});
        if (!c.next() || value::text(c.value(0)).trimmed().isEmpty())
            continue;
        const QString card = value::text(c.value(0)).trimmed();
        if (mainCard.isEmpty()) {
            db.execute(QStringLiteral("UPDATE SY_OpenOrder SET CardCode = ?, MemberType = ?, CardTypeCode = ?, MemberName = ? "
                                  "WHERE vouCode = ? AND COALESCE(CardCode, '') = ''"),
                       {card, c.value(1), c.value(2), c.value(3), main});
            // Remembered so that the next bill with a card sees the main as taken.
            mainCard = card;
            if (log)
                log(QStringLiteral("并单:会员卡[%1]由单号[%2]移到主单[%3]").arg(card, bill, main));
        } else if (log) {
            log(QStringLiteral("并单:清除单号[%1]的会员卡[%2]").arg(bill, card));
        }
        // Runs whether the card was moved or not, so no joined bill keeps a card of its own.
        db.execute(QStringLiteral("UPDATE SY_OpenOrder SET CardCode = '', MemberType = '', CardTypeCode = '', MemberName = '' WHERE vouCode = ?"),
                   {bill});
    }
    tx.commit();
    return code;
}

// The main bill comes first and then the others by creation time. Here the third field is the main
// flag, "y" or "n", which splitQuestion and splitBills read.
QList<GroupBill> groupForSplit(const db::Database &db, const QString &group)
{
    QList<GroupBill> out;
    QSqlQuery q = db.run(QStringLiteral("SELECT vouCode, ShouPaiCode, COALESCE(NULLIF(isMainVouCode, ''), 'n') FROM SY_OpenOrder "
                                        "WHERE MergevouCode = ? AND COALESCE(isCancel, 'n') = 'n' "
                                        "ORDER BY CASE WHEN isMainVouCode = 'y' THEN 0 ELSE 1 END, CreateDateTime, vouCode"),
                         {group});
    while (q.next())
        out.append({value::text(q.value(0)), value::text(q.value(1)), value::text(q.value(2))});
    return out;
}

// The four texts match the four branches of splitBills, told apart by how many bills leave and
// whether the main is among them; a change to one needs the other.
QString splitQuestion(const QList<GroupBill> &out, const QString &focusedWristband)
{
    const bool mainOut = std::any_of(out.begin(), out.end(), [](const GroupBill &b) { return b.third == u"y"; });
    if (out.size() == 1)
        return mainOut ? QStringLiteral("拆分主单后,所有子单将独立结帐,确定要拆分吗？")
                       : QStringLiteral("拆分后手牌号[") + out.first().wristband + QStringLiteral("]将先独立结帐,确定拆分吗？");
    return mainOut ? QStringLiteral("拆分主单先结账后,剩下的手牌将独立结帐,确定要拆分吗？")
                   : QStringLiteral("拆分出的多个手牌号将重新并单结帐,主手牌号为[") + focusedWristband + QStringLiteral("],确定拆分吗？");
}

// In a group of A (main), B, C and D: taking B leaves A, C and D grouped; taking A makes all four
// single; taking A and B keeps the group for them and frees C and D; taking C and D gives them a
// new group. The result names either a single bill or a group, not both.
SplitResult splitBills(const db::Database &db, const QString &group, const QList<GroupBill> &out, const QString &focused,
                       const QString &originBill, const QString &machine)
{
    Transaction tx(db);
    QStringList locked{originBill};
    for (const GroupBill &b : out)
        locked << b.vouCode;
    const QList<db::bills::LockedBill> rows = db::bills::lockInOrder(db, locked);
    // Read before the updates, because the bills to free and to unlock are those that were in the
    // group at the start.
    const QStringList before = db::bills::groupBills(db, group);
    // Every bill split out under its row lock: still open and still in this group.
    for (const GroupBill &b : out)
        if (openAmong(rows, b.vouCode, db::bills::closedMessage()).group != group)
            throw DeskRefusal{db::bills::closedMessage()};
    QStringList outCodes;
    for (const GroupBill &b : out)
        outCodes << b.vouCode;
    const bool mainOut = std::any_of(out.begin(), out.end(), [](const GroupBill &b) { return b.third == u"y"; });
    SplitResult result;
    // One member leaves; the group it left gets a new wristband list, or is dissolved if just the
    // main remains.
    if (out.size() == 1 && !mainOut) {
        db.execute(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = '' WHERE vouCode = ? AND MergevouCode = ?"),
                   {out.first().vouCode, group});
        rebuildOrDissolve(db, group);
        result.outVouCode = out.first().vouCode;
    } else if (out.size() == 1) {
        // A group does not go on without its main, so the main leaving alone ends it for everyone.
        db.execute(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = '', isMainVouCode = 'n', SubShouPaiCode = '' "
                                  "WHERE MergevouCode = ?"),
                   {group});
        result.outVouCode = out.first().vouCode;
    } else if (mainOut) {
        // The departing bills keep the group number with the main, and the ones staying behind are
        // taken out instead.
        for (const QString &bill : before)
            if (!outCodes.contains(bill))
                db.execute(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = '' WHERE vouCode = ?"), {bill});
        result.outMergevouCode = group;
    } else {
        // Several members without the main form a new group. focused must be one of them, since it
        // alone gets the main flag.
        const QString code = billNo(db, "BD");
        for (const QString &bill : outCodes)
            db.execute(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = ?, isMainVouCode = ?, SubShouPaiCode = '' WHERE vouCode = ?"),
                       {code, bill == focused ? QStringLiteral("y") : QStringLiteral("n"), bill});
        rebuildOrDissolve(db, group);
        result.outMergevouCode = code;
    }
    // The group going to checkout has changed members, so its list is built again; a result that
    // is a single bill has none.
    if (!result.outMergevouCode.isEmpty())
        rebuildOrDissolve(db, result.outMergevouCode);
    // Every lock the checkout took on the group, and on the bill it was opened on, is released.
    QStringList unlock = before;
    // The originating bill need not belong to the group, so it is added unless it is already
    // listed.
    if (!originBill.isEmpty() && !unlock.contains(originBill))
        unlock << originBill;
    for (const QString &bill : unlock)
        db::bills::unlockBill(db, bill, machine);
    tx.commit();
    return result;
}

// ---- wristband and locker change ----

void changeWristband(const db::Database &db, const QString &billCode, const QString &oldCode, const QString &newCode)
{
    using db::bills::Resource;
    Transaction tx(db);
    if (openOrRefuse(db, billCode, QStringLiteral("更换手牌失败!")).wristband != oldCode.trimmed())
        throw DeskRefusal{QStringLiteral("更换手牌失败!")};
    db::bills::releaseWristband(db, oldCode, billCode);
    // Taking the wristband is a conditional step: if it is not free, the change is refused.
    if (!db::bills::occupyIfFree(db, Resource::Wristband, newCode, QStringLiteral("ZY")))
        throw DeskRefusal{QStringLiteral("手牌号[") + newCode + QStringLiteral("]不在空闲状态,请查证!")};
    // The old code is appended to the memo. COALESCE is needed because joining text to a null
    // gives a null, which would lose the note. The old wristband in the condition makes the count
    // 0 if the bill changed.
    const int moved = db.execute(QStringLiteral("UPDATE SY_OpenOrder SET ShouPaiCode = ?, Memo = COALESCE(Memo, '') || ? "
                                                "WHERE vouCode = ? AND ShouPaiCode = ? AND ") +
                                     db::bills::openBill(),
                                 {newCode, QString(QStringLiteral("原手牌[") + oldCode + QStringLiteral("]")), billCode, oldCode});
    if (moved != 1)
        throw DeskRefusal{QStringLiteral("更换手牌失败!")};
    // Comes after the bill has its new code, so the main's list picks that up. A bill in no group
    // passes through without effect.
    rebuildOrDissolve(db, groupOf(db, billCode));
    tx.commit();
}

// Works like changeWristband, but passes the bill along so that the locker names its holder.
// Lockers are not part of a group's list, so no rebuild follows.
void changeLocker(const db::Database &db, const QString &billCode, const QString &oldCode, const QString &newCode)
{
    using db::bills::Resource;
    Transaction tx(db);
    if (openOrRefuse(db, billCode, QStringLiteral("更换储物柜失败!")).locker != oldCode.trimmed())
        throw DeskRefusal{QStringLiteral("更换储物柜失败!")};
    // The old locker is freed only while it is still the bill's: a hire made on it since the
    // bill's was stopped keeps it.
    db::bills::releaseBillLocker(db, oldCode, billCode);
    // Refused when the new locker is not free; the release above is then not committed either.
    if (!db::bills::occupyIfFree(db, Resource::Locker, newCode, QStringLiteral("ZY"), billCode))
        throw DeskRefusal{QStringLiteral("储物柜编码[") + newCode + QStringLiteral("]不在空闲状态,请查证!")};
    // The old locker in the condition guards the change, and the memo keeps its code for later
    // reference.
    const int moved = db.execute(QStringLiteral("UPDATE SY_OpenOrder SET ChuWuGuiCode = ?, Memo = COALESCE(Memo, '') || ? "
                                                "WHERE vouCode = ? AND ChuWuGuiCode = ?"),
                                 {newCode, QString(QStringLiteral("原储物柜[") + oldCode + QStringLiteral("]")), billCode, oldCode});
    if (moved != 1)
        throw DeskRefusal{QStringLiteral("更换储物柜失败!")};
    // The bill's running rental follows the locker, so the guest's leave frees the one he holds.
    db.execute(QStringLiteral("UPDATE SY_ChuWu SET ChuWuGuiCode = ? WHERE opvouCode = ? AND ChuWuGuiCode = ? AND COALESCE(shUser, '') = ''"),
               {newCode, billCode, oldCode});
    tx.commit();
}

} // namespace db::desk

/*
 * Changes member cards on file: it freezes, activates, reports lost or renews a card, gives it a
 * new number, moves balance between two cards and refunds one. Each of these writes opens a
 * transaction, locks the card through lockedCard, tests the stored state with refuseIf and only
 * then writes; a Refused thrown on the way leaves nothing committed. Transfers and refunds post to
 * the card journal through db::cards::post, while maintenance, replacement and refunds leave a row
 * in HY_CardWeiHu. find and newCodeRefusal take no lock themselves, so an answer given to a dialog
 * can be outdated by the time of the write.
 */
#include "CardOperations.h"

#include "CardLookupPolicy.h"
#include "CardTopUp.h"
#include "database/SysLog.h"
#include "database/Bills.h"
#include "database/CardAccount.h"
#include "database/MemberRules.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"

#include <algorithm>

namespace db::members::cardops {

using db::Money;
namespace value = db::value;

namespace {

// cardOf reads these columns by position, so a column inserted before the end shifts its indexes.
// The left join keeps a card whose type is missing from HY_CardType, and the closing space lets
// callers append their WHERE.
const QString kSelect = QStringLiteral(
    "SELECT m.CardCode, m.ChipCode, m.MemberName, m.MemberType, m.CardStatus, m.CardTypeCode, t.CardTypeName, "
    "m.CardPwd, m.CardYuE, m.CardShipFree, m.CardJiFen, m.CardEndDate FROM HY_Member m "
    "LEFT JOIN HY_CardType t ON t.CardTypeCode = m.CardTypeCode ");

// Kind and state are trimmed because the code below compares them with exact codes such as "2"; a
// padded value would match none of them.
Card cardOf(const QSqlQuery &q)
{
    Card c;
    c.cardCode = value::text(q.value(0));
    c.chipCode = value::text(q.value(1));
    c.memberName = value::text(q.value(2));
    c.memberType = value::trimmed(q.value(3));
    c.cardStatus = value::trimmed(q.value(4));
    c.cardTypeCode = value::text(q.value(5));
    c.cardTypeName = value::text(q.value(6));
    c.password = value::text(q.value(7));
    c.balance = value::money(q.value(8));
    c.fee = value::money(q.value(9));
    c.points = value::money(q.value(10));
    c.endDate = value::date(q.value(11));
    return c;
}

// The card by its number, after db::cards::lockCard has locked its row.
Card lockedCard(const db::Database &db, const QString &cardCode)
{
    // The lock comes before the read, so the values returned are those the last writer left, and
    // they hold until the caller's transaction ends. It therefore has to be called inside one.
    if (!db::cards::lockCard(db, cardCode))
        throw Refused(noCardMessage());
    QSqlQuery q = db.run(kSelect + QStringLiteral("WHERE m.CardCode = ?"), {cardCode});
    if (!q.next())
        throw Refused(noCardMessage());
    return cardOf(q);
}

// Raises the policy's message as Refused. The card is named by its stored number, whichever code
// the desk typed.
void refuseIf(const Card &c, const CardLookupPolicy &policy, const QDate &today)
{
    const QString why = policyRefusal(policy, c.cardStatus, c.endDate, c.cardCode, today);
    if (!why.isEmpty())
        throw Refused(why);
}

// code goes into bill_no and tells the rows apart: "01" freeze, "02" activate, "03" lost, "04"
// replacement, "05" renewal. refund writes its "06" row itself, as it fills more columns. date
// comes from the caller, whereas CreateDateTime is the server's time.
void insertMaintenanceRow(const db::Database &db, const QString &number, const QDate &date, const QString &code,
                          const Card &c, const QString &memo, const QString &userId)
{
    db.execute(QStringLiteral("INSERT INTO HY_CardWeiHu (vouCode, vouDate, bill_no, CardCode, MemberType, CardTypeCode, "
                              "isSend, Memo, CreateUser, CreateDateTime) VALUES (?, ?, ?, ?, ?, ?, 'n', ?, ?, ?)"),
               {number, db::canonicalDate(date), code, c.cardCode, c.memberType, c.cardTypeCode, memo.left(2000),
                userId.left(8), db::canonicalDateTime(db.serverNow())});
}

bool anyCardHolds(const db::Database &db, const QString &code) { return db::members::codeTaken(db, code); }

} // namespace

std::optional<Card> find(const db::Database &db, const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    // One card's number may equal another card's chip code, so two rows can match; the order makes
    // the lowest card number win each time. The row is not locked, and a write must read the card
    // again.
    QSqlQuery q = db.run(kSelect + QStringLiteral("WHERE m.CardCode = ? OR m.ChipCode = ? ORDER BY m.CardCode"), {c, c});
    if (!q.next())
        return std::nullopt;
    return cardOf(q);
}

QString dateText(const std::optional<QDate> &date)
{
    // A missing and an invalid date both give "", which lets replace compare two end dates as
    // text.
    return date && date->isValid() ? date->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// ---- maintenance -------------------------------------------------------------------------

bool isMaintenanceMode(const QString &mode)
{
    return mode == u"DJ" || mode == u"JH" || mode == u"GS" || mode == u"XQ";
}

QString maintain(const db::Database &db, const Maintenance &m)
{
    // An unknown mode has to stop here, because the last branch below treats whatever is not "DJ",
    // "JH" or "GS" as a renewal.
    if (!isMaintenanceMode(m.mode))
        throw db::ProcedureError(QStringLiteral("unknown card maintenance mode %1").arg(m.mode));
    db::Transaction tx(db);
    const Card c = lockedCard(db, m.cardCode);
    refuseIf(c, CardLookupPolicy::maintenance(m.mode), m.date);
    const bool renew = m.mode == u"XQ";
    QString code, status, memo;
    if (m.mode == u"DJ") {
        code = QStringLiteral("01");
        status = QStringLiteral("2");
    } else if (m.mode == u"JH") {
        code = QStringLiteral("02");
        status = QStringLiteral("1");
        // The activation policy lets only states "2" and "3" through, so a card that was not
        // frozen must have been reported lost.
        memo = c.cardStatus == u"2" ? QStringLiteral("冻结-->激活") : QStringLiteral("挂失-->激活");
    } else if (m.mode == u"GS") {
        code = QStringLiteral("03");
        status = QStringLiteral("3");
    } else {
        code = QStringLiteral("05");
        status = QStringLiteral("1");
        memo = QStringLiteral("原有效期[") + dateText(c.endDate) + QStringLiteral("]-->现有效期[")
               + dateText(m.newEndDate) + QStringLiteral("]");
    }
    const QString number = db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("WH"));
    insertMaintenanceRow(db, number, m.date, code, c, memo, m.userId);
    // Only a renewal changes the end date. A freeze or a loss report leaves it alone, so a card
    // activated later still has the date it had before.
    if (renew)
        db.execute(QStringLiteral("UPDATE HY_Member SET CardStatus = ?, CardEndDate = ? WHERE CardCode = ?"),
                   {status, db::canonicalDate(m.newEndDate), c.cardCode});
    else
        db.execute(QStringLiteral("UPDATE HY_Member SET CardStatus = ? WHERE CardCode = ?"), {status, c.cardCode});
    tx.commit();
    return number;
}

// ---- replacement -------------------------------------------------------------------------

QString newCodeRefusal(const db::Database &db, const QString &oldCardCode, const QString &oldChipCode,
                       const QString &newCardCode, const QString &newChipCode)
{
    // Returns the first failure, the card number before the chip. Equality with the old code is
    // tested ahead of the lookup, so that it gets its own message and not the general one for a
    // code in use.
    const QString card = newCardCode.trimmed();
    const QString chip = newChipCode.trimmed();
    if (card.isEmpty())
        return QStringLiteral("请输入新卡会员卡号!");
    if (card == oldCardCode.trimmed())
        return QStringLiteral("新卡会员卡号不能与原会员卡号相同,请重新输入!");
    if (anyCardHolds(db, card))
        return QStringLiteral("新卡会员卡号已存在,请重新输入!");
    if (chip.isEmpty())
        return QStringLiteral("请输入新卡卡芯号!");
    if (chip == oldChipCode.trimmed())
        return QStringLiteral("新卡卡芯号不能与原卡卡芯号相同,请重新输入!");
    if (anyCardHolds(db, chip))
        return QStringLiteral("新卡卡芯号已存在,请重新输入!");
    return {};
}

QString replace(const db::Database &db, const Replacement &r)
{
    db::Transaction tx(db);
    const Card c = lockedCard(db, r.oldCardCode.trimmed());
    const QDate today = r.date;
    refuseIf(c, CardLookupPolicy::replacement(), today);
    // Compared with the codes of the locked row, not with those the caller read earlier, and
    // tested again here because another desk may have given out the new code since.
    const QString why = newCodeRefusal(db, c.cardCode, c.chipCode, r.newCardCode, r.newChipCode);
    if (!why.isEmpty())
        throw Refused(why);
    const QString newCard = r.newCardCode.trimmed();
    // An empty type code keeps the present type. The type name sent along is then ignored as well,
    // so that the memo shows the stored one.
    const QString newType = r.newCardTypeCode.trimmed().isEmpty() ? c.cardTypeCode : r.newCardTypeCode.trimmed();
    const QString newTypeName = r.newCardTypeCode.trimmed().isEmpty() ? c.cardTypeName : r.newCardTypeName;
    const QString memo = QStringLiteral("原会员卡号[") + c.cardCode + QStringLiteral("]-->现会员卡号[") + newCard
                         + QStringLiteral("]") + QStringLiteral("原卡类型[") + c.cardTypeName + QStringLiteral("]-->现卡类型[")
                         + newTypeName + QStringLiteral("]") + QStringLiteral("原有效期[") + dateText(c.endDate)
                         + QStringLiteral("]-->现有效期[") + dateText(r.newEndDate) + QStringLiteral("]");

    // The assignments and their parameters must grow in step, with the old number appended last
    // for the WHERE. The state becomes "1" whatever it was, so a card reported lost is active
    // again under its new number.
    QString sets = QStringLiteral("CardStatus = '1', CardCode = ?, ChipCode = ?");
    db::Params params{newCard, r.newChipCode.trimmed()};
    if (newType != c.cardTypeCode) {
        sets += QStringLiteral(", CardTypeCode = ?");
        params << newType;
    }
    // The column is written only when the shown dates differ. If the old card had an end date and
    // the new one has none, NULL is bound and the card no longer expires.
    if (dateText(r.newEndDate) != dateText(c.endDate)) {
        sets += QStringLiteral(", CardEndDate = ?");
        params << (r.newEndDate ? QVariant(db::canonicalDate(*r.newEndDate)) : QVariant());
    }
    params << c.cardCode;
    db.execute(QStringLiteral("UPDATE HY_Member SET ") + sets + QStringLiteral(" WHERE CardCode = ?"), params);
    db::proc::pro_MemberBk(db, c.cardCode, newCard, newType);
    // Written after the history moved, so that this row alone keeps the old number.
    const QString number = db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("WH"));
    insertMaintenanceRow(db, number, r.date, QStringLiteral("04"), c, memo, r.userId);
    tx.commit();
    return number;
}

// ---- transfer ----------------------------------------------------------------------------

Transferred transfer(const db::Database &db, const Transfer &t)
{
    // A negative amount would pass the balance test below and move money the other way, so it is
    // refused before any card is locked.
    if (t.amount <= Money())
        throw Refused(QStringLiteral("请输入转账金额!"));
    db::Transaction tx(db);
    // Both cards locked in the order of their numbers: two opposite transfers cannot deadlock.
    const bool fromFirst = t.fromCardCode <= t.toCardCode;
    // For a transfer from "200" to "100" fromFirst is false: "100" is locked first and "200"
    // second, and the two references below give them back their roles.
    const Card first = lockedCard(db, fromFirst ? t.fromCardCode : t.toCardCode);
    const Card second = lockedCard(db, fromFirst ? t.toCardCode : t.fromCardCode);
    const Card &from = fromFirst ? first : second;
    const Card &to = fromFirst ? second : first;
    refuseIf(from, CardLookupPolicy::transfer(), t.day);
    refuseIf(to, CardLookupPolicy::transfer(), t.day);
    // With the same number on both sides the two reads lock one row, and the two postings would
    // merely cancel each other out.
    if (from.cardCode == to.cardCode)
        throw Refused(QStringLiteral("接收转账会员卡号[") + to.cardCode + QStringLiteral("]与转账会员卡号[") + from.cardCode
                      + QStringLiteral("]相同,请查证!"));
    // A balance equal to the amount passes and ends at zero. The card fee is not counted as
    // transferable.
    if (from.balance < t.amount)
        throw Refused(QStringLiteral("会员卡号[") + from.cardCode + QStringLiteral("]余额不足,不能转账!"));

    const QString amount = t.amount.toPlain();
    // Both sides are posted alike with opposite signs: moving 50 posts -50 to the giving card and
    // +50 to the receiving one. The topped-up total takes the same signed change, so the sum over
    // both cards stays as it was.
    const auto movement = [&](const Card &c, Money change, const QString &memo) {
        db::cards::Movement m;
        m.kind = QStringLiteral("ZZ");
        m.cardCode = c.cardCode;
        m.memberType = c.memberType;
        m.cardTypeCode = c.cardTypeCode;
        m.money = change;
        m.shiftCode = t.shiftCode;
        m.businessDate = t.day;
        m.memo = memo;
        m.totals = {{db::cards::Total::MoneyToppedUp, change}};
        return db::cards::post(db, m, t.userId).number;
    };
    Transferred out;
    out.fromNumber = movement(from, -t.amount,
                              QStringLiteral("转账[") + amount + QStringLiteral("]至[") + to.cardCode + u' ' + to.memberName
                                  + QStringLiteral("]"));
    out.toNumber = movement(to, t.amount,
                            QStringLiteral("接收转账[") + amount + QStringLiteral("]从[") + from.cardCode + u' '
                                + from.memberName + QStringLiteral("]"));
    tx.commit();
    return out;
}

// ---- what a card still holds --------------------------------------------------------------

namespace {
QStringList firstColumn(const db::Database &db, const QString &sql, const db::Params &params)
{
    QStringList out;
    for (QSqlQuery q = db.run(sql, params); q.next();)
        out << value::text(q.value(0));
    return out;
}
} // namespace

QString holdingsRefusal(const db::Database &db, const QString &cardCode, const QString &action)
{
    const QString card = cardCode.trimmed();
    // The server's clock decides which bookings still lie ahead, so that desks whose own clocks
    // differ get the same answer.
    const QDateTime now = db.serverNow();
    QStringList held;
    // Adds an entry such as 课程预约[A,B] and skips an empty list, so held is still empty at the end
    // when nothing stands in the way.
    const auto name = [&held](const QString &what, const QStringList &items) {
        if (!items.isEmpty())
            held << what + u'[' + items.join(u',') + u']';
    };
    name(QStringLiteral("未结账单"),
         firstColumn(db, QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE CardCode = ? AND ") + db::bills::boardBill()
                             + QStringLiteral(" ORDER BY vouCode"),
                     {card}));
    name(QStringLiteral("租用中的储物柜"),
         firstColumn(db, QStringLiteral("SELECT ChuWuGuiCode FROM SY_ChuWu WHERE CardCode = ? AND COALESCE(shUser, '') = '' "
                                        "ORDER BY vouCode"),
                     {card}));
    // Each row is floored at zero before it is added, so an overdrawn one cannot hide hours left
    // on another: 10 bought with 4 used adds 6, 5 bought with 7 used adds 0, and the total is 6,
    // not 4.
    Money hours;
    for (QSqlQuery q = db.run(QStringLiteral("SELECT NumberTotal, UseNumber FROM SY_PrivateTeach WHERE CardCode = ?"), {card});
         q.next();)
        hours += std::max(value::money(q.value(0)) - value::money(q.value(1)), Money());
    if (hours > Money())
        held << QStringLiteral("未用的私教课时[") + hours.toPlain() + u']';
    name(QStringLiteral("课程预约"),
         firstColumn(db, QStringLiteral("SELECT vouCode FROM SY_CourseOrder WHERE CardCode = ? AND Status = '0' AND vouDate >= ? "
                                        "ORDER BY vouCode"),
                     {card, now.date()}));
    // These bookings count until their end time, so one in progress still holds the card, whereas
    // the course bookings above are compared by day. A table name cannot be a bound value; it is
    // put into the SQL text from this fixed list.
    for (const auto &[table, title] : {std::pair{"SY_ChangDiOrder", "场地预订"}, std::pair{"SY_PrivateTeachOrder", "私教预约"}})
        name(QString::fromUtf8(title),
             firstColumn(db, QStringLiteral("SELECT DISTINCT vouCode FROM %1 WHERE CardCode = ? AND Status IN ('0', '3') "
                                            "AND EndDateTime >= ? ORDER BY vouCode")
                                 .arg(QLatin1StringView(table)),
                         {card, now}));
    if (held.isEmpty())
        return {};
    return QStringLiteral("会员卡号[") + card + QStringLiteral("]还有") + held.join(u'、') + QStringLiteral(",不能") + action
           + QStringLiteral(",请先处理!");
}

// ---- refund ------------------------------------------------------------------------------

QString refundQuestion(const QString &mode, const QString &cardCode)
{
    const QString head = QStringLiteral("会员卡号[") + cardCode;
    if (mode == u"0")
        return head + QStringLiteral("],退卡成功后余额及积分将重置为0,此卡将置为不可用状态,是否继续？");
    if (mode == u"1")
        return head + QStringLiteral("],退卡成功后余额及积分将重置为0,但卡依然可再充值使用,是否继续？");
    if (mode == u"2")
        return head + QStringLiteral("],退卡成功后将删除此会员相关信息,是否继续？");
    // The empty text marks an unknown mode, and refund relies on it to reject one.
    return {};
}

QString refundBelowZeroMessage(const QString &cardCode, const QString &amountShown)
{
    return QStringLiteral("会员卡号[") + cardCode + QStringLiteral("]退卡金额[") + amountShown + QStringLiteral("]不能小于0")
           + QStringLiteral("]!");
}

QString refundAboveMessage(const QString &cardCode, const QString &amountShown)
{
    return QStringLiteral("会员卡号[") + cardCode + QStringLiteral("]退卡金额[") + amountShown
           + QStringLiteral("]不能大于[卡余额+卡会费]!");
}

namespace {
// Wording for the refund's log memo. It differs from memberKindName for kind "1", so the two are
// not interchangeable.
QString kindName(const QString &memberType)
{
    if (memberType == u"1")
        return QStringLiteral("充值卡");
    if (memberType == u"2")
        return QStringLiteral("计次卡");
    if (memberType == u"3")
        return QStringLiteral("时段卡");
    if (memberType == u"4")
        return QStringLiteral("课时卡");
    return {};
}
} // namespace

Refunded refund(const db::Database &db, const Refund &r)
{
    // refundQuestion doubles as the list of valid modes; a missing or mistyped setting ends here,
    // before the transaction opens.
    if (refundQuestion(r.mode, r.cardCode).isEmpty())
        throw Refused(QStringLiteral("请在系统参数界面配置【200190】参数!"));
    if (r.amount < Money())
        throw Refused(refundBelowZeroMessage(r.cardCode, r.amountShown));
    db::Transaction tx(db);
    const Card c = lockedCard(db, r.cardCode);
    refuseIf(c, CardLookupPolicy::refund(), r.day);
    // The row is already locked by lockedCard; this second call fetches the CardValues, which
    // include the remaining time that Card does not carry. The sums below use these values.
    const std::optional<db::cards::CardValues> stored = db::cards::lockCard(db, c.cardCode);
    if (!stored)
        throw Refused(noCardMessage());
    // In mode "1" the card stays usable, so open bills, lockers and bookings may remain on it. The
    // other modes retire the card and must not leave them behind.
    if (r.mode != u"1")
        if (const QString held = holdingsRefusal(db, c.cardCode, QStringLiteral("退卡")); !held.isEmpty())
            throw Refused(held);
    // Balance and fee together are the ceiling. With a balance of 100 and a fee of 20, paying out
    // 90 leaves a gain of 30 for the desk, 120 leaves 0, and 121 is refused.
    if (stored->balance + stored->fee - r.amount < Money())
        throw Refused(refundAboveMessage(c.cardCode, r.amountShown));
    const Money gain = stored->balance + stored->fee - r.amount;

    Refunded out;
    // The log number is drawn before the posting because the journal movement names it as its
    // source; the log row itself follows further down.
    out.logNumber = db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("WH"));
    db::cards::Movement m;
    m.kind = QStringLiteral("TK");
    m.cardCode = c.cardCode;
    m.sourceNumber = out.logNumber;
    m.memberType = c.memberType;
    m.cardTypeCode = c.cardTypeCode;
    // The movement takes off all that is stored, not the amount paid out: a balance of 100 is
    // posted as -100 even when only 90 goes back to the member.
    m.money = -stored->balance;
    const QString kind = c.memberType;
    // Fee and time are set for the kinds named here even at zero; for other kinds they are left
    // unset unless something is stored.
    if (kind == u"2" || kind == u"3" || !stored->fee.isZero())
        m.fees = -stored->fee;
    if (kind == u"2" || kind == u"4" || !stored->time.isZero())
        m.time = -stored->time;
    m.points = -stored->points;
    // A time-period card is cut to end the day before the refund: refunded on 10 May, it ends on 9
    // May. In mode "1" a top-up can still revive it, since the top-up policies do not test the end
    // date.
    const QDate lastDay = r.day.addDays(-1);
    if (kind == u"3" && stored->endDate && *stored->endDate > lastDay)
        m.validity = db::cards::Movement::Validity{0, lastDay};
    m.shiftCode = r.shiftCode;
    m.businessDate = r.day;
    m.memo = QStringLiteral("退卡");
    out.journalNumber = db::cards::post(db, m, r.userId).number;

    // TkMoney receives the amount paid out and SyMoney the gain. Name, balance and fee are copied
    // into the row, so it stays readable after mode "2" has deleted the member. A shift code of
    // "n" is stored as an empty text.
    db.execute(QStringLiteral("INSERT INTO HY_CardWeiHu (vouCode, vouDate, bill_no, CardCode, MemberType, CardTypeCode, "
                              "MemberName, CardYuE, CardShipFree, TkMoney, SyMoney, BanCiCode, isSend, Memo, CreateUser, "
                              "CreateDateTime) VALUES (?, ?, '06', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'n', ?, ?, ?)"),
               {out.logNumber, db::canonicalDate(r.day), c.cardCode, c.memberType, c.cardTypeCode, c.memberName.left(64),
                QVariant::fromValue(stored->balance), QVariant::fromValue(stored->fee), QVariant::fromValue(r.amount),
                QVariant::fromValue(gain),
                QString(r.shiftCode == u"n" ? QString() : r.shiftCode.left(2)),
                QString(kindName(kind) + QStringLiteral("->卡类型[") + c.cardTypeName + QStringLiteral("]")
                        + QStringLiteral("->姓名[") + c.memberName + QStringLiteral("]"))
                    .left(2000),
                r.userId.left(8), db::canonicalDateTime(db.serverNow())});
    // State "5" is what the refunded() refusal looks for, so the card is turned away from top-ups,
    // transfers and a second refund. Mode "1" leaves the state as it was.
    if (r.mode != u"1")
        db.execute(QStringLiteral("UPDATE HY_Member SET CardStatus = '5' WHERE CardCode = ?"), {c.cardCode});
    // The deletion comes after the posting and the log row, which are written while the member
    // still exists. It shares their transaction, so a failure here takes the refund back as well.
    if (r.mode == u"2") {
        db::proc::pro_DelMember(db, c.cardCode);
        db.execute(QStringLiteral("DELETE FROM HY_Member WHERE CardCode = ?"), {c.cardCode});
        WriteSysLogFor(db, r.userId, QStringLiteral("会员退卡"), QStringLiteral("5"), QStringLiteral("删除会员相关资料"));
    }
    tx.commit();
    return out;
}

// Both numbers of a transfer are journal numbers from db::cards::post, so the receipt query of the
// top-ups is used for them too.
QString transferReceiptSql() { return topup::receiptRowSql(); }

QString refundReceiptSql()
{
    // Starts from the journal row and reaches the paid and kept amounts through lvouCode. The left
    // joins keep the row when the member, type or user is not found, as with a member deleted in
    // mode "2".
    return QStringLiteral("SELECT c.*, w.TkMoney, w.SyMoney, m.MemberName, t.CardTypeName, u.SU_NM "
                          "FROM HY_Cardio c LEFT JOIN HY_CardWeiHu w ON w.vouCode = c.lvouCode "
                          "LEFT JOIN HY_Member m ON m.CardCode = c.CardCode "
                          "LEFT JOIN HY_CardType t ON t.CardTypeCode = c.CardTypeCode "
                          "LEFT JOIN Sys_user u ON u.SU_ID = c.CreateUser WHERE c.vouCode = ?");
}

} // namespace db::members::cardops

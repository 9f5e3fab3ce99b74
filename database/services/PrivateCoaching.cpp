/*
 * Sells private coaching hours paid from a member card, books their use, and takes either back; it
 * also moves a purchase to another coach or card. The functions that return a Refusal test the
 * input without writing, so that a message can be shown before anything is saved. The writing
 * functions each run in a transaction and throw Refused when the stored rows do not allow the
 * change. SY_PrivateTeach keeps a purchase with its running UseNumber and SY_PrivateTeachXF a row
 * per consumption, so the two must change together. Buying and deleting a purchase post a card
 * movement; consuming hours posts none, since they were paid at purchase.
 */
#include "PrivateCoaching.h"

#include "database/SysLog.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"

#include <QSqlQuery>

namespace db::services::coaching {

using db::Money;

namespace {

QVariant v(Money m) { return QVariant::fromValue(m); }

// The three helpers differ only in the box the message is shown in; the target keeps its default
// until purchaseRefusal sets it.
Refusal info(const QString &message) { return {message, Refusal::Box::Info}; }
Refusal warning(const QString &message) { return {message, Refusal::Box::Warning}; }
Refusal error(const QString &message) { return {message, Refusal::Box::Error}; }

QString notCoach(const QString &pnl)
{
    return QStringLiteral("私教工号[") + pnl + QStringLiteral("]不存在,请查证!");
}

// The part of a purchase row that the later steps need: moneyTotal is what a deletion pays back,
// numberTotal includes the hours given free, and useNumber is what has been consumed of them.
struct StoredPurchase {
    QString cardCode;
    QString pnl;
    Money moneyTotal;
    Money numberTotal;
    Money useNumber;
};

std::optional<StoredPurchase> readPurchase(const db::Database &db, const QString &vouCode)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT CardCode, pnl, MoneyTotal, NumberTotal, UseNumber FROM SY_PrivateTeach "
                                        "WHERE vouCode = ?"),
                         {vouCode});
    if (!q.next())
        return std::nullopt;
    // The values are taken by position, so the column list of the SELECT and the order of the
    // struct's fields must change together.
    return StoredPurchase{db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1)), db::value::money(q.value(2)),
                          db::value::money(q.value(3)), db::value::money(q.value(4))};
}

// The card a purchase names, by CardCode or ChipCode: its CardCode and state.
std::optional<std::pair<QString, QString>> purchaseCard(const db::Database &db, const QString &code)
{
    // A code can be the CardCode of one member and the ChipCode of another; the ORDER BY puts the
    // CardCode match first, and only the first row is read.
    QSqlQuery q = db.run(QStringLiteral("SELECT CardCode, CardStatus FROM HY_Member WHERE CardCode = ? OR ChipCode = ? "
                                        "ORDER BY CASE WHEN CardCode = ? THEN 0 ELSE 1 END"),
                         {code, code, code});
    if (!q.next())
        return std::nullopt;
    return std::pair{db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1))};
}

} // namespace

Money remainingHours(Money numberTotal, Money useNumber) { return numberTotal - useNumber; }

bool isCoach(const db::Database &db, const QString &pnl)
{
    return db.hasRows(QStringLiteral("SELECT 1 FROM HR_Personnel WHERE pnl = ? AND isTrainer = 'y'"), {pnl.trimmed()});
}

QString coachName(const db::Database &db, const QString &pnl)
{
    return db::value::trimmed(db.scalar(QStringLiteral("SELECT pname FROM HR_Personnel WHERE pnl = ?"), {pnl.trimmed()}));
}

// With isOverdraft "y" an overdraft of zero means no limit at all, not a limit of nothing.
// Otherwise the limit extends the balance: balance 100 and overdraft 50 allow 150 but not 151.
// Without the "y" the overdraft amount is ignored and the balance alone must cover the amount.
bool balanceAllows(Money balance, const QString &isOverdraft, Money overdraft, Money amount)
{
    if (isOverdraft.trimmed() == QLatin1String("y")) {
        if (overdraft.isZero())
            return true;
        return balance + overdraft >= amount;
    }
    return balance >= amount;
}

QString balanceRefusal(Money amount)
{
    return QStringLiteral("卡中余额不足[") + amount.toPlain() + QStringLiteral("],请及时充值!");
}

// Zero passes all three tests, so hours given free without paid ones are accepted. purchaseRefusal
// and savePurchase share these tests, which keeps the form and the save on the same rules.
std::optional<Refusal> valueRefusal(Money number, Money giveNumber, Money price)
{
    if (number < Money())
        return info(QStringLiteral("购买小时不能小于0!"));
    if (giveNumber < Money())
        return info(QStringLiteral("赠送小时不能小于0!"));
    if (price < Money())
        return info(QStringLiteral("价格/时不能小于0!"));
    return std::nullopt;
}

// Returns the first refusal in the order card, date, coach, values, balance, with the field it
// belongs to as target. The balance is the one the form holds and may be out of date by the time
// of the save; savePurchase decides again on the locked card.
std::optional<Refusal> purchaseRefusal(const db::Database &db, const PurchaseForm &f)
{
    const auto at = [](Refusal r, Refusal::Target target) {
        r.target = target;
        return r;
    };
    const QString typed = f.cardBox.trimmed();
    if (typed.isEmpty())
        return at(info(QStringLiteral("请输入会员卡号!")), Refusal::Target::Card);
    if (!f.acceptedCard)
        return at(info(QStringLiteral("请输入会员卡号后按回车键!")), Refusal::Target::Card);
    // The card data in the form belongs to the accepted card. A text changed since then would be
    // judged by another card's balance, so it must be accepted again first.
    if (*f.acceptedCard != typed)
        return at(info(QStringLiteral("请输入会员卡号按回车键!")), Refusal::Target::Card);
    if (!f.hasDate)
        return at(info(QStringLiteral("请输入购买日期!")), Refusal::Target::Date);
    const QString pnl = f.pnl.trimmed();
    if (pnl.isEmpty())
        return at(info(QStringLiteral("请输入私教工号!")), Refusal::Target::Coach);
    if (!isCoach(db, pnl))
        return at(error(notCoach(pnl)), Refusal::Target::Coach);
    if (auto refusal = valueRefusal(f.number, f.giveNumber, f.price))
        return at(*refusal, Refusal::Target::Hours);
    const Money amount = purchaseAmount(f.number, f.price);
    // This refusal gets no target, since it concerns the card's money and not one field.
    if (!balanceAllows(f.balance, f.isOverdraft, f.overdraft, amount))
        return info(balanceRefusal(amount));
    return std::nullopt;
}

// The one place where the price of a purchase is worked out, so that the amount tested in the form
// is the amount charged. Only paid hours go in: 10 hours at 150 with 2 given free cost 1500, not
// 1800.
Money purchaseAmount(Money number, Money price) { return number.times(price).rounded(2); }

// Charges the card and stores the purchase in one transaction, so neither is kept without the
// other. The coach is not tested here; purchaseRefusal does that.
PurchaseSaved savePurchase(const db::Database &db, const PurchaseEntry &entry)
{
    if (auto refusal = valueRefusal(entry.number, entry.giveNumber, entry.price))
        throw Refused(*refusal);
    db::Transaction work(db);
    // The card is locked before its balance is tested, and the test uses the values returned with
    // the lock, not those of the form. The card's own code and types then go into both the
    // purchase and the movement.
    const std::optional<db::cards::CardValues> card = db::cards::lockCard(db, entry.cardCode.trimmed());
    if (!card)
        throw Refused(info(QStringLiteral("无效的会员卡号,请重新输入!")));
    PurchaseSaved saved;
    saved.moneyTotal = purchaseAmount(entry.number, entry.price);
    // Free hours count towards the hours that can be used: 10 bought and 2 given store a
    // NumberTotal of 12.
    saved.numberTotal = entry.number + entry.giveNumber;
    if (!balanceAllows(card->balance, card->isOverdraft, card->overdraft, saved.moneyTotal))
        throw Refused(info(balanceRefusal(saved.moneyTotal)));

    // A number is drawn only when the entry brings none, and only after the balance test, so a
    // purchase refused above draws no number.
    saved.vouCode = entry.vouCode.isEmpty() ? db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("SJ")) : entry.vouCode;
    // UseNumber starts as NULL, not 0, which is why the statements that test or change it wrap it
    // in COALESCE.
    db.run(QStringLiteral("INSERT INTO SY_PrivateTeach (vouCode, vouDate, CardCode, MemberType, CardTypeCode, pnl, Price, "
                          "Number, GiveNumber, NumberTotal, MoneyTotal, UseNumber, MC_NM, BanCiCode, Memo, CreateUser, "
                          "CreateDateTime, shUser, shdate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, '', '', ?, ?, ?, '', NULL)"),
           {saved.vouCode, entry.vouDate, card->cardCode, card->memberType, card->cardTypeCode, entry.pnl.trimmed(),
            v(entry.price), v(entry.number), v(entry.giveNumber), v(saved.numberTotal), v(saved.moneyTotal), entry.memo, entry.userId,
            db.serverNow()});

    db::cards::Movement movement;
    movement.kind = QStringLiteral("XF");
    movement.cardCode = card->cardCode;
    movement.memberType = card->memberType;
    movement.cardTypeCode = card->cardTypeCode;
    // Money leaves the card while points and both totals rise by the same amount: a purchase of
    // 1500 posts money -1500 and points +1500. deletePurchase posts the same kind with every sign
    // turned, so a change here needs its counterpart there.
    movement.money = -saved.moneyTotal;
    movement.points = saved.moneyTotal;
    movement.totals = {{db::cards::Total::MoneySpent, saved.moneyTotal}, {db::cards::Total::PointsEarned, saved.moneyTotal}};
    movement.shiftCode = entry.shiftCode;
    movement.memo = QStringLiteral("私教[") + entry.pnl.trimmed() + QStringLiteral("]购买");
    saved.journal = db::cards::post(db, movement, entry.userId);
    work.commit();
    return saved;
}

// Gives the reason why a purchase can't be deleted, or nothing. It takes no lock, so its answer
// can be overtaken; deletePurchase calls it again only to find the words for a delete that failed.
std::optional<Refusal> deletionRefusal(const db::Database &db, const QString &vouCode)
{
    const std::optional<StoredPurchase> purchase = readPurchase(db, vouCode);
    if (!purchase)
        return warning(QStringLiteral("没有可删除数据!"));
    if (purchase->useNumber > Money())
        return warning(QStringLiteral("私教已经使用了,不允许删除"));
    const auto card = purchaseCard(db, purchase->cardCode);
    if (!card)
        return info(QStringLiteral("会员卡号[") + purchase->cardCode + QStringLiteral("]已不存在,不允许删除!"));
    if (card->second == QLatin1String("5"))
        return info(QStringLiteral("会员卡号[") + purchase->cardCode + QStringLiteral("]已退卡,不允许删除!"));
    return std::nullopt;
}

// Removes an unused purchase and pays its stored MoneyTotal back to the card the row names now,
// which after transferPurchase is the new card.
db::cards::Posted deletePurchase(const db::Database &db, const QString &vouCode, const QString &userId,
                                 const QString &shiftCode)
{
    db::Transaction work(db);
    // The purchase row first: a consumption booked meanwhile at another desk has raised
    // UseNumber, and then nothing is deleted.
    const std::optional<StoredPurchase> purchase = readPurchase(db, vouCode);
    // The condition on UseNumber makes test and delete one statement, so the row count decides and
    // not the values read above. Those are read first because the amount and the card are gone
    // with the row.
    const int deleted = db.execute(QStringLiteral("DELETE FROM SY_PrivateTeach WHERE vouCode = ? AND COALESCE(UseNumber, 0) = 0"),
                                   {vouCode});
    if (!purchase || deleted != 1) {
        const std::optional<Refusal> why = deletionRefusal(db, vouCode);
        // The fallback serves the case where the delete matched no row but the later look finds no
        // reason any more.
        throw Refused(why.value_or(warning(QStringLiteral("私教已经使用了,不允许删除"))));
    }
    const auto card = purchaseCard(db, purchase->cardCode);
    if (!card)
        throw Refused(info(QStringLiteral("会员卡号[") + purchase->cardCode + QStringLiteral("]已不存在,不允许删除!")));
    // The card's state is tested again on the locked values. A refusal from here on comes after
    // the DELETE but before the commit, so the purchase must not be taken as deleted until the
    // end.
    const std::optional<db::cards::CardValues> locked = db::cards::lockCard(db, card->first);
    if (!locked)
        throw Refused(info(QStringLiteral("会员卡号[") + purchase->cardCode + QStringLiteral("]已不存在,不允许删除!")));
    if (locked->cardStatus.trimmed() == QLatin1String("5"))
        throw Refused(info(QStringLiteral("会员卡号[") + purchase->cardCode + QStringLiteral("]已退卡,不允许删除!")));

    db::cards::Movement movement;
    movement.kind = QStringLiteral("XF");
    movement.cardCode = locked->cardCode;
    movement.memberType = locked->memberType;
    movement.cardTypeCode = locked->cardTypeCode;
    movement.money = purchase->moneyTotal;
    movement.points = -purchase->moneyTotal;
    movement.totals = {{db::cards::Total::MoneySpent, -purchase->moneyTotal},
                       {db::cards::Total::PointsEarned, -purchase->moneyTotal}};
    movement.shiftCode = shiftCode;
    movement.memo = QStringLiteral("私教[") + purchase->pnl + QStringLiteral("]购买删除,返还金额");
    db::cards::Posted posted = db::cards::post(db, movement, userId);
    work.commit();
    return posted;
}

// At least one whole hour and at most the remaining hours: with 2 remaining, 1, 1.5 and 2 pass,
// 0.5 and 3 do not. hoursText appears only in the message; the comparison uses hours.
std::optional<Refusal> hoursRefusal(Money hours, const QString &hoursText, Money remaining)
{
    if (hours < Money::fromWhole(1))
        return error(QStringLiteral("消费时数不能小于1,请重新输入!"));
    if (hours > remaining)
        return error(QStringLiteral("消费时数[") + hoursText + QStringLiteral("]大于剩余时数[") + remaining.toPlain()
                     + QStringLiteral("]!"));
    return std::nullopt;
}

// Books hours against a purchase: raises its UseNumber, then writes the consumption row that
// deleteConsumption needs to take them back.
ConsumptionSaved consume(const db::Database &db, const ConsumptionEntry &entry)
{
    db::Transaction work(db);
    // Test and increase are one statement, so two desks can't both use the last hours. With
    // NumberTotal 12 and UseNumber 10, 2 hours raise it to 12, while 3 hours match no row and
    // raised is 0. The casts make the bound value a number in the sum and in the comparison.
    const int raised = db.execute(
        QStringLiteral("UPDATE SY_PrivateTeach SET UseNumber = COALESCE(UseNumber, 0) + CAST(? AS NUMERIC(19,4)) "
                       "WHERE vouCode = ? AND COALESCE(NumberTotal, 0) - COALESCE(UseNumber, 0) >= CAST(? AS NUMERIC(19,4))"),
        {v(entry.hours), entry.purchaseNumber, v(entry.hours)});
    const std::optional<StoredPurchase> purchase = readPurchase(db, entry.purchaseNumber);
    if (raised != 1) {
        // Nothing was raised in this case, so the row still shows the hours really left; a
        // purchase that does not exist shows zero. Past this block the purchase is known to exist,
        // and its pnl is used below without another test.
        const Money left = purchase ? remainingHours(purchase->numberTotal, purchase->useNumber) : Money();
        throw Refused(error(QStringLiteral("消费时数[") + entry.hours.toPlain() + QStringLiteral("]大于剩余时数[")
                            + left.toPlain() + QStringLiteral("]!")));
    }
    // Only the CardCode is matched here, not the ChipCode, so the entry must bring the card's own
    // code.
    QSqlQuery card = db.run(QStringLiteral("SELECT MemberType, CardTypeCode FROM HY_Member WHERE CardCode = ?"),
                            {entry.cardCode.trimmed()});
    if (!card.next())
        throw Refused(info(QStringLiteral("无效的会员卡号,请重新输入!")));

    ConsumptionSaved saved;
    saved.vouCode = db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("SX"));
    saved.createDateTime = db.serverNow();
    // The row keeps the coach and card types of this moment; a later changeCoach or
    // transferPurchase alters the purchase and leaves its consumption rows as they are.
    db.run(QStringLiteral("INSERT INTO SY_PrivateTeachXF (vouCode, sjvouCode, vouDate, CardCode, MemberType, CardTypeCode, "
                          "pnl, Number, MC_NM, BanCiCode, Memo, CreateUser, CreateDateTime, shUser, shdate) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', NULL)"),
           {saved.vouCode, entry.purchaseNumber, saved.createDateTime.date(), entry.cardCode.trimmed(),
            db::value::trimmed(card.value(0)), db::value::trimmed(card.value(1)), purchase->pnl, v(entry.hours),
            entry.machineName, entry.shiftCode, QStringLiteral("私教消费"), entry.userId, saved.createDateTime});
    work.commit();
    return saved;
}

// Takes one consumption back: returns its hours to the purchase, removes the row and logs both.
// The values are read first because the log still needs them after the delete.
void deleteConsumption(const db::Database &db, const QString &vouCode, const QString &userId)
{
    db::Transaction work(db);
    QSqlQuery row = db.run(QStringLiteral("SELECT sjvouCode, Number, pnl FROM SY_PrivateTeachXF WHERE vouCode = ?"), {vouCode});
    if (!row.next())
        throw Refused(info(QStringLiteral("删除失败!")));
    const QString purchase = db::value::trimmed(row.value(0));
    const Money hours = db::value::money(row.value(1));
    const QString pnl = db::value::trimmed(row.value(2));
    // The condition keeps UseNumber from going below zero: 2 hours are taken from 5 and leave 3,
    // but from 1 they match no row.
    const int lowered = db.execute(QStringLiteral("UPDATE SY_PrivateTeach SET UseNumber = COALESCE(UseNumber, 0) - CAST(? AS NUMERIC(19,4)) "
                                                  "WHERE vouCode = ? AND COALESCE(UseNumber, 0) >= CAST(? AS NUMERIC(19,4))"),
                                   {v(hours), purchase, v(hours)});
    // The delete runs only if the hours were given back. When it removes no row, as when another
    // desk was faster, the throw comes before the commit, so the hours are not returned twice.
    if (lowered != 1 || db.execute(QStringLiteral("DELETE FROM SY_PrivateTeachXF WHERE vouCode = ?"), {vouCode}) != 1)
        throw Refused(info(QStringLiteral("删除失败!")));
    WriteSysLogFor(db, userId, QStringLiteral("私教消费明细"), QStringLiteral("5"),
                   QStringLiteral("私教消费[") + vouCode + QStringLiteral("]删除,私教[") + pnl + QStringLiteral("]返还时数[")
                       + hours.toPlain() + QStringLiteral("]"));
    work.commit();
}

// Compares the trimmed numbers before asking the database, so choosing the same coach again is
// answered without a query.
std::optional<Refusal> changeRefusal(const db::Database &db, const QString &oldPnl, const QString &newPnl)
{
    const QString next = newPnl.trimmed();
    if (next.isEmpty())
        return info(QStringLiteral("请输入私教姓名!"));
    if (next == oldPnl.trimmed())
        return info(QStringLiteral("私教工号[") + next + QStringLiteral("]与原私教工号相同!"));
    if (!isCoach(db, next))
        return error(notCoach(next));
    return std::nullopt;
}

void changeCoach(const db::Database &db, const QString &vouCode, const QString &oldPnl, const QString &oldName,
                 const QString &newPnl, const QString &newName, const QString &userId)
{
    db::Transaction work(db);
    // The old coach in the condition guards against a window that is out of date: if the purchase
    // has another coach by now, no row matches and the change is refused. Whether the new number
    // is a coach is tested by changeRefusal, not here.
    if (db.execute(QStringLiteral("UPDATE SY_PrivateTeach SET pnl = ? WHERE vouCode = ? AND pnl = ?"),
                   {newPnl.trimmed(), vouCode, oldPnl.trimmed()}) != 1)
        throw Refused(info(QStringLiteral("更换私教失败!")));
    WriteSysLogFor(db, userId, QStringLiteral("私教更换"), QStringLiteral("6"),
                   QStringLiteral("私教[") + oldPnl.trimmed() + QStringLiteral(".") + oldName + QStringLiteral("]更换为[")
                       + newPnl.trimmed() + QStringLiteral(".") + newName + QStringLiteral("]"));
    work.commit();
}

void transferPurchase(const db::Database &db, const QString &vouCode, const QString &oldCard, const QString &newCard,
                      const QString &coachName, const QString &userId)
{
    db::Transaction work(db);
    // The old card in the condition works like the old coach in changeCoach. Only the owner of the
    // row changes; no movement is posted, so neither card's balance is touched.
    if (db.execute(QStringLiteral("UPDATE SY_PrivateTeach SET CardCode = ? WHERE vouCode = ? AND CardCode = ?"),
                   {newCard.trimmed(), vouCode, oldCard.trimmed()}) != 1)
        throw Refused(info(QStringLiteral("转让私教失败!")));
    WriteSysLogFor(db, userId, QStringLiteral("私教转让"), QStringLiteral("6"),
                   QStringLiteral("会员卡号[") + oldCard.trimmed() + QStringLiteral("]购买的私教[") + coachName
                       + QStringLiteral("]转让给[") + newCard.trimmed() + QStringLiteral("]"));
    work.commit();
}

// Accepts a card code or a chip code and returns the CardCode with the password, so the caller
// goes on with the card's own code. An unknown code gives nothing, which differs from a card whose
// password is empty.
std::optional<CardPassword> cardPassword(const db::Database &db, const QString &code)
{
    const QString typed = code.trimmed();
    QSqlQuery q = db.run(QStringLiteral("SELECT CardCode, CardPwd FROM HY_Member WHERE CardCode = ? OR ChipCode = ? "
                                        "ORDER BY CASE WHEN CardCode = ? THEN 0 ELSE 1 END"),
                         {typed, typed, typed});
    if (!q.next())
        return std::nullopt;
    return CardPassword{db::value::trimmed(q.value(0)), db::value::text(q.value(1))};
}

QString transferCardGone(const QString &card)
{
    return QStringLiteral("会员卡号[") + card + QStringLiteral("]已不存在,不允许转让!");
}

// A missing price and a price of zero are different cases: the first is refused, the second
// passes.
std::optional<Refusal> priceRefusal(const std::optional<Money> &price)
{
    if (!price)
        return info(QStringLiteral("价格/时不能为空!"));
    if (*price < Money())
        return info(QStringLiteral("私教价格不能小于0!"));
    return std::nullopt;
}

} // namespace db::services::coaching

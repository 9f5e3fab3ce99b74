/*
 * Opens wristbands at the desk and tests the daily entry limit of a time-period card. openBands
 * writes a bill for each band, takes the band and then its locker, and afterwards completes the
 * main bill of a group, all in one transaction. dailyLimitRefusal is a separate read that
 * openBands does not call, so the caller has to ask it beforehand.
 */
#include "database/desk/WristbandOpening.h"

#include "database/Bills.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"

namespace db::spkd {

using db::bills::Resource;

QString dailyLimitRefusal(const db::Database &db, const Card &card, const QString &cardBoxText, const QString &limitSetting,
                          const QDate &businessDay)
{
    bool number = false;
    const int limit = limitSetting.trimmed().toInt(&number);
    // No limit applies unless the setting is a positive whole number and the card is of kind "3";
    // a text that does not parse lets the card in.
    if (card.memberType != u"3" || !number || limit <= 0)
        return QString();
    const int count = db::value::integer(db.scalar(QStringLiteral("SELECT count(*) FROM SY_OpenOrder WHERE CardCode = ? "
                                                                  "AND COALESCE(isCancel, 'n') = 'n' AND vouDate = ?"),
                                                   {card.cardCode, businessDay}));
    // The bill about to be opened is not in the count: with a limit of 2, a card with one bill
    // enters and a card with two is refused.
    if (count < limit)
        return QString();
    return QStringLiteral("会员卡号[%1]入场次数[%2]已达到营业日内的限制次数[%3],不允许再次入场!").arg(cardBoxText).arg(count).arg(limit);
}

Opening openBands(const db::Database &db, const Desk &desk, const QList<Band> &bands, const QString &mainBand,
                  const std::optional<Card> &card, const QString &memo, const QDateTime &now)
{
    Opening result;
    db::Transaction t(db);
    const bool grouped = bands.size() >= 2;
    result.group = grouped ? db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("BD")) : QString();
    // In a group the bills are first written without a card, and the main one receives it after
    // the loop. A single band has no such second step, so its bill carries the card at once.
    const Card none;
    const Card &onBill = grouped || !card ? none : *card;
    QStringList others;
    for (const Band &band : bands) {
        const QString bill = db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("KD"));
        // mainBand must be among the rows: without a match no bill is marked 'y', and the group
        // updates after the loop find nothing to change.
        const bool isMain = grouped && band.shouPaiCode == mainBand;
        if (grouped && !isMain)
            others << band.shouPaiCode;
        db.execute(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouDate, vouType, Status, MergevouCode, isMainVouCode, SubShouPaiCode, "
                                  "CardCode, MemberType, CardTypeCode, ShouPaiCode, ChuWuGuiCode, ChangDiCode, BegDateTime, MC_NM, Memo, "
                                  "isCancel, isLC, BanCiCode, CreateUser, CreateDateTime, isCheckOut) "
                                  "VALUES (?, ?, 'SP', '0', ?, ?, '', ?, ?, ?, ?, ?, '', ?, ?, ?, 'n', 'n', ?, ?, ?, 'n')"),
                   {bill, now.date(), result.group, isMain ? QStringLiteral("y") : QStringLiteral("n"), onBill.cardCode,
                    onBill.memberType, onBill.cardTypeCode, band.shouPaiCode, band.chuWuGuiCode, now, desk.machine, memo,
                    desk.shift, desk.user, now});
        // The conditional update decides between two desks. If the third of three bands is taken,
        // the rollback also removes the three bills and releases the first two bands; the Opening
        // returned then holds only the message.
        if (!db::bills::occupyIfFree(db, Resource::Wristband, band.shouPaiCode, QStringLiteral("ZY"))) {
            t.rollback();
            return {{}, {}, QStringLiteral("手牌号[%1]已使用,请查证!").arg(band.shouPaiCode)};
        }
        if (!band.chuWuGuiCode.isEmpty()) {
            // The zero rental holds the locker for the bill, so leaving frees it.
            if (!db::bills::occupyIfFree(db, Resource::Locker, band.chuWuGuiCode, QStringLiteral("LZ"), bill)) {
                t.rollback();
                return {{}, {}, QStringLiteral("储物柜[%1]已占用,请查证!").arg(band.chuWuGuiCode)};
            }
            db.execute(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, vouDate, opvouCode, ChuWuGuiCode, CardCode, MemberType, CardTypeCode, "
                                      "HireType, BegDate, EndDate, HireMoney, HireTotal, MC_NM, BanCiCode, CreateUser, CreateDateTime) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, 'LZ', ?, ?, 0, 0, ?, ?, ?, ?)"),
                       {db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("CW")), now.date(), bill, band.chuWuGuiCode, onBill.cardCode,
                        onBill.memberType, onBill.cardTypeCode, now.date(), now.date(), desk.machine, desk.shift, desk.user, now});
        }
        result.bills << bill;
    }
    if (grouped) {
        // For bands A, B and C with B as the main one, others is A and C, and their joined text
        // goes to B's bill. This waits for the end of the loop because the main band may come
        // before some of the others.
        db.execute(QStringLiteral("UPDATE SY_OpenOrder SET SubShouPaiCode = ? WHERE MergevouCode = ? AND isMainVouCode = 'y'"),
                   {db::bills::joinWristbands(others), result.group});
        if (card)
            db.execute(QStringLiteral("UPDATE SY_OpenOrder SET CardCode = ?, MemberType = ?, CardTypeCode = ? "
                                      "WHERE MergevouCode = ? AND isMainVouCode = 'y'"),
                       {card->cardCode, card->memberType, card->cardTypeCode, result.group});
    }
    t.commit();
    return result;
}

} // namespace db::spkd

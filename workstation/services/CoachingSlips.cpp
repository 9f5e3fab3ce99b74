/*
 * Lays out the two coaching slips as a club name followed by ready text lines, in printing order.
 * Both functions only join captions with the strings they are given: nothing is looked up,
 * calculated or printed here.
 */
#include "CoachingSlips.h"

namespace workstation::services::coaching {

namespace {

const QString kRule = QString(52, u'-');

} // namespace

TextSlip purchaseSlip(const PurchaseSlip &s)
{
    return {s.clubName,
            {QStringLiteral("  私教购买单"), kRule, QStringLiteral("购买日期:") + s.vouDate, QStringLiteral("会员卡号:") + s.cardCode,
             QStringLiteral("会员姓名:") + s.memberName, QStringLiteral("购买小时:") + s.hours,
             QStringLiteral("教练姓名:") + s.coachName, QStringLiteral("操作用户:") + s.createUser,
             QStringLiteral("客人签名:")}};
}

// The remaining hours before and after are printed as passed, so the caller must make them agree
// with the hours consumed.
TextSlip consumeSlip(const ConsumeSlip &s)
{
    return {s.clubName,
            {QStringLiteral("  私教消费单"), kRule,
             QStringLiteral("消费时间:") + s.createDateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
             QStringLiteral("会员卡号:") + s.cardCode, QStringLiteral("会员姓名:") + s.memberName,
             QStringLiteral("原剩余时数:") + s.remainingBefore, QStringLiteral("本次消费时数:") + s.hours,
             QStringLiteral("现剩余时数:") + s.remainingAfter, QStringLiteral("教练姓名:") + s.coachName,
             QStringLiteral("操作用户:") + s.createUser, QStringLiteral("客人签名:")}};
}

} // namespace workstation::services::coaching

/*
 * Shows the consumption of each card with one column per day, between fixed columns for the
 * opening and closing figures. The constructor only fills in the description that
 * TRpt_DayColumnsBase works from: leading and trailing columns, the prefix of the day fields and
 * the procedure to call. The dates reach the callback as parameters, while the other boxes are
 * read through memberCondition() at the time of the call.
 */
#include "UntRpt_MemberMonthXF.h"

#include "common/DataSet.h"
#include "common/PubDM.h"

namespace workstation::reports {

TRpt_MemberMonthXFfrm::TRpt_MemberMonthXFfrm(QWidget *owner) : TRpt_DayColumnsBase(QStringLiteral("TRpt_MemberMonthXFfrm"), owner)
{
    FilterKit &k = core.kit;
    fixedDates(k, QStringLiteral("日期"), "edtRptBegDate", "edtRptEndDate");
    k.textBox(QStringLiteral("会员卡号"), "edtMemberCode");
    k.textBox(QStringLiteral("会员姓名"), "edtMemberName");
    k.pickBox(QStringLiteral("卡类型"), "edtCardType", PickList::CardTypes);
    k.memberKindGroup();
    leading = {{"CardCode", "会员卡号", 90, false}, {"MemberName", "会员姓名", 60, false}, {"CardTypeName", "卡类型", 100, false},
               {"LastYuE", "上期余额", 60, true},   {"CzMoney", "本期充值", 60, true},    {"ZsMoney", "本期赠送", 60, true},
               {"ZzMoney", "本期转账", 60, true}};
    trailing = {{"XFMoneyTotal", "本期消费", 60, true}, {"YuE", "本期余额", 60, true}};
    dayPrefix = QStringLiteral("XFMoney");
    // Totals begin at LastYuE, the first amount; the three columns before it hold text.
    sumsFrom = QStringLiteral("LastYuE");
    procedure = [this](const QDate &from, const QDate &to) {
        return db::proc::pro_MemberMonthXF(common::PubDM->AdoConn, from, to, memberCondition());
    };
    core.setup();
}

// Holds no dates, because the procedure takes them as separate arguments, and its columns have no
// table alias.
db::reports::ProcedureCondition TRpt_MemberMonthXFfrm::memberCondition() const
{
    using Op = db::reports::ProcedureCondition::Op;
    const FilterKit &k = core.kit;
    db::reports::ProcedureCondition c(db::proc::memberConditionColumns());
    c.addTyped(QStringLiteral("CardCode"), Op::Equal, typedText(k, "edtMemberCode"));
    c.addTyped(QStringLiteral("MemberName"), Op::Like, typedText(k, "edtMemberName"));
    const int kind = k.checkedItem(QStringLiteral("grpMemType"));
    // Items 1 to 3 double as the member type; item 0 adds no clause, so cards of mixed kinds are
    // listed.
    if (kind >= 1 && kind <= 3)
        c.add(QStringLiteral("MemberType"), Op::Equal, QString::number(kind));
    c.addTyped(QStringLiteral("CardTypeCode"), Op::Equal, typedText(k, "edtCardType"));
    return c;
}

void TRpt_MemberMonthXFfrm::edtCardTypeButtonClick() { core.kit.pick(QStringLiteral("edtCardType")); }

} // namespace workstation::reports

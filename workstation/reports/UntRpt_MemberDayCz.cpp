/*
 * Shows the card top-ups by day with their means of payment, taken from the procedure
 * pro_CzShouRuTotal instead of a statement. The constructor builds the panel and registers a
 * callback; on each run the callback reads the two dates and turns the remaining boxes into a
 * condition through topUpCondition(). The control names used there must be those created in the
 * constructor.
 */
#include "UntRpt_MemberDayCz.h"

#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/PubDM.h"

namespace workstation::reports {

TRpt_MemberDayCzfrm::TRpt_MemberDayCzfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_MemberDayCzfrm"), owner)
{
    DataGrid = addMainGrid(*this);
    FilterKit &k = core.kit;
    k.dateRange(QStringLiteral("充值日期"), "edtRptBegDate", "edtRptEndDate");
    k.textBox(QStringLiteral("会员卡号"), "edtMemberCode");
    k.textBox(QStringLiteral("会员姓名"), "edtMemberName");
    k.pickBox(QStringLiteral("销售员"), "edtXSY", PickList::Sellers);
    k.pickBox(QStringLiteral("操作用户"), "edtDJYH", PickList::Users);
    k.pickBox(QStringLiteral("卡类型"), "edtCardType", PickList::CardTypes);
    k.memberKindGroup();
    // The callback holds only the page and reads the boxes when it is called, so each run sees
    // their current content. The dates travel twice, as arguments of their own and as clauses
    // inside the condition.
    core.main.procedure = [this] {
        return db::proc::pro_CzShouRuTotal(common::PubDM->AdoConn, pickedDate(core.kit, "edtRptBegDate"),
                                           pickedDate(core.kit, "edtRptEndDate"), topUpCondition());
    };
    const auto money = common::FieldKind::Money;
    core.main.columns = {
        {"vouDate", "充值日期", true, common::FieldKind::Date}, {"AddMoney", "充值金额", true, money},
        {"ZsMoney", "赠送金额", true, money},     {"ScMoney", "实收金额", true, money},     {"AddShipFree", "会费金额", true, money},
        {"ScTotalMoney", "累计实收", true, money}, {"Cash", "现金", true, money},          {"BankCard", "银行卡", true, money},
        {"CreditCard", "信用卡", true, money},     {"CashCoupon", "代金券", true, money},  {"Cheque", "支票", true, money},
        {"QianDan", "签单", true, money},          {"QiTa", "其他", true, money},          {"JzTotalMoney", "结账金额", true, money},
        {"TkMoney", "退卡金额", true, money},      {"SyMoney", "损益金额", true, money},
    };
    for (const char *f : {"ScTotalMoney", "JzTotalMoney", "TkMoney", "SyMoney"})
        core.main.footers << Footer{f, common::DataGrid::Summary::Sum, "###.##"};
    // Called once here and not for each cell; it needs the DataGrid created at the top of the
    // constructor.
    DataGridDBTableView2CustomDrawCell();
    core.setup();
}

// Builds the clauses in a fixed order over the columns of topUpConditionColumns(), with the
// aliases a and b that the column names carry.
db::reports::ProcedureCondition TRpt_MemberDayCzfrm::topUpCondition() const
{
    using Op = db::reports::ProcedureCondition::Op;
    const FilterKit &k = core.kit;
    db::reports::ProcedureCondition c(db::proc::takings::topUpConditionColumns());
    // Added whatever the panel holds, so the condition is never empty and stays limited to
    // top-ups.
    c.add(QStringLiteral("a.bill_no"), Op::Equal, QStringLiteral("CZ"));
    // The casts are unchecked, so both names must belong to date pickers, as created by
    // dateRange() in the constructor.
    const auto *from = static_cast<common::DatePicker *>(k.control(QStringLiteral("edtRptBegDate")));
    const auto *to = static_cast<common::DatePicker *>(k.control(QStringLiteral("edtRptEndDate")));
    // The two bounds are independent: with only the first box ticked there is a DayFrom clause and
    // the range stays open at the end. The day is passed as text in ISO order, year first.
    if (from->isChecked())
        c.add(QStringLiteral("a.vouDate"), Op::DayFrom, from->date().toString(Qt::ISODate));
    if (to->isChecked())
        c.add(QStringLiteral("a.vouDate"), Op::DayTo, to->date().toString(Qt::ISODate));
    c.addTyped(QStringLiteral("a.CardCode"), Op::Equal, typedText(k, "edtMemberCode"));
    c.addTyped(QStringLiteral("b.MemberName"), Op::Like, typedText(k, "edtMemberName"));
    const int kind = k.checkedItem(QStringLiteral("grpMemType"));
    // The button index serves as the member type, so item 2 gives MemberType equal to 2. Item 0,
    // and an index outside 1 to 3, adds no clause and leaves the kinds mixed.
    if (kind >= 1 && kind <= 3)
        c.add(QStringLiteral("a.MemberType"), Op::Equal, QString::number(kind));
    c.addTyped(QStringLiteral("a.CreateUser"), Op::Equal, typedText(k, "edtDJYH"));
    c.addTyped(QStringLiteral("a.SalePnl"), Op::Equal, typedText(k, "edtXSY"));
    c.addTyped(QStringLiteral("a.CardTypeCode"), Op::Equal, typedText(k, "edtCardType"));
    return c;
}

void TRpt_MemberDayCzfrm::edtXSYButtonClick() { core.kit.pick(QStringLiteral("edtXSY")); }
void TRpt_MemberDayCzfrm::edtDJYHButtonClick() { core.kit.pick(QStringLiteral("edtDJYH")); }
void TRpt_MemberDayCzfrm::edtCardTypeButtonClick() { core.kit.pick(QStringLiteral("edtCardType")); }

// Hands the two running totals, takings and settlements, to redOnTooltip() by field name; the
// names must match the columns of the constructor.
void TRpt_MemberDayCzfrm::DataGridDBTableView2CustomDrawCell()
{
    redOnTooltip(DataGrid, {QStringLiteral("ScTotalMoney"), QStringLiteral("JzTotalMoney")});
}

} // namespace workstation::reports

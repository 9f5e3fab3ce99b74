/*
 * Builds the shared parts of report pages over order lines: the filter panel, the item picker, one
 * list statement and its grid columns. The panel functions create controls in the page's kit and
 * append filters that name those controls and the SQL columns they restrict. The values are read
 * only when the page runs, so a control and its filter must agree on the name. The statement and
 * the column list meet through field names: a column shows what the statement selects under the
 * same name.
 */
#include "ItemLinePages.h"

#include "common/Seams.h"
#include "database/procedures/Takings.h"
#include "workstation/goods/UntPub_ItemChoiceDlg.h"

#include <QLineEdit>

namespace workstation::reports {

void addItemLineFilters(TRpt_Basefrm &page, bool withSeller)
{
    FilterKit &k = page.core.kit;
    k.textBox(QStringLiteral("会员卡号"), "edtMemberCode");
    k.textBox(QStringLiteral("会员姓名"), "edtMemberName");
    k.textBox(QStringLiteral("开单单号"), "edtKDDH");
    k.textBox(QStringLiteral("操作设备"), "edtCZSB");
    k.pickBox(QStringLiteral("下单用户"), "edtDJYH", PickList::Users);
    if (withSeller)
        k.pickBox(QStringLiteral("销售员"), "edtXSY", PickList::Sellers);
    k.pickBox(QStringLiteral("卡类型"), "edtCardType", PickList::CardTypes);
    // Only the code box becomes a filter below; edtItemName is the companion that shows the chosen
    // name and restricts nothing.
    k.pickBox(QStringLiteral("项目名称"), "edtItemCode", "edtItemName", [&page] { pickItem(page); });
    k.pickBox(QStringLiteral("手牌号"), "edtSPH", PickList::ShouPai);
    k.memberKindGroup();
    using F = FilterKind;
    // The filters are appended, so ranges a page has put in the list earlier stay in it. Each
    // control named here has to exist in the kit, or building the conditions throws.
    page.core.filters << Filter{F::Exact, QStringLiteral("edtMemberCode"), QStringLiteral("o.CardCode")}
                      << Filter{F::Prefix, QStringLiteral("edtMemberName"), QStringLiteral("m.MemberName")}
                      << Filter{F::Prefix, QStringLiteral("edtKDDH"), QStringLiteral("d.vouCode")}
                      << Filter{F::Prefix, QStringLiteral("edtCZSB"), QStringLiteral("d.MC_NM")}
                      << Filter{F::CardKind, QStringLiteral("grpMemType"), QStringLiteral("m.MemberType")}
                      << Filter{F::Exact, QStringLiteral("edtDJYH"), QStringLiteral("d.CreateUser")}
                      << Filter{F::Exact, QStringLiteral("edtCardType"), QStringLiteral("m.CardTypeCode")}
                      << Filter{F::Exact, QStringLiteral("edtItemCode"), QStringLiteral("d.ItemCode")}
                      << Filter{F::Exact, QStringLiteral("edtSPH"), QStringLiteral("o.ShouPaiCode")};
    if (withSeller)
        page.core.filters << Filter{F::Exact, QStringLiteral("edtXSY"), QStringLiteral("d.SalePnl")};
}

void addSalesLineFilters(TRpt_Basefrm &page)
{
    FilterKit &k = page.core.kit;
    // The order of these calls counts: FilterKit::applyDefaults ticks range number i by bit i, so
    // the ordering day is bit 0, the business day bit 1 and the checkout day bit 2.
    k.dateRange(QStringLiteral("下单日期"), "edtOneBegDate", "edtOneEndDate");
    k.dateRange(QStringLiteral("营业日期"), "edtTwoBegDate", "edtTwoEndDate");
    k.dateRange(QStringLiteral("结账日期"), "edtThreeBegDate", "edtThreeEndDate");
    using F = FilterKind;
    // This assignment replaces the whole list, so it has to come before addItemLineFilters, which
    // appends to it.
    page.core.filters = {{F::Dates, QStringLiteral("edtOneBegDate"), QStringLiteral("d.CreateDateTime"), db::reports::DayColumn::DateTime},
                         {F::Dates, QStringLiteral("edtTwoBegDate"), QStringLiteral("o.vouDate"), db::reports::DayColumn::Date},
                         {F::Dates, QStringLiteral("edtThreeBegDate"), QStringLiteral("d.CheckOutDateTime"), db::reports::DayColumn::DateTime}};
    addItemLineFilters(page, true);
}

void pickItem(TRpt_Basefrm &page)
{
    TPub_ItemChoiceDlg picker;
    picker.ensureCreated();
    // Accepting without a chosen code counts as cancelling: both boxes keep their text.
    if (common::execModal(picker) != QDialog::Accepted || picker.ItemCode.isEmpty())
        return;
    if (auto *code = page.findChild<QLineEdit *>(QStringLiteral("edtItemCode")))
        code->setText(picker.ItemCode);
    if (auto *name = page.findChild<QLineEdit *>(QStringLiteral("edtItemName")))
        name->setText(picker.ItemName);
}

QString itemLineListSql(const QString &who, const QString &reasonColumn, const char *reasonType, const QString &whoColumn,
                        const QString &when, const QString &extra, const QString &where)
{
    // The five-argument arg() fills all places in one pass, so a percent sign inside an argument
    // is not taken for another place. The extra text follows d.MC_NM directly and needs its own
    // leading comma when it is not empty.
    return QStringLiteral("SELECT d.vouCode, d.kvouCode, d.ItemCode, i.ItemName, u.UnitName, d.price, d.number, d.MoneyTotal,"
                          " w.SU_NM AS %1, r.ReasonName, %2, o.ShouPaiCode, o.CardCode, m.MemberName, ct.CardTypeName, d.Memo,"
                          " d.CreateUser, d.CreateDateTime, d.MC_NM%3, p.pname AS SaleName, m.MemberType, %4, %5, d.UnitCode")
               .arg(who, when, extra, whoColumn, reasonColumn)
           + db::proc::takings::itemLineFrom()
           + QStringLiteral(" LEFT JOIN Sp_Reason r ON r.ReasonCode = %1 AND r.ReasonType = '%2'"
                            " LEFT JOIN Sys_user w ON w.SU_ID = %3"
                            " LEFT JOIN HR_Personnel p ON p.pnl = d.SalePnl ")
                 .arg(reasonColumn, QLatin1String(reasonType), whoColumn)
           + where + QStringLiteral(" ORDER BY d.kvouCode DESC");
}

QList<Column> lineColumns(const QList<Column> &own, const QList<Column> &last)
{
    const auto money = common::FieldKind::Money;
    // The quantity uses the Money kind with the money flag off, which applyColumns hands to the
    // field's setMoney, unlike the price and the amount.
    QList<Column> columns{{"vouCode", "开单单号"}, {"kvouCode", "下单单号"}, {"ItemCode", "项目编码"}, {"ItemName", "项目名称"},
                          {"UnitName", "单位"}, {"price", "单价", true, money}, {"number", "数量", true, money, false},
                          {"MoneyTotal", "金额", true, money}};
    columns << own;
    columns << QList<Column>{{"ShouPaiCode", "手牌号"}, {"CardCode", "会员卡号"}, {"MemberName", "会员名称"}, {"CardTypeName", "卡类型名称"},
                             {"Memo", "备注"}, {"CreateUser", "下单用户"}, {"CreateDateTime", "下单时间", true, common::FieldKind::DateTime},
                             {"MC_NM", "操作设备"}};
    columns << last;
    return columns;
}

} // namespace workstation::reports

/*
 * Shows finished checkouts that were paid at least partly by card, with three lists for the
 * current one: its payments, the deposits of its bill and the ordered lines. The constructor
 * builds the layout and the data sets, then describes the main statement in core.main and each
 * lower list in a DetailSpec. A detail's masterField names the field of the main row that its
 * statement is keyed by. Everything is handed over by core.setup(), after which only the row
 * colours are added.
 */
#include "UntRpt_HYCheckDetail.h"

#include "common/DataSet.h"
#include "database/members/CardKinds.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPalette>
#include <QSplitter>
#include <QToolTip>
#include <QVBoxLayout>

namespace workstation::reports {

using common::FieldKind;
using Sum = common::DataGrid::Summary;

namespace {

common::DataGrid *makeGrid(QWidget *parent, const char *name)
{
    auto *grid = new common::DataGrid(parent);
    grid->setObjectName(QLatin1String(name));
    return grid;
}

// The owner deletes the data set, so the page needs no destructor for its queries.
common::DataSet *makeQuery(QObject *owner, const char *name)
{
    auto *ds = new common::DataSet(owner);
    ds->setObjectName(QLatin1String(name));
    return ds;
}

} // namespace

TRpt_HYCheckDetailfrm::TRpt_HYCheckDetailfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_HYCheckDetailfrm"), owner)
{
    auto *split = new QSplitter(Qt::Vertical, pnlMain);
    DataGrid = makeGrid(split, "DataGrid");
    auto *bottom = new QWidget(split);
    auto *h = new QHBoxLayout(bottom);
    h->setContentsMargins(0, 0, 0, 0);
    auto *left = new QWidget(bottom);
    // The left column keeps its width, so a wider window gives all the extra room to the ordered
    // lines on the right. Inside it the deposits keep 100 pixels and the payments take the
    // remaining height.
    left->setFixedWidth(350);
    auto *v = new QVBoxLayout(left);
    v->setContentsMargins(0, 0, 0, 0);
    DataGrid1 = makeGrid(left, "DataGrid1");
    DataGrid2 = makeGrid(left, "DataGrid2");
    DataGrid2->setFixedHeight(100);
    v->addWidget(DataGrid1, 1);
    v->addWidget(DataGrid2);
    DataGrid3 = makeGrid(bottom, "DataGrid3");
    h->addWidget(left);
    h->addWidget(DataGrid3, 1);
    // The order of these two calls decides the indexes: the main list is 0, which the stretch
    // factor below refers to.
    split->addWidget(DataGrid);
    split->addWidget(bottom);
    split->setStretchFactor(0, 1);
    // The splitter treats these as relative weights for the space it has, so they set the starting
    // proportion of the two halves, not fixed heights.
    split->setSizes({400, 250});
    (new QVBoxLayout(pnlMain))->addWidget(split);
    qryCheckOrderDetail = makeQuery(this, "qryCheckOrderDetail");
    qryCheckYaJin = makeQuery(this, "qryCheckYaJin");
    qryOrderDetail = makeQuery(this, "qryOrderDetail");

    FilterKit &k = core.kit;
    k.dateRange(QStringLiteral("结账日期"), "edtStartDate", "edtEndDate");
    k.pickBox(QStringLiteral("登记用户"), "edtDJYH", PickList::Users);
    k.pickBox(QStringLiteral("结帐卡类型"), "edtCardType", PickList::AllCardTypes);
    k.textBox(QStringLiteral("结账卡号"), "edtMemberCode");
    k.textBox(QStringLiteral("结帐会员"), "edtKeRenName");
    k.memberKindGroup();
    using F = FilterKind;
    // Fills the place of the day column in entries that are not dates, so that the group number
    // after it can be given.
    const db::reports::DayColumn none{};
    // Entries without a number belong to group 0 and go to {A0}, on the checkout itself. Those
    // with 1 go to {A1} inside the EXISTS, where the aliases d and dm are known; moved to group 0
    // they would break the statement.
    core.filters = {
        {F::Dates, QStringLiteral("edtStartDate"), QStringLiteral("c.CheckOutDateTime"), db::reports::DayColumn::DateTime},
        {F::Exact, QStringLiteral("edtDJYH"), QStringLiteral("c.CreateUser")},
        // The payment-line filters must all hold on one and the same card payment line.
        {F::Exact, QStringLiteral("edtCardType"), QStringLiteral("d.CardTypeCode"), none, 1},
        {F::Exact, QStringLiteral("edtMemberCode"), QStringLiteral("d.CardCode"), none, 1},
        {F::Prefix, QStringLiteral("edtKeRenName"), QStringLiteral("dm.MemberName"), none, 1},
        {F::CardKind, QStringLiteral("grpMemType"), QStringLiteral("d.MemberType"), none, 1},
    };
    addResourceFilters(core, 0);
    core.hidePanelFirst = false;
    // Only 查询 and 关闭 on this page.
    core.alsoHidden << actDesign << actExport << actOrder;
    core.main.grid = DataGrid;
    // EXISTS instead of a join keeps one row per checkout, even when two cards paid it, and leaves
    // out checkouts without a card payment even if no filter is set. If card A of type 1 and card
    // B of type 2 paid together, a search for card A with type 2 finds nothing, as no single line
    // has both. The member name and card type shown come from the card on the opened bill, so they
    // can differ from those of the paying card that was searched for.
    core.main.statement =
        QStringLiteral(
            "SELECT c.vouDate, c.vouCode, c.opvouCode, o.ShouPaiCode, c.CardCode, m.MemberName, %1 AS MemberTypeName,"
            " t.CardTypeName, c.ItemMoney, c.ItemDiscountMoney, c.HWFMoney, c.TotalMoney, c.TotalMoneyDiscountRate,"
            " c.TotalMoneyDiscountMoney, c.LtGiveMoney, c.DiscountTotal, c.RealMoney, c.CheckTimes, c.BanCiCode,"
            " c.CheckOutUser, c.CheckOutDateTime, o.MergevouCode,"
            " c.isCheckOut, c.MemberType, c.CardTypeCode, c.ItemMoneyisDiscount, c.ItemMoneyisHWF, c.HWFRate, c.HWFTotal,"
            " c.ItemMoneyisGive, c.Memo, c.CreateUser, o.SubShouPaiCode, cw.ChuWuGuiName, cd.ChangDiName"
            " FROM SY_CheckOrder c"
            " LEFT JOIN SY_OpenOrder o ON o.vouCode = c.opvouCode"
            " LEFT JOIN HY_Member m ON m.CardCode = o.CardCode"
            " LEFT JOIN HY_CardType t ON t.CardTypeCode = o.CardTypeCode%2"
            " WHERE COALESCE(c.isCheckOut, 'n') = 'y'{A0}"
            " AND EXISTS (SELECT 1 FROM SY_CheckDetail d LEFT JOIN HY_Member dm ON dm.CardCode = d.CardCode"
            " WHERE d.vouCode = c.vouCode AND COALESCE(d.CardCode, '') <> ''{A1})"
            " ORDER BY c.vouCode DESC")
            .arg(db::members::memberKindName(QStringLiteral("o.MemberType")), resourceJoinsSql());
    const auto money = FieldKind::Money;
    core.main.columns = {
        {"vouDate", "日期", true, FieldKind::Date}, {"vouCode", "结账单号"}, {"opvouCode", "开牌单号"}, {"ShouPaiCode", "手牌号"},
        {"CardCode", "会员卡号"}, {"MemberName", "会员姓名", false}, {"MemberTypeName", "会员类型", false},
        {"CardTypeName", "会员卡类型", false}, {"ItemMoney", "项目金额", true, money},
        {"ItemDiscountMoney", "项目折扣金额", true, money}, {"HWFTotal", "收服务费", true, money},
        {"TotalMoney", "总金额", true, money}, {"TotalMoneyDiscountRate", "总金额折扣率", true, money, false},
        {"TotalMoneyDiscountMoney", "总金额折扣金额", true, money}, {"LtGiveMoney", "零头赠送", true, money},
        {"DiscountTotal", "总折扣金额", true, money}, {"RealMoney", "应收金额", true, money},
        {"CheckTimes", "结账次数", true, FieldKind::Integer}, {"BanCiCode", "班次编码"}, {"CheckOutUser", "结账用户"},
        {"CheckOutDateTime", "结账时间", true, FieldKind::DateTime}, {"MergevouCode", "并单单号", false},
    };
    core.main.footers = {{"vouCode", Sum::Count, "行数：###"}};

    DetailSpec payments;
    payments.list.data = qryCheckOrderDetail;
    payments.list.grid = DataGrid1;
    // Every payment line of the checkout is listed, also those without a card and those the query
    // panel's conditions did not match.
    payments.list.statement = QStringLiteral(
        "SELECT x.CheckoutTypeName, d.CheckoutMoney, d.CardCode, m.MemberName, t.CardTypeName, d.CheckoutTypeCode,"
        " d.MemberType, d.CardTypeCode FROM SY_CheckDetail d"
        " LEFT JOIN Sys_CheckoutType x ON x.CheckoutTypeCode = d.CheckoutTypeCode"
        " LEFT JOIN HY_Member m ON m.CardCode = d.CardCode"
        " LEFT JOIN HY_CardType t ON t.CardTypeCode = d.CardTypeCode"
        " WHERE d.vouCode = ? ORDER BY d.ID");
    payments.list.columns = {{"CheckoutTypeName", "结账方式"}, {"CheckoutMoney", "金额", true, money},
                             {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"}, {"CardTypeName", "卡类型"}};
    payments.list.footers = {{"CheckoutMoney", Sum::Sum, "###.##"}};
    // Payments hang on the checkout number, while the two lists below use opvouCode, the number of
    // the opened bill. The statement's question mark stands for this value, so field and WHERE
    // column must be changed together.
    payments.masterField = QStringLiteral("vouCode");

    DetailSpec deposits;
    deposits.list.data = qryCheckYaJin;
    deposits.list.grid = DataGrid2;
    // The bill number is held by the deposit header y, not by its detail lines, hence the inner
    // join. A bill can have several deposits; ordering by p.vouCode first keeps the lines of each
    // together.
    deposits.list.statement = QStringLiteral(
        "SELECT x.CheckoutTypeName, p.CheckoutMoney, p.vouCode FROM SY_OrderDepositaDetail p"
        " JOIN SY_OrderDeposita y ON y.vouCode = p.vouCode"
        " LEFT JOIN Sys_CheckoutType x ON x.CheckoutTypeCode = p.CheckoutTypeCode"
        " WHERE y.opvouCode = ? ORDER BY p.vouCode, p.ID");
    deposits.list.columns = {{"CheckoutTypeName", "结账押金"}, {"CheckoutMoney", "金额", true, money}};
    deposits.list.footers = {{"CheckoutMoney", Sum::Sum, "###.##"}};
    deposits.masterField = QStringLiteral("opvouCode");

    DetailSpec lines;
    lines.list.data = qryOrderDetail;
    lines.list.grid = DataGrid3;
    // Two fields would be called isGive: the line's own flag keeps the name, and the item's is
    // renamed to isCanGive, so the lookup by name further down finds the right one. HR_Personnel
    // is joined twice, once for SalePnl and once for PeiLPnl, with separate aliases for the two
    // names. Lines whose isCancel is null count as valid.
    lines.list.statement = QStringLiteral(
        "SELECT l.isGive, i.ItemName, u.UnitName, l.price, l.number, l.Discount, l.MoneyTotal, l.DiscountMemo, l.ChangDiCode,"
        " s.pname AS SaleName, p.pname AS PeiLName, l.CreateUser, l.CreateDateTime, l.Memo, i.isPriceRule,"
        " l.kvouCode, l.vouCode, l.ItemCode, i.isGive AS isCanGive, i.isDiscount, i.isJiFen, i.isEditPrice, i.isHWF,"
        " i.isSaleTc, i.SaleTcRate, i.SaleTcMoney, i.isJRKC, i.WarningKC, i.isChangDi, i.isBinding, i.PriceRuleCode,"
        " i.isSpecialPrice, i.isPeiL, r.PriceRuleName"
        " FROM SY_OrderDetail l"
        " LEFT JOIN Sp_ItemDetail i ON i.ItemCode = l.ItemCode"
        " LEFT JOIN Sp_Unit u ON u.UnitCode = l.UnitCode"
        " LEFT JOIN Sp_PriceRule r ON r.PriceRuleCode = i.PriceRuleCode"
        " LEFT JOIN HR_Personnel s ON s.pnl = l.SalePnl"
        " LEFT JOIN HR_Personnel p ON p.pnl = l.PeiLPnl"
        " WHERE l.vouCode = ? AND COALESCE(l.isCancel, 'n') = 'n' ORDER BY l.CreateDateTime, l.kvouCode");
    lines.list.columns = {
        {"isGive", "赠送"}, {"ItemName", "项目名称"}, {"UnitName", "单位"}, {"price", "单价", true, money},
        {"number", "数量", true, money, false}, {"Discount", "折扣", true, money, false}, {"MoneyTotal", "金额", true, money},
        {"DiscountMemo", "优惠原因"}, {"ChangDiCode", "场地"}, {"SaleName", "销售员"}, {"PeiLName", "陪练员", false},
        {"CreateUser", "下单用户", false}, {"CreateDateTime", "下单时间", true, FieldKind::DateTime}, {"Memo", "备注"},
        {"isPriceRule", "isPriceRule", false},
    };
    lines.list.footers = {{"MoneyTotal", Sum::Sum, "####.##"}};
    lines.masterField = QStringLiteral("opvouCode");
    // The specs are copied here, so later changes to the local variables would have no effect on
    // the page.
    core.details = {payments, deposits, lines};
    core.afterDetails = [this] {
        // The deposit list takes up space only if the bill has deposits. isActive() is tested
        // first, so a query that is not open counts as having none.
        DataGrid2->setVisible(qryCheckYaJin->isActive() && !qryCheckYaJin->isEmpty());
        // The field exists only once the result has been described, hence the test before it is
        // touched.
        if (qryOrderDetail->hasField(QStringLiteral("isGive")))
            qryOrderDetail->field(QStringLiteral("isGive")).setShowAsCheck(true);
    };
    core.setup();

    // A checkout of a merged bill group on light blue; a card payment in red on the tip colour.
    DataGrid->setRowColour(
        [](const common::Record &r) { return r.text(QStringLiteral("MergevouCode")).trimmed().isEmpty() ? QColor() : QColor(Qt::black); },
        [](const common::Record &r) {
            // Must test the same condition as the text colour above, or a row would get one colour
            // without the other. An invalid QColor() stands for no special colour, and a merge
            // number of blanks counts as none.
            return r.text(QStringLiteral("MergevouCode")).trimmed().isEmpty() ? QColor() : QColor(244, 244, 255);
        });
    DataGrid1->setRowColour(
        [](const common::Record &r) { return r.text(QStringLiteral("CardCode")).trimmed().isEmpty() ? QColor() : QColor(Qt::red); },
        [](const common::Record &r) {
            // The tip colour is asked for on each call instead of being stored once, so a changed
            // palette is picked up.
            return r.text(QStringLiteral("CardCode")).trimmed().isEmpty() ? QColor()
                                                                            : QToolTip::palette().color(QPalette::ToolTipBase);
        });
}

} // namespace workstation::reports

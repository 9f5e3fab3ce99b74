/*
 * Shows one card's data and, on further tabs, its history within a date range. The constructor
 * registers each record list through addList without running its query; choosing a tab or pressing
 * the search button sends that tab's list through openList. The checkout and redemption tabs also
 * have detail lists that follow the current row of their main list, held back by
 * m_detailsSuspended while the main list loads. showKind fits the header and the journal's columns
 * to the member type, both when the dialog is shown and after the journal's first opening.
 * CardCode must be set before FormShow, as every query starts from it.
 */
#include "UntHY_MemDetailDlg.h"

#include "UntHY_Member.h"
#include "UntHY_MemberCard.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/TableColumns.h"
#include "database/members/PhotoRows.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMemDetail, "zur.members.detail")

namespace workstation {

using common::DataSet;

// One record list of the view: its query, the tables it reads (a table not there yet, as the
// front desk's before its subsystem creates them, leaves the list empty), its columns and sums.
struct THY_MemDetailDlg::List {
    // The data set is a child of the dialog and the grid a child of its page, so the list only
    // points at both and deletes neither.
    DataSet *ds = nullptr;
    common::DataGrid *grid = nullptr;
    // Each of these is looked up before the query runs; one missing table is enough to skip it.
    QStringList tables;
    // The placeholders are filled by position: tab lists take the card, the start date and the end
    // date, detail lists a single document code.
    QString sql;
    // Only these columns are shown; others that the query returns stay hidden.
    QStringList columns;
    // Whether a row count is shown under the first column.
    bool count = false;
    // Declared as money before the query opens, and summed below the grid except for the journal,
    // which sums fewer.
    QStringList sums;
    // Set after the first successful opening. It keeps later searches from adding the summaries a
    // second time.
    bool shaped = false;
};

namespace {

// The code the detail lists are opened for when their list is empty: it names no bill.
const QString kNoBill = QStringLiteral("XXXXXXXXXXXXXXXXXX");

// Numbers that are counts or points, not money.
const char *const kQuantities[] = {"RCKouCi", "AddTime", "lCardTime", "CardTime", "AddJiFen", "lCardJiFen", "CardJiFen",
                                   "number", "JiFen", "JiFenTotal", "Number", "GiveNumber", "NumberTotal", "UseNumber",
                                   "wUseNumber", "cs", "JiCiNumber", "ShiDuanNumber"};

// The headers of the lists' columns, by each column's spelling in its list.
const std::pair<const char *, const char *> kCaptions[] = {
    {"vouCode", "单号"}, {"vouDate", "日期"}, {"CreateDateTime", "登记时间"}, {"CreateUser", "登记用户"}, {"Memo", "备注"},
    {"RCFree", "入场扣费"}, {"ItemName", "项目名称"}, {"RCKouCi", "入场扣次"}, {"ShouPaiName", "手牌号"},
    {"ChuWuGuiName", "储物柜"}, {"ChangDiName", "场地"},
    {"bill_nm", "单据类型"}, {"lCardYuE", "原卡中金额"}, {"AddMoney", "增加金额"}, {"ZsMoney", "赠送金额"},
    {"CardYuE", "现卡中金额"}, {"lCardJiFen", "原卡中积分"}, {"AddJiFen", "增加积分"}, {"CardJiFen", "现卡中积分"},
    {"lShipFree", "原卡会费"}, {"AddShipFree", "续费金额"}, {"ShipFreeTotal", "累计会费"}, {"lCardTime", "原卡中次数"},
    {"AddTime", "增加次数"}, {"CardTime", "现卡中次数"}, {"SU_NM", "登记用户"},
    {"opvouCode", "开单单号"}, {"ShouPaiCode", "手牌号"}, {"CardCode", "会员卡号"}, {"ItemMoney", "项目金额"},
    {"ItemDiscountMoney", "项目折扣金额"}, {"HWFTotal", "收服务费"}, {"TotalMoney", "总金额"},
    {"TotalMoneyDiscountRate", "总金额折扣率"}, {"TotalMoneyDiscountMoney", "总金额折扣金额"}, {"LtGiveMoney", "零头赠送"},
    {"DiscountTotal", "总折扣金额"}, {"RealMoney", "应收金额"}, {"cs", "结账次数"}, {"BanCiCode", "班次编码"},
    {"CheckOutUser", "结账用户"}, {"CheckOutDateTime", "结账时间"},
    {"isGive", "赠送"}, {"UnitName", "单位"}, {"price", "单价"}, {"number", "数量"}, {"JiCiNumber", "计次数量"},
    {"ShiDuanNumber", "时段数量"}, {"Discount", "折扣率"}, {"MoneyTotal", "金额"}, {"DiscountMemo", "优惠原因"},
    {"ChangDiCode", "场地"}, {"SaleName", "销售员"},
    {"CheckoutTypeName", "结账方式"}, {"CheckoutMoney", "金额"}, {"MemberName", "会员姓名"}, {"CardTypeName", "卡类型"},
    {"CheckoutTime", "结账时间"},
    {"ChuWuGuiTypeName", "储物柜类型"}, {"HireType", "租用类型"}, {"BegDate", "租用日期始"}, {"EndDate", "租用日期止"},
    {"HireMoney", "租金"}, {"HireTotal", "累计租金"}, {"BanCiName", "班次"}, {"MC_NM", "机器名"}, {"shUser", "审核用户"},
    {"shDate", "审核时间"}, {"shdate", "审核时间"},
    {"Pname", "私教姓名"}, {"Price", "价格/时"}, {"Number", "购买小时"}, {"GiveNumber", "赠送小时"},
    {"NumberTotal", "总小时数"}, {"UseNumber", "已用时数"}, {"wUseNumber", "剩余时数"},
    {"JiFenTotal", "兑换积分"}, {"ItemCode", "礼品编码"}, {"JiFen", "礼品积分"},
    {"lvDate", "请假日期"}, {"lvBegDate", "开始日期"}, {"lvEndDate", "结束日期"}, {"CancelDate", "销假时间"},
};

// Empty parts are skipped, so a doubled space where two literals are joined gives no empty name.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

THY_MemDetailDlg::THY_MemDetailDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("HY_MemDetailDlg"));
    setWindowTitle(QStringLiteral("会员信息"));
    resize(1100, 720);
    // The dialog only displays, so there is nothing to confirm.
    btnOK->hide();

    pnlDate = new QWidget(pnlMain);
    pnlDate->setObjectName(QStringLiteral("pnlDate"));
    edtStartDate = new QDateEdit(pnlDate);
    edtStartDate->setObjectName(QStringLiteral("edtStartDate"));
    edtEndDate = new QDateEdit(pnlDate);
    edtEndDate->setObjectName(QStringLiteral("edtEndDate"));
    for (QDateEdit *d : {edtStartDate, edtEndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    btnFind = new QPushButton(QStringLiteral("查询"), pnlDate);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    // Push buttons in a QDialog are auto-default, and Enter in a date box could otherwise press
    // this one.
    btnFind->setAutoDefault(false);
    auto *range = new QHBoxLayout(pnlDate);
    range->setContentsMargins(0, 0, 0, 0);
    range->addWidget(new QLabel(QStringLiteral("日期"), pnlDate));
    range->addWidget(edtStartDate);
    range->addWidget(new QLabel(QStringLiteral("至"), pnlDate));
    range->addWidget(edtEndDate);
    range->addWidget(btnFind);
    range->addStretch();
    // The first tab has no date range; pgcChange shows the panel for the others.
    pnlDate->hide();

    pgc = new QTabWidget(pnlMain);
    pgc->setObjectName(QStringLiteral("pgc"));
    auto *tsMember = new QWidget;
    tsMember->setObjectName(QStringLiteral("tsMember"));
    pnlCard = new THY_MemberCardPanel(this, QString(), QStringLiteral("会员信息"), true, tsMember);
    (new QVBoxLayout(tsMember))->addWidget(pnlCard);
    pgc->addTab(tsMember, QStringLiteral("会员资料"));
    // The card panel's head stands above the tabs: the kind's title and the registration.
    lblMemberType = pnlCard->lblTitle;
    // The label still belongs to the card panel, and lblMemberType is a second pointer to it. The
    // same holds for the two registration labels below.
    lblMemberType->setObjectName(QStringLiteral("lblMemberType"));
    lblCreateDateTime = pnlCard->lblCreateDateTime;
    lblCreateUser = pnlCard->lblCreateUser;

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    // The head leaves the panel's layout before the dialog's layout takes it over. The widget
    // moves together with its labels, so the pointers taken above remain valid.
    pnlCard->layout()->removeWidget(pnlCard->pnlHead);
    layout->addWidget(pnlCard->pnlHead);
    layout->addWidget(pnlDate);
    layout->addWidget(pgc, 1);

    qryMember = new DataSet(this);
    qryMember->setObjectName(QStringLiteral("qryMember"));
    declareMemberCardFields(*qryMember);

    const db::Dialect &dialect = common::PubDM->AdoConn.dialect();
    // Builds the date condition for one column, both ends included. QString::arg replaces both
    // places marked %1, so one call fills in the column's expression twice. The two question marks
    // take the start and the end date, in that order.
    const auto inRange = [&dialect](const char *column) {
        const QString c = dialect.dateOf(QString::fromLatin1(column));
        return QStringLiteral("%1 >= ? AND %1 <= ?").arg(c);
    };
    // The order of these calls fixes the tab indexes, and byTab in btnFindClick has to list the
    // data sets in the same order.
    const auto page = [this](const char *name, const char *caption) {
        auto *w = new QWidget;
        w->setObjectName(QLatin1StringView(name));
        pgc->addTab(w, QString::fromUtf8(caption));
        return w;
    };
    // For tabs with one list only: the grid fills the whole page.
    const auto single = [](QWidget *w, common::DataGrid *grid) {
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
    };

    QWidget *tsRcFree = page("tsRcFree", "入场费用");
    // Only bills that are not cancelled and are marked as charged on entry are listed. The left
    // joins keep a bill that has no item, wristband, locker or place, with the name left empty.
    qryRcFree = addList("qryRcFree", grdRcFree, tsRcFree, words("SY_OpenOrder Sp_ItemDetail Bas_ShouPai Bas_ChuWuGui Bas_ChangDi"),
                        QStringLiteral("SELECT a.vouCode, a.vouDate, a.RCFree, i.ItemName, a.RCKouCi, s.ShouPaiName, g.ChuWuGuiName, "
                                       "c.ChangDiName, a.CreateDateTime, a.CreateUser, a.Memo FROM SY_OpenOrder a "
                                       "LEFT JOIN Sp_ItemDetail i ON i.ItemCode = a.ItemCode "
                                       "LEFT JOIN Bas_ShouPai s ON s.ShouPaiCode = a.ShouPaiCode "
                                       "LEFT JOIN Bas_ChuWuGui g ON g.ChuWuGuiCode = a.ChuWuGuiCode "
                                       "LEFT JOIN Bas_ChangDi c ON c.ChangDiCode = a.ChangDiCode "
                                       "WHERE a.CardCode = ? AND %1 AND a.isCancel = 'n' AND a.isRCFree = 'y' "
                                       "ORDER BY a.vouCode DESC")
                            .arg(inRange("a.vouDate")),
                        words("vouCode vouDate RCFree ItemName RCKouCi ShouPaiName ChuWuGuiName ChangDiName CreateDateTime "
                              "CreateUser Memo"),
                        true, words("RCFree RCKouCi"));
    single(tsRcFree, grdRcFree);

    QWidget *tsCzXf = page("tsCzXf", "充值消费");
    // The CASE turns the document code into its name, and a code it does not know gives an empty
    // one. The newest entries come first, with the document number deciding between equal times.
    // The last list names every column to be declared a number, not the ones to be summed.
    qryCzXf = addList("qryCzXf", grdCzXf, tsCzXf, words("HY_Cardio"),
                      QStringLiteral("SELECT a.vouCode, a.vouDate, CASE a.bill_no WHEN 'CZ' THEN '充值' WHEN 'ZZ' THEN '转账' "
                                     "WHEN 'XF' THEN '消费' WHEN 'JF' THEN '积分' WHEN 'TK' THEN '退卡' ELSE '' END AS bill_nm, "
                                     "a.lCardYuE, a.AddMoney, a.ZsMoney, a.CardYuE, a.lCardJiFen, a.AddJiFen, a.CardJiFen, "
                                     "a.lShipFree, a.AddShipFree, a.ShipFreeTotal, a.lCardTime, a.AddTime, a.CardTime, u.SU_NM, "
                                     "a.CreateDateTime, a.Memo, a.bill_no FROM HY_Cardio a "
                                     "LEFT JOIN Sys_user u ON u.SU_ID = a.CreateUser "
                                     "WHERE a.CardCode = ? AND %1 ORDER BY a.CreateDateTime DESC, a.vouCode DESC")
                          .arg(inRange("a.vouDate")),
                      words("vouCode vouDate bill_nm lCardYuE AddMoney ZsMoney CardYuE lCardJiFen AddJiFen CardJiFen lShipFree "
                            "AddShipFree ShipFreeTotal lCardTime AddTime CardTime SU_NM CreateDateTime Memo"),
                      true, words("AddMoney ZsMoney AddShipFree AddTime AddJiFen lCardYuE CardYuE lCardJiFen CardJiFen lShipFree "
                                  "ShipFreeTotal lCardTime CardTime"));
    // Only the five movements are summed; the others are declared numbers for their display.
    single(tsCzXf, grdCzXf);

    QWidget *tsCheck = page("tsCheckOrder", "结账账单");
    // A checkout belongs here when one of its payment lines was made with this card, even if the
    // checkout itself names another card. EXISTS yields one row per checkout, where a join would
    // repeat a checkout paid in two lines with the same card. The card's placeholder comes before
    // the two dates, as in the other tab lists.
    qryCheckOrder = addList(
        "qryCheckOrder", grdCheckOrder, tsCheck, words("SY_CheckOrder SY_CheckDetail SY_OpenOrder"),
        QStringLiteral("SELECT a.vouDate, a.vouCode, a.opvouCode, b.ShouPaiCode, a.CardCode, a.ItemMoney, a.ItemDiscountMoney, "
                       "a.HWFTotal, a.TotalMoney, a.TotalMoneyDiscountRate, a.TotalMoneyDiscountMoney, a.LtGiveMoney, "
                       "a.DiscountTotal, a.RealMoney, b.CheckTimes AS cs, a.BanCiCode, a.CheckOutUser, a.CheckOutDateTime, "
                       "b.MergevouCode, b.SubShouPaiCode FROM SY_CheckOrder a LEFT JOIN SY_OpenOrder b ON b.vouCode = a.opvouCode "
                       "WHERE EXISTS (SELECT 1 FROM SY_CheckDetail d WHERE d.vouCode = a.vouCode AND d.CardCode = ?) "
                       "AND %1 AND a.isCheckout = 'y'")
            .arg(inRange("a.vouDate")),
        words("vouDate vouCode opvouCode ShouPaiCode CardCode ItemMoney ItemDiscountMoney HWFTotal TotalMoney "
              "TotalMoneyDiscountRate TotalMoneyDiscountMoney LtGiveMoney DiscountTotal RealMoney cs BanCiCode CheckOutUser "
              "CheckOutDateTime"),
        true, {});
    // Keyed by the opening bill, not by the checkout, so it is opened with opvouCode. Cancelled
    // lines are left out.
    qryOrderDetail = addList(
        "qryOrderDetail", grdOrderDetail, tsCheck, words("SY_OrderDetail Sp_ItemDetail Sp_Unit Sp_PriceRule HR_Personnel"),
        QStringLiteral("SELECT a.isGive, i.ItemName, u.UnitName, a.price, a.number, a.JiCiNumber, a.ShiDuanNumber, a.Discount, "
                       "a.MoneyTotal, a.DiscountMemo, a.ChangDiCode, s.pname AS SaleName, a.CreateDateTime, a.Memo, "
                       "r.PriceRuleName, p.pname AS PeiLName FROM SY_OrderDetail a "
                       "LEFT JOIN Sp_ItemDetail i ON i.ItemCode = a.ItemCode LEFT JOIN Sp_Unit u ON u.UnitCode = a.UnitCode "
                       "LEFT JOIN Sp_PriceRule r ON r.PriceRuleCode = i.PriceRuleCode "
                       "LEFT JOIN HR_Personnel s ON s.pnl = a.SalePnl LEFT JOIN HR_Personnel p ON p.pnl = a.PeiLPnl "
                       "WHERE a.vouCode = ? AND a.isCancel = 'n' ORDER BY a.CreateDateTime"),
        words("isGive ItemName UnitName price number JiCiNumber ShiDuanNumber Discount MoneyTotal DiscountMemo ChangDiCode "
              "SaleName CreateDateTime Memo"),
        false, words("MoneyTotal"));
    // Keyed by the checkout's own number. Member and card type are looked up by each line's card,
    // so a checkout paid with two cards shows both holders; a line without a card stays in the
    // list with those columns empty.
    qryCheckDetail = addList(
        "qryCheckDetail", grdCheckDetail, tsCheck, words("SY_CheckDetail Sys_CheckoutType"),
        QStringLiteral("SELECT t.CheckoutTypeName, a.CheckoutMoney, a.CardCode, m.MemberName, c.CardTypeName, a.CheckoutTime "
                       "FROM SY_CheckDetail a LEFT JOIN Sys_CheckoutType t ON t.CheckoutTypeCode = a.CheckoutTypeCode "
                       "LEFT JOIN HY_Member m ON m.CardCode = a.CardCode LEFT JOIN HY_CardType c ON c.CardTypeCode = m.CardTypeCode "
                       "WHERE a.vouCode = ?"),
        words("CheckoutTypeName CheckoutMoney CardCode MemberName CardTypeName CheckoutTime"), false, words("CheckoutMoney"));
    // Keyed by the opening bill again. The subquery collects all deposit documents of that bill,
    // so several deposits appear in one list.
    qryDeposit = addList(
        "qryDeposit", grdDeposit, tsCheck, words("SY_OrderDeposita SY_OrderDepositaDetail Sys_CheckoutType"),
        QStringLiteral("SELECT t.CheckoutTypeName, a.CheckoutMoney FROM SY_OrderDepositaDetail a "
                       "LEFT JOIN Sys_CheckoutType t ON t.CheckoutTypeCode = a.CheckoutTypeCode "
                       "WHERE a.vouCode IN (SELECT d.vouCode FROM SY_OrderDeposita d WHERE d.opvouCode = ?)"),
        words("CheckoutTypeName CheckoutMoney"), false, words("CheckoutMoney"));
    {
        // The checkouts stand above, with their lines, payments and deposits side by side below.
        // The splitters take over the grids as children when they are added.
        auto *split = new QSplitter(Qt::Vertical, tsCheck);
        split->addWidget(grdCheckOrder);
        auto *details = new QSplitter(Qt::Horizontal, split);
        details->addWidget(grdOrderDetail);
        details->addWidget(grdCheckDetail);
        details->addWidget(grdDeposit);
        split->addWidget(details);
        (new QVBoxLayout(tsCheck))->addWidget(split);
    }

    QWidget *tsCWG = page("tsCWG", "储柜租用");
    // The two known rental codes are shown as words; any other value is shown as stored.
    qryCWG = addList("qryCWG", grdCWG, tsCWG, words("SY_ChuWu Bas_ChuWuGui Bas_ChuWuGuiType Sys_BanCi"),
                     QStringLiteral("SELECT a.vouCode, a.vouDate, g.ChuWuGuiName, t.ChuWuGuiTypeName, CASE a.HireType WHEN 'CZ' "
                                    "THEN '长期' WHEN 'LZ' THEN '临时' ELSE a.HireType END AS HireType, a.BegDate, a.EndDate, "
                                    "a.HireMoney, a.HireTotal, b.BanCiName, a.CreateUser, a.CreateDateTime, a.MC_NM, a.shUser, "
                                    "a.shDate, a.Memo FROM SY_ChuWu a LEFT JOIN Bas_ChuWuGui g ON g.ChuWuGuiCode = a.ChuWuGuiCode "
                                    "LEFT JOIN Bas_ChuWuGuiType t ON t.ChuWuGuiTypeCode = g.ChuWuGuiTypeCode "
                                    "LEFT JOIN Sys_BanCi b ON b.BanCiCode = a.BanCiCode "
                                    "WHERE a.CardCode = ? AND %1 ORDER BY a.vouCode DESC")
                         .arg(inRange("a.vouDate")),
                     words("vouCode vouDate ChuWuGuiName ChuWuGuiTypeName HireType BegDate EndDate HireMoney HireTotal BanCiName "
                           "CreateUser CreateDateTime MC_NM shUser shDate Memo"),
                     true, words("HireMoney HireTotal"));
    single(tsCWG, grdCWG);

    QWidget *tsSJGM = page("tsSJGM", "私教购买");
    // The remaining hours are total less used, with null counted as 0: a total of 12 with nothing
    // recorded as used leaves 12, with 5 used it leaves 7. The alias Pname has to keep this
    // spelling, because captions are matched by case.
    qrySJGM = addList("qrySJGM", grdSJGM, tsSJGM, words("SY_PrivateTeach HR_Personnel"),
                      QStringLiteral("SELECT a.vouCode, a.vouDate, p.pname AS Pname, a.Price, a.Number, a.MoneyTotal, a.GiveNumber, "
                                     "a.NumberTotal, a.UseNumber, COALESCE(a.NumberTotal, 0) - COALESCE(a.UseNumber, 0) AS wUseNumber, "
                                     "a.Memo FROM SY_PrivateTeach a LEFT JOIN HR_Personnel p ON p.pnl = a.Pnl "
                                     "WHERE a.CardCode = ? AND %1 ORDER BY a.vouCode DESC")
                          .arg(inRange("a.vouDate")),
                      words("vouCode vouDate Pname Price Number MoneyTotal GiveNumber NumberTotal UseNumber wUseNumber Memo"),
                      true, words("MoneyTotal"));
    single(tsSJGM, grdSJGM);

    QWidget *tsJFDH = page("tsJFDH", "积分兑换");
    // The main list of this tab; the goods of the current redemption are in the list registered
    // next.
    qryJFDH = addList("qryJFDH", grdJFDH, tsJFDH, words("HY_PointRedemption"),
                      QStringLiteral("SELECT a.vouCode, a.vouDate, a.CreateDateTime, a.JiFenTotal, a.shUser, a.shdate, a.Memo "
                                     "FROM HY_PointRedemption a WHERE a.CardCode = ? AND %1 ORDER BY a.vouCode DESC")
                          .arg(inRange("a.vouDate")),
                      words("vouCode vouDate CreateDateTime JiFenTotal shUser shdate Memo"), true, {});
    // Opened with the document number of the redemption's current row, so it takes one code and no
    // dates.
    qryJFDHDetail = addList("qryJFDHDetail", grdJFDHDetail, tsJFDH, words("HY_PointRedemptionDetail HY_Points"),
                            QStringLiteral("SELECT a.ItemCode, p.ItemName, a.JiFen, a.number, a.JiFenTotal FROM HY_PointRedemptionDetail a "
                                           "LEFT JOIN HY_Points p ON p.ItemCode = a.ItemCode WHERE a.vouCode = ? "
                                           "ORDER BY p.OrderID, a.ItemCode"),
                            words("ItemCode ItemName JiFen number JiFenTotal"), true, words("JiFen number JiFenTotal"));
    {
        auto *split = new QSplitter(Qt::Vertical, tsJFDH);
        split->addWidget(grdJFDH);
        split->addWidget(grdJFDHDetail);
        (new QVBoxLayout(tsJFDH))->addWidget(split);
    }

    QWidget *tsLeave = page("tsLeave", "请假销假");
    // The date range applies to lvDate, not to the first or last day of the leave.
    qryLeave = addList("qryLeave", grdLeave, tsLeave, words("HY_Cardleave"),
                       QStringLiteral("SELECT a.lvDate, a.lvBegDate, a.lvEndDate, a.CancelDate, a.shUser, a.shdate, a.CreateUser, "
                                      "a.CreateDateTime, a.Memo, c.SU_NM AS CreateUserName, s.SU_NM AS shUserName "
                                      "FROM HY_Cardleave a LEFT JOIN Sys_user c ON c.SU_ID = a.CreateUser "
                                      "LEFT JOIN Sys_user s ON s.SU_ID = a.shUser "
                                      "WHERE a.CardCode = ? AND %1 ORDER BY a.CreateDateTime DESC")
                           .arg(inRange("a.lvDate")),
                       words("lvDate lvBegDate lvEndDate CancelDate shUser shdate CreateUser CreateDateTime Memo"), true, {});
    single(tsLeave, grdLeave);

    // Connected after all tabs are in place, so that adding them does not run pgcChange on a
    // half-built dialog.
    connect(pgc, &QTabWidget::currentChanged, this, &THY_MemDetailDlg::pgcChange);
    connect(btnFind, &QPushButton::clicked, this, &THY_MemDetailDlg::btnFindClick);
    // The flag is set while btnFindClick reloads the main list; otherwise each row change reloads
    // the details.
    connect(qryCheckOrder, &DataSet::currentRowChanged, this, [this] {
        if (!m_detailsSuspended)
            qryCheckOrderAfterScroll();
    });
    connect(qryJFDH, &DataSet::currentRowChanged, this, [this] {
        if (!m_detailsSuspended)
            qryJFDHAfterScroll();
    });
}

// Defined here because List is complete only in this file, and deleting the held lists needs the
// whole type.
THY_MemDetailDlg::~THY_MemDetailDlg() = default;

// Registers a list and creates its data set and grid, without running the query. The grid is
// handed back through the reference, so the caller's member is set once the call returns and can
// then be placed in a layout.
DataSet *THY_MemDetailDlg::addList(const char *name, common::DataGrid *&grid, QWidget *page, QStringList tables, QString sql,
                                   QStringList columns, bool count, QStringList sums)
{
    auto l = std::make_unique<List>();
    l->ds = new DataSet(this);
    l->ds->setObjectName(QLatin1StringView(name));
    l->grid = grid = new common::DataGrid(page);
    // The first three letters are exchanged: qryCzXf gives grdCzXf.
    grid->setObjectName(QStringLiteral("grd") + QLatin1StringView(name).mid(3));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->tables = std::move(tables);
    l->sql = std::move(sql);
    l->columns = std::move(columns);
    l->count = count;
    l->sums = std::move(sums);
    // Declared before the query is opened, so the sums and the later switch to plain numbers find
    // fields of the money kind.
    for (const QString &s : l->sums)
        l->ds->addField(s, common::FieldKind::Money);
    (new common::FieldBinder(l->ds, this))->bind(grid);
    m_lists.push_back(std::move(l));
    return m_lists.back()->ds;
}

// Finds the entry by the data set's address and gives null for one that addList did not register.
// openList uses the result directly, so it must be given registered data sets only.
THY_MemDetailDlg::List *THY_MemDetailDlg::list(DataSet *ds) const
{
    for (const auto &l : m_lists)
        if (l->ds == ds)
            return l.get();
    return nullptr;
}

// Runs a list's query with the given values and, at its first success, sets up the columns,
// captions and sums. Both the tab lists and the detail lists go through here.
void THY_MemDetailDlg::openList(DataSet *ds, const QVariantList &params)
{
    List *l = list(ds);
    const db::Database &db = common::PubDM->AdoConn;
    try {
        // Closing comes first, so an early return or a failed query leaves an empty list and not
        // the rows of the previous search.
        ds->close();
        for (const QString &table : l->tables)
            if (db::tableColumns(db, table).isEmpty())
                return; // a table of a subsystem not built yet: the list stays empty
        ds->setQuery(db, l->sql, params);
        ds->open();
    } catch (const db::DbError &e) {
        // The list stays unshaped if this was its first opening, so the next success still sets up
        // its columns.
        qCWarning(lcMemDetail).noquote() << ds->objectName() << "failed:" << e.technical();
        ShowErrorBox(QStringLiteral("查询失败!"));
        return;
    }
    if (l->shaped)
        return;
    l->shaped = true;
    // Everything is hidden first and only the listed columns are shown again, so helper columns
    // such as the journal's bill_no stay out of the grid.
    for (int i = 0; i < ds->fieldCount(); ++i)
        ds->field(i).setVisible(false);
    for (const QString &c : l->columns) {
        common::Field &f = ds->field(c);
        f.setVisible(true);
        // By the column's own spelling: the bill lines' "price" is not the coaching's "Price".
        const auto caption = std::find_if(std::begin(kCaptions), std::end(kCaptions),
                                          [&c](const auto &entry) { return c == QLatin1StringView(entry.first); });
        // A column without an entry keeps the label it has.
        if (caption != std::end(kCaptions))
            f.setLabel(QString::fromUtf8(caption->second));
    }
    // The names cover all lists together, so each one is first looked for in this data set. Only
    // fields of the money kind are switched: AddTime, declared as money for its sum, then counts
    // as a plain number.
    for (const char *q : kQuantities)
        if (ds->hasField(QString::fromLatin1(q)) && ds->field(QString::fromLatin1(q)).kind() == common::FieldKind::Money)
            ds->field(QString::fromLatin1(q)).setMoney(false);
    if (ds->hasField(QStringLiteral("isGive")))
        ds->field(QStringLiteral("isGive")).setShowAsCheck(true);
    if (l->count)
        l->grid->addSummary(l->columns.first(), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    // The journal's balances are numbers to show; only its movements are summed.
    const QStringList summed = ds == qryCzXf ? words("AddMoney ZsMoney AddShipFree AddTime AddJiFen") : l->sums;
    for (const QString &s : summed)
        l->grid->addSummary(s, common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    // showKind could not reach the journal's columns before this first opening. It has to follow
    // the shaping above, which makes all listed columns visible and sets the general captions.
    if (ds == qryCzXf)
        showKind(qryMember->isActive() && qryMember->current().isValid()
                     ? qryMember->current().text(QStringLiteral("MemberType")).trimmed()
                     : QString());
}

void THY_MemDetailDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    const QDate today = QDate::currentDate();
    // The range starts as the current month up to today: on the 17th it runs from the 1st to the
    // 17th.
    edtStartDate->setDate(QDate(today.year(), today.month(), 1));
    edtEndDate->setDate(today);
    // The card has to be read first, since its member type is what showKind gets. Without a row
    // the type is empty and the layout stays unchanged.
    loadMember();
    showKind(qryMember->isActive() && qryMember->current().isValid()
                 ? qryMember->current().text(QStringLiteral("MemberType")).trimmed()
                 : QString());
}

void THY_MemDetailDlg::loadMember()
{
    const db::Database &db = common::PubDM->AdoConn;
    const QStringList columns = memberCardColumns();
    try {
        qryMember->close();
        qryMember->setQuery(db, QStringLiteral("SELECT %1 FROM HY_MemberView WHERE CardCode = ?").arg(columns.join(u", ")),
                            {CardCode.trimmed()});
        qryMember->open();
        // The panel is bound only once; showing the dialog again reuses the binding and just
        // reloads the data.
        if (!pnlCard->cards())
            pnlCard->bind(qryMember);
        pnlCard->loadLists();
    } catch (const db::DbError &e) {
        qCWarning(lcMemDetail).noquote() << "card not read:" << e.technical();
        ShowErrorBox(QStringLiteral("查询失败!"));
        return;
    }
    // A number that names no card gives no valid record, and the registration labels are then
    // blanked.
    const common::Record r = qryMember->current();
    lblCreateDateTime->setText(r.isValid() ? r.text(QStringLiteral("CreateDateTime")) : QString());
    lblCreateUser->setText(r.isValid() ? r.text(QStringLiteral("CreateUser")) : QString());
    qryMemberAfterScroll();
}

void THY_MemDetailDlg::qryMemberAfterScroll()
{
    // An unknown card goes on with an empty code, so the hobbies and pictures are still requested
    // from the panel, but no photo row is written.
    const bool found = qryMember->isActive() && qryMember->current().isValid();
    const QString card = found ? qryMember->current().text(QStringLiteral("CardCode")).trimmed() : QString();
    try {
        // Read-only: the holder's hobbies ticked and disabled.
        pnlCard->BuildHobbyTabs(card);
        // A card without a photo row gets an empty one at once; a number that names no card
        // gets none.
        if (!pnlCard->LoadMemberImages(card) && found)
            db::members::addMemberPhotoRow(common::PubDM->AdoConn, card);
    } catch (const db::DbError &e) {
        // Only logged, with no message box: the card's own data is already on display and remains
        // usable without hobbies or pictures.
        qCWarning(lcMemDetail).noquote() << "hobbies or pictures not read:" << e.technical();
    }
}

void THY_MemDetailDlg::showKind(const QString &memberType)
{
    // The header names the kind as its register does; another value leaves the layout as designed.
    if (!QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}.contains(memberType))
        return;
    // The caption comes from the same place as the register's, so both use one name for the kind.
    lblMemberType->setText(memberRegisterKind(memberType).caption);
    pnlCard->setMemberType(memberType);
    if (!qryCzXf->isActive())
        return; // the journal's columns follow when it is first opened
    // Type 1 shows neither fees nor counts, type 3 shows fees only, types 2 and 4 show both.
    const bool fees = memberType != u"1", counts = memberType == u"2" || memberType == u"4";
    for (const char *f : {"lShipFree", "AddShipFree", "ShipFreeTotal"})
        qryCzXf->field(QString::fromLatin1(f)).setVisible(fees);
    for (const char *f : {"lCardTime", "AddTime", "CardTime"})
        qryCzXf->field(QString::fromLatin1(f)).setVisible(counts);
    // Type 4 counts lessons, so the three count columns get other captions. This has to run after
    // the captions of openList, which would otherwise replace them.
    if (memberType == u"4") {
        qryCzXf->field(QStringLiteral("lCardTime")).setLabel(QStringLiteral("原卡中课时"));
        qryCzXf->field(QStringLiteral("AddTime")).setLabel(QStringLiteral("增加课时"));
        qryCzXf->field(QStringLiteral("CardTime")).setLabel(QStringLiteral("现卡中课时"));
    }
}

void THY_MemDetailDlg::pgcChange(int index)
{
    // Index 0 is the card's data, which needs neither dates nor a search. Every other tab is
    // searched anew each time it is chosen, with the dates then set.
    pnlDate->setVisible(index > 0);
    if (index > 0)
        btnFindClick();
}

void THY_MemDetailDlg::btnFindClick()
{
    const int index = pgc->currentIndex();
    // Indexed by tab, in the order the pages were added, with null for the card's data. A new tab
    // needs its entry at the same position.
    DataSet *const byTab[] = {nullptr, qryRcFree, qryCzXf, qryCheckOrder, qryCWG, qrySJGM, qryJFDH, qryLeave};
    // Also covers the index -1 that a tab widget without a current page reports.
    if (index <= 0 || index >= int(std::size(byTab)))
        return;
    DataSet *ds = byTab[index];
    // In the order of the placeholders: card, start date, end date.
    const QVariantList params{CardCode.trimmed(), edtStartDate->date(), edtEndDate->date()};
    const bool withDetails = ds == qryCheckOrder || ds == qryJFDH;
    // Loading the main list can change its current row, and each change would run the detail
    // queries. They are held back during the load and run once afterwards, also when the main list
    // came back empty, so that old details disappear.
    m_detailsSuspended = withDetails;
    openList(ds, params);
    // Reached after a failed query too, since openList handles database errors itself.
    m_detailsSuspended = false;
    if (ds == qryCheckOrder)
        qryCheckOrderAfterScroll();
    else if (ds == qryJFDH)
        qryJFDHAfterScroll();
}

// Reloads the three lists below the checkouts for the current row. Without a row they are opened
// for kNoBill, which keeps their columns but shows no lines.
void THY_MemDetailDlg::qryCheckOrderAfterScroll()
{
    const bool row = qryCheckOrder->isActive() && qryCheckOrder->current().isValid();
    const common::Record r = qryCheckOrder->current();
    // The two numbers are not interchangeable: order lines and deposits hang on the opening bill,
    // payments on the checkout.
    const QString bill = row ? r.text(QStringLiteral("opvouCode")).trimmed() : kNoBill;
    const QString checkout = row ? r.text(QStringLiteral("vouCode")).trimmed() : kNoBill;
    openList(qryOrderDetail, {bill});
    openList(qryCheckDetail, {checkout});
    openList(qryDeposit, {bill});
    // Many bills need no deposit grid, so it is shown only when there are rows, which leaves the
    // room to the other two lists.
    grdDeposit->setVisible(qryDeposit->isActive() && !qryDeposit->isEmpty());
}

// Reloads the goods for the current redemption. openList closes the detail list before anything
// else, so the goods of the previous row do not remain.
void THY_MemDetailDlg::qryJFDHAfterScroll()
{
    const bool row = qryJFDH->isActive() && qryJFDH->current().isValid();
    openList(qryJFDHDetail, {row ? qryJFDH->current().text(QStringLiteral("vouCode")).trimmed() : QString()});
}

} // namespace workstation

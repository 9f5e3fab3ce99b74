/*
 * Shows settled checkouts in a master grid and reloads the dependent sets whenever the current row
 * changes. The constructor builds the sets and grids, FormCreate binds them and adds the filters,
 * and FormShow runs the first query, so they must run in that order. RunQuery turns the filter
 * choices into one WHERE clause with positional parameters, reopens MainData with its signals
 * blocked, and then calls MainDataAfterScroll itself. The OK action, the refresh and a completed
 * reversal all end in RunQuery, so the list is read again from the database rather than patched in
 * place.
 */
#include "UntSY_TheCheckOutfrm.h"

#include "CheckoutDataSets.h"
#include "DeskQueryPanel.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/members/CardKinds.h"
#include "database/procedures/Procedures.h"
#include "workstation/shell/Application.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QSplitter>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSettled, "zur.billing.settled")

namespace workstation {

namespace {

// The set is parented to owner, so Qt deletes it with the form. It has no query yet;
// MainDataAfterScroll supplies one for the current checkout.
common::DataSet *detailSet(QObject *owner, const char *name, const char *report)
{
    auto *ds = new common::DataSet(owner);
    ds->setObjectName(QLatin1String(name));
    // Report names are Chinese, so they go through fromUtf8; QLatin1String would turn each byte
    // into a separate character. Object names are plain ASCII and don't need this.
    ds->setReportName(QString::fromUtf8(report));
    ds->setReadOnly(true);
    ds->setTag(1);
    return ds;
}

// Editing is off and a click selects the whole row, because these grids are only for browsing.
common::DataGrid *grid(QWidget *parent, const char *name)
{
    auto *g = new common::DataGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}


} // namespace

// Only creates objects. Filters, bindings and the scroll connection wait for FormCreate, which
// relies on the grids and sets made here.
TSY_TheCheckOutfrm::TSY_TheCheckOutfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_TheCheckOutfrm"));
    setWindowTitle(QStringLiteral("账单查询"));
    qryOrderDetail = detailSet(this, "qryOrderDetail", "下单明细");
    qryCheckDetail = detailSet(this, "qryCheckDetail", "结账方式");
    qryYaJin = detailSet(this, "qryYaJin", "押金明细");
    qryMember = detailSet(this, "qryMember", "会员信息");
    qryHYXF = detailSet(this, "qryHYXF", "会员消费明细");

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    // A widget created with a QSplitter as its parent becomes a pane in order of creation. That
    // puts cxgrdMain on top and the row of detail grids below, without any addWidget call on the
    // splitter.
    auto *split = new QSplitter(Qt::Vertical, pnlMain);
    cxgrdMain = grid(split, "cxgrdMain");
    auto *lower = new QWidget(split);
    auto *row = new QHBoxLayout(lower);
    row->setContentsMargins(0, 0, 0, 0);
    cxgrdDetail = grid(lower, "cxgrdDetail");
    cxgrdPayments = grid(lower, "cxgrdPayments");
    cxgrdDeposits = grid(lower, "cxgrdDeposits");
    // The stretch factors share the width 3:1:1, so 1000 pixels give roughly 600, 200 and 200.
    // When MainDataAfterScroll hides the deposits grid, the other two share it 3:1, roughly 750
    // and 250.
    row->addWidget(cxgrdDetail, 3);
    row->addWidget(cxgrdPayments, 1);
    row->addWidget(cxgrdDeposits, 1);
    layout->addWidget(split, 1);
}

void TSY_TheCheckOutfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setReportName(QStringLiteral("结账明细"));
    actFanShen->setText(QStringLiteral("反结账"));
    queryPanel = new DeskQueryPanel(*this);
    // These columns carry the table aliases h, o, s, g and c of the joins in RunQuery. Renaming an
    // alias there without changing it here makes the generated conditions invalid SQL.
    queryPanel->addBillFilters(QStringLiteral("日期"),
                               {QStringLiteral("h.CheckOutDateTime"), QStringLiteral("o.MemberType"), QStringLiteral("o.CardCode"),
                                QStringLiteral("o.MemberName"),
                                {QStringLiteral("h.CreateUser"), QStringLiteral("o.CardTypeCode"), QStringLiteral("s.ShouPaiTypeCode"),
                                 QStringLiteral("o.ShouPaiCode"), QStringLiteral("g.ChuWuGuiTypeCode"), QStringLiteral("o.ChuWuGuiCode"),
                                 QStringLiteral("c.ChangDiTypeCode"), QStringLiteral("o.ChangDiCode")}});
    // RunQuery uses the checked id as an index into its kinds array, so the order of these
    // captions and of that array must stay the same.
    grpvouType = queryPanel->addChoice("grpvouType", QStringLiteral("开单类型"),
                                       {QStringLiteral("全部"), QStringLiteral("手牌开单"), QStringLiteral("场地开单"), QStringLiteral("超市销售")},
                                       0, vouTypes);
    // RunQuery tests for id 1, the second caption, to apply the card filters to the payments
    // instead of the opening bill.
    grpHYKGLTJ = queryPanel->addChoice("grpHYKGLTJ", QStringLiteral("会员卡过滤条件"),
                                       {QStringLiteral("以会员卡开单为准"), QStringLiteral("以会员卡结账为准")}, 1, cardModes);
    // expandedTo takes the larger value for width and height separately: a hint of 500 x 420 gives
    // 640 x 420.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(QSize(640, 300)));

    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    (new common::FieldBinder(qryOrderDetail, this))->bind(cxgrdDetail);
    (new common::FieldBinder(qryCheckDetail, this))->bind(cxgrdPayments);
    (new common::FieldBinder(qryYaJin, this))->bind(cxgrdDeposits);
    cxgrdMain->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    // The same eleven names are declared as Money fields in RunQuery; a new amount column that
    // needs a total belongs in both lists.
    for (const char *money : {"ItemMoney", "ItemMoneyisGive", "ItemDiscountMoney", "HWFTotal", "TotalMoney",
                              "TotalMoneyTotalDiscountMoney", "LtGiveMoney", "YaJiMoney", "RealMoney", "SSMoney", "ZLMoney"})
        cxgrdMain->addSummary(QLatin1String(money), common::DataGrid::Summary::Sum, QStringLiteral("####.##"));
    // A row with a MergevouCode gets black from the first function and a pale blue from the
    // second, which marks merged bills. For other rows both return an invalid QColor, meaning no
    // colour is given.
    cxgrdMain->setRowColour(
        [](const common::Record &r) { return r.text(QStringLiteral("MergevouCode")).trimmed().isEmpty() ? QColor() : QColor(Qt::black); },
        [](const common::Record &r) {
            return r.text(QStringLiteral("MergevouCode")).trimmed().isEmpty() ? QColor() : QColor(244, 244, 255);
        });
    cxgrdDetail->addSummary(QStringLiteral("MoneyTotal"), common::DataGrid::Summary::Sum, QStringLiteral("####.##"));
    cxgrdPayments->addSummary(QStringLiteral("CheckoutMoney"), common::DataGrid::Summary::Sum, QStringLiteral("###.##"));
    cxgrdDeposits->addSummary(QStringLiteral("CheckoutMoney"), common::DataGrid::Summary::Sum, QStringLiteral("###.##"));
    connect(MainData, &common::DataSet::currentRowChanged, this, &TSY_TheCheckOutfrm::MainDataAfterScroll);
}

void TSY_TheCheckOutfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    // The form only queries and reverses checkouts, so the actions for editing records are hidden.
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actShenHe});
    queryPanel->today();
    RunReported([this] { RunQuery(); });
}

// Reads the filters as they stand and reloads everything. Database errors are not caught here, so
// callers wrap the call in RunReported.
void TSY_TheCheckOutfrm::RunQuery()
{
    const db::Database &db = common::PubDM->AdoConn;
    // Values are bound by position: params must grow in the order in which the question marks
    // appear in the SQL, here the payment conditions, then the bill conditions, then the bill
    // kind.
    db::Params params;
    // A null isCheckOut counts as 'n' and is left out. As this condition is always present, each
    // later one can simply start with "and".
    QString where = QStringLiteral(" WHERE COALESCE(h.isCheckOut, 'n') = 'y'");
    // The card filters: on the bill, or on a payment with a card (cardModes 1).
    const QHash<QString, QString> paidColumns{{QStringLiteral("cbxMemberType"), QStringLiteral("p.MemberType")},
                                              {QStringLiteral("edtCardType"), QStringLiteral("p.CardTypeCode")},
                                              {QStringLiteral("edtQueryCardCode"), QStringLiteral("p.CardCode")},
                                              {QStringLiteral("edtMemberName"), QStringLiteral("pm.MemberName")}};
    QHash<QString, QString> rest;
    // EXISTS tests the payments without joining them to the main query, so a checkout with two
    // matching card payments still appears once. The four card filters use the payment columns
    // here, and rest lists the same names for the bill conditions that follow.
    if (cardModes->checkedId() == 1) {
        where += QStringLiteral(" and EXISTS (SELECT 1 FROM SY_CheckDetail p LEFT JOIN HY_Member pm ON pm.CardCode = p.CardCode "
                                "WHERE p.vouCode = h.vouCode AND COALESCE(p.CardCode, '') <> ''")
            + queryPanel->conditions(db, params, paidColumns, true) + QStringLiteral(")");
        for (const QString &name : paidColumns.keys())
            rest.insert(name, QString());
    }
    where += queryPanel->conditions(db, params, rest, false);
    // Id 2, for example, binds "CD". Id 0 means all kinds and adds no condition, nor does -1,
    // which QButtonGroup returns when nothing is checked.
    static const char *const kinds[] = {"", "SP", "CD", "CS"};
    if (vouTypes->checkedId() > 0) {
        where += QStringLiteral(" and o.vouType = ?");
        params << QString::fromLatin1(kinds[vouTypes->checkedId()]);
    }

    // Keeps currentRowChanged from reloading the details while MainData is closed and rebuilt.
    // Should the query throw, the blocker's destructor still restores the signals.
    QSignalBlocker block(MainData);
    MainData->close();
    // The LEFT JOINs keep a checkout in the list even if its card, wristband, locker or venue has
    // no matching record. The arg call fills %1 before where is appended, so a percent sign in the
    // conditions is never taken for a placeholder.
    MainData->setQuery(
        db,
        QStringLiteral("SELECT h.vouDate, h.vouCode, h.opvouCode, o.MergevouCode, o.ShouPaiCode, o.CardCode AS opCardCode, h.ItemMoney, "
                       "h.ItemMoneyisGive, h.ItemDiscountMoney, h.HWFTotal, h.TotalMoney, h.TotalMoneyTotalDiscountMoney, h.LtGiveMoney, "
                       "h.YaJiMoney, h.RealMoney, h.SSMoney, h.ZLMoney, o.CheckTimes AS cs, h.BanCiCode, h.CheckOutUser, h.CheckOutDateTime, "
                       "h.Memo, m.MemberName, %1 AS MemberTypeName, t.CardTypeName, o.MemberType, o.CardTypeCode, o.SubShouPaiCode, "
                       "o.vouType, o.ChuWuGuiCode, g.ChuWuGuiName, o.ChangDiCode, c.ChangDiName, u.SU_NM AS CheckOutUserName, "
                       "h.CreateUser, h.MC_NM "
                       "FROM SY_CheckOrder h LEFT JOIN SY_OpenOrder o ON o.vouCode = h.opvouCode "
                       "LEFT JOIN HY_Member m ON m.CardCode = o.CardCode LEFT JOIN HY_CardType t ON t.CardTypeCode = o.CardTypeCode "
                       "LEFT JOIN Bas_ShouPai s ON s.ShouPaiCode = o.ShouPaiCode LEFT JOIN Bas_ChuWuGui g ON g.ChuWuGuiCode = o.ChuWuGuiCode "
                       "LEFT JOIN Bas_ChangDi c ON c.ChangDiCode = o.ChangDiCode LEFT JOIN Sys_user u ON u.SU_ID = h.CheckOutUser")
                .arg(db::members::memberKindName(QStringLiteral("o.MemberType")))
            + where + QStringLiteral(" ORDER BY h.vouCode DESC"),
        params);
    for (const char *money : {"ItemMoney", "ItemMoneyisGive", "ItemDiscountMoney", "HWFTotal", "TotalMoney", "TotalMoneyTotalDiscountMoney",
                              "LtGiveMoney", "YaJiMoney", "RealMoney", "SSMoney", "ZLMoney"})
        MainData->addField(QLatin1String(money), common::FieldKind::Money);
    MainData->addField(QStringLiteral("cs"), common::FieldKind::Integer);
    MainData->open();
    MainData->setReadOnly(true);
    MainData->setLabels({{"vouDate", "日期"}, {"vouCode", "结账单号"}, {"opvouCode", "开单单号"}, {"MergevouCode", "并单单号"},
                         {"ShouPaiCode", "手牌号"}, {"opCardCode", "会员卡号"}, {"ItemMoney", "项目金额"}, {"ItemMoneyisGive", "赠送金额"},
                         {"ItemDiscountMoney", "项目折扣"}, {"HWFTotal", "收服务费"}, {"TotalMoney", "总金额"},
                         {"TotalMoneyTotalDiscountMoney", "总额折扣"}, {"LtGiveMoney", "零头赠送"}, {"YaJiMoney", "押金金额"},
                         {"RealMoney", "应收金额"}, {"SSMoney", "实收金额"}, {"ZLMoney", "找零金额"}, {"cs", "结账次数"},
                         {"BanCiCode", "班次编码"}, {"CheckOutUser", "结账用户"}, {"CheckOutDateTime", "结账时间"}, {"Memo", "备注"},
                         {"MemberName", "会员姓名"}, {"MemberTypeName", "会员类型"}, {"CardTypeName", "会员卡类型"}});
    // Hidden fields remain readable in the record: actFanShenExecute takes vouType from here.
    for (const char *hidden : {"MemberName", "MemberTypeName", "CardTypeName", "MemberType", "CardTypeCode", "SubShouPaiCode", "vouType",
                               "ChuWuGuiCode", "ChuWuGuiName", "ChangDiCode", "ChangDiName", "CheckOutUserName", "CreateUser", "MC_NM"})
        MainData->field(QLatin1String(hidden)).setVisible(false);
    block.unblock();
    // Called by hand because the row change went unannounced while signals were blocked.
    MainDataAfterScroll();
    // Reached only if the query succeeded; after an exception the filter panel is not hidden.
    pnlGongYChaX->hide();
    AfterQuery(windowTitle());
}

// Without a current row, number and card stay empty and the sets are still reopened with them, so
// the details of the previous checkout don't linger.
void TSY_TheCheckOutfrm::MainDataAfterScroll()
{
    const db::Database &db = common::PubDM->AdoConn;
    const bool current = MainData->isActive() && MainData->current().isValid();
    const QString number = current ? MainData->current().text(QStringLiteral("vouCode")).trimmed() : QString();
    const QString card = current ? MainData->current().text(QStringLiteral("opCardCode")).trimmed() : QString();
    const bool group = current && !MainData->current().text(QStringLiteral("MergevouCode")).trimmed().isEmpty();
    // One RunReported covers all five sets, so an exception in one step skips the steps after it.
    RunReported([&] {
        frontdesk::openCheckoutLines(*qryOrderDetail, number);
        // Lines of a merged checkout can come from several bills, so the bill number is shown only
        // then.
        qryOrderDetail->field(QStringLiteral("vouCode")).setVisible(group);
        frontdesk::openCheckoutPayments(*qryCheckDetail, number);

        qryYaJin->close();
        // Finds deposits by ckvouCode, the checkout they were offset against, not by the opening
        // bill. A line whose payment type is unknown is kept, with an empty name.
        qryYaJin->setQuery(db,
                           QStringLiteral("SELECT t.CheckoutTypeName, d.CheckoutMoney, d.vouCode FROM SY_OrderDepositaDetail d "
                                          "JOIN SY_OrderDeposita h ON h.vouCode = d.vouCode "
                                          "LEFT JOIN Sys_CheckoutType t ON t.CheckoutTypeCode = d.CheckoutTypeCode "
                                          "WHERE h.ckvouCode = ? ORDER BY d.vouCode, d.ID"),
                           {number});
        qryYaJin->addField(QStringLiteral("CheckoutMoney"), common::FieldKind::Money);
        qryYaJin->open();
        qryYaJin->setLabels({{"CheckoutTypeName", "押金方式"}, {"CheckoutMoney", "押金金额"}});
        qryYaJin->field(QStringLiteral("vouCode")).setVisible(false);
        cxgrdDeposits->setVisible(!qryYaJin->isEmpty());

        qryMember->close();
        // The card number is bound twice, once for each question mark, since it may match either
        // the card code or the chip code.
        qryMember->setQuery(db, QStringLiteral("SELECT * FROM HY_MemberView WHERE CardCode = ? OR ChipCode = ?"), {card, card});
        qryMember->open();
        frontdesk::openCardConsumption(*qryHYXF, number);
    });
}

void TSY_TheCheckOutfrm::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunReported([this] { RunQuery(); });
}

void TSY_TheCheckOutfrm::dxBarBtnShuaXinClick()
{
    TBase_WorkFrm::dxBarBtnShuaXinClick();
    RunReported([this] { RunQuery(); });
}

// Each check returns before anything is changed: a current row, the right, the bill kind, then the
// user's consent. Only after these is the procedure called.
void TSY_TheCheckOutfrm::actFanShenExecute()
{
    TBase_WorkFrm::actFanShenExecute();
    if (!MainData->isActive() || !MainData->current().isValid())
        return;
    if (!HasRight(QStringLiteral("isTheCheckOut"))) {
        ShowInfoBox(QStringLiteral("没有此功能的操作权限"));
        return;
    }
    const common::Record row = MainData->current();
    if (row.text(QStringLiteral("vouType")).trimmed() == u"CS") {
        ShowInfoBox(QStringLiteral("超市销售不允许反结账!"));
        return;
    }
    const QString bill = row.text(QStringLiteral("opvouCode")).trimmed();
    if (!AskConfirm(QStringLiteral("此操作将删除开单单号[") + bill + QStringLiteral("]原来的结账信息,重置到未结账前的状态,是否确认反结账？")))
        return;
    // Runs before the argument list is built, so the call uses the machine and shift values as
    // they stand afterwards.
    InitBusinessDay();
    db::proc::ResultSet answer;
    if (!RunReported([&] {
            // The arguments are positional: checkout, opening bill, merge number (blank if not
            // merged), machine, shift, user.
            answer = db::proc::call(common::PubDM->AdoConn, QStringLiteral("pro_TheCheckOut"),
                                    {row.text(QStringLiteral("vouCode")).trimmed(), bill, row.text(QStringLiteral("MergevouCode")).trimmed(),
                                     MachineName, ShiftCode, common::PubDM->LoginUserId()});
        }))
        return;
    if (answer.isEmpty())
        return;
    // Whatever the procedure's text says, it is shown and the list is reloaded; an empty answer
    // ends without either.
    ShowInfoBox(db::value::text(answer.first()));
    RunReported([this] { RunQuery(); });
}

} // namespace workstation

/*
 * Shows redemption documents in an upper grid and the gift lines of the current document in a
 * lower one, both for reading only. The first show declares the field kinds, runs actOKExecute to
 * load the data and then sets labels, hidden columns and grid bindings, which need the opened
 * queries. actOKExecute builds the document query from the filter panel and reloads the lines
 * through MainDataAfterScroll, which also runs when the current document changes. actShenHeExecute
 * opens the redemption dialog and reloads the list once it is accepted. Editing and deleting pass
 * to the base class unless the document carries an audit user.
 */
#include "UntHY_JFDH.h"

#include "PointsListPanel.h"
#include "UntHY_MemJfDlg.h"
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcRedemptions, "zur.members.redemptions")

namespace workstation {

namespace pl = members::pointslist;

THY_JFDHfrm::THY_JFDHfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("HY_JFDHfrm"));
    setWindowTitle(QStringLiteral("积分兑换"));
    actShenHe->setText(QStringLiteral("兑换"));
    // Tag 1 is the mark that keeps the toolbar's hands off a dataset; both datasets of this window
    // carry it together with the read-only flag.
    MainData->setTag(1);
    MainData->setReadOnly(true);
    qryDetail = new common::DataSet(this);
    qryDetail->setObjectName(QStringLiteral("qryDetail"));
    qryDetail->setTag(1);
    qryDetail->setReadOnly(true);

    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdDetail = new common::DataGrid(pnlMain);
    cxgrdDetail->setObjectName(QStringLiteral("cxgrdDetail"));
    for (common::DataGrid *g : {cxgrdMain, cxgrdDetail}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    auto *splitter = new QSplitter(Qt::Vertical, pnlMain);
    splitter->addWidget(cxgrdMain);
    splitter->addWidget(cxgrdDetail);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    auto *form = new QFormLayout;
    pl::addDateRow(form, pnlGongYChaX, dtpDJRQ1, dtpDJRQ2, "dtpDJRQ1", "dtpDJRQ2", QStringLiteral("登记日期"), false);
    pl::addDateRow(form, pnlGongYChaX, dtpDHRQ1, dtpDHRQ2, "dtpDHRQ1", "dtpDHRQ2", QStringLiteral("兑换日期"), true);
    pl::addDateRow(form, pnlGongYChaX, dtpSHRQ1, dtpSHRQ2, "dtpSHRQ1", "dtpSHRQ2", QStringLiteral("审核日期"), false);
    edtDJYH = pl::addPickRow(form, pnlGongYChaX, "edtDJYH", QStringLiteral("登记用户"));
    edtSHYH = pl::addPickRow(form, pnlGongYChaX, "edtSHYH", QStringLiteral("审核用户"));
    edtCardCode = pl::addTextRow(form, pnlGongYChaX, "edtCardCode", QStringLiteral("会员卡号"));
    edtMemberName = pl::addTextRow(form, pnlGongYChaX, "edtMemberName", QStringLiteral("会员姓名"));
    // The cast relies on the filter panel having a QVBoxLayout. Index 0 puts the filter rows above
    // whatever the panel already holds.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, form);
    // The panel grows to fit the added rows and is not made smaller than it was.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));

    connect(edtDJYH.button, &QToolButton::clicked, this, &THY_JFDHfrm::edtDJYHButtonClick);
    connect(edtSHYH.button, &QToolButton::clicked, this, &THY_JFDHfrm::edtSHYHButtonClick);
    // m_scrollDetached mutes this handler while actOKExecute reopens the documents. Without it,
    // row changes during the load would each run the line query.
    connect(MainData, &common::DataSet::currentRowChanged, this, [this] {
        if (!m_scrollDetached)
            MainDataAfterScroll();
    });
}

void THY_JFDHfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    // Runs after the base class's own show, so these actions end up hidden whatever that does with
    // them.
    HideActions({actInset, actEdit, actDelete, actSave, actCancel, actFanShen});
}

void THY_JFDHfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    // Field kinds are declared before actOKExecute opens the queries; the labels and visibility
    // further down are set afterwards, on fields that then exist.
    MainData->addField(QStringLiteral("vouDate"), common::FieldKind::Date);
    MainData->addField(QStringLiteral("JiFenTotal"), common::FieldKind::Money);
    MainData->setReportName(QStringLiteral("积分兑换"));
    for (const char *points : {"JiFen", "JiFenTotal"})
        qryDetail->addField(QString::fromLatin1(points), common::FieldKind::Money);
    qryDetail->addField(QStringLiteral("number"), common::FieldKind::Integer);
    qryDetail->setReportName(QStringLiteral("积分兑换明细"));
    actOKExecute();
    // A failed query is reported inside actOKExecute and does not throw, so the active state is
    // what tells here whether there are fields to set up.
    if (!MainData->isActive() || !qryDetail->isActive())
        return;
    MainData->setLabels({{"vouCode", "兑换单号"}, {"vouDate", "日期"}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"},
                         {"MemberTypeName", "会员类型"}, {"CardTypeName", "卡类型"}, {"JiFenTotal", "积分"},
                         {"SU_NM", "登记用户"}, {"CreateDateTime", "登记时间"}, {"shUser", "审核用户"},
                         {"shdate", "审核时间"}, {"Memo", "备注"}});
    // The points were declared with the Money kind, but they are not an amount of money, so the
    // money flag is taken off again. The lines' two points fields get the same treatment below.
    MainData->field(QStringLiteral("JiFenTotal")).setMoney(false);
    // These columns are hidden, not dropped from the query: refuseAudited reads shUser from the
    // current row.
    for (const char *hidden : {"MemberType", "CardTypeCode", "CreateUser", "shUser", "shdate", "Memo"})
        MainData->field(QString::fromLatin1(hidden)).setVisible(false);
    qryDetail->setLabels({{"ItemCode", "礼品编码"}, {"ItemName", "礼品名称"}, {"JiFen", "礼品积分"}, {"number", "兑换数量"},
                          {"JiFenTotal", "兑换积分"}});
    for (const char *points : {"JiFen", "JiFenTotal"})
        qryDetail->field(QString::fromLatin1(points)).setMoney(false);
    for (const char *hidden : {"vouCode", "OrderID"})
        qryDetail->field(QString::fromLatin1(hidden)).setVisible(false);
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    cxgrdMain->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    (new common::FieldBinder(qryDetail, this))->bind(cxgrdDetail);
    cxgrdDetail->addSummary(QStringLiteral("ItemCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    for (const char *points : {"JiFen", "number", "JiFenTotal"})
        cxgrdDetail->addSummary(QString::fromLatin1(points), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.##"));
    for (common::DataGrid *g : {cxgrdMain, cxgrdDetail})
        g->sizeColumnsToContent();
}

// Rebuilds the document list from the filter panel. It serves the first show, the toolbar action
// and the reload after a redemption.
void THY_JFDHfrm::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    const db::Database &db = common::PubDM->AdoConn;
    pl::Filter filter(db);
    // The column names use the aliases of the query below (h for the document, m for the member),
    // so a change of alias there has to be made here too. A name filter also drops documents
    // without a member row, since their MemberName is NULL.
    filter.dates(dtpDJRQ1, dtpDJRQ2, QStringLiteral("h.CreateDateTime"))
        .dates(dtpDHRQ1, dtpDHRQ2, QStringLiteral("h.vouDate"))
        .dates(dtpSHRQ1, dtpSHRQ2, QStringLiteral("h.shdate"))
        .equals(edtDJYH.code, QStringLiteral("h.CreateUser"))
        .equals(edtSHYH.code, QStringLiteral("h.shUser"))
        .equals(edtCardCode, QStringLiteral("h.CardCode"))
        .beginsWith(edtMemberName, QStringLiteral("m.MemberName"));
    // The LEFT JOINs keep a document in the list when its member, card type or registering user is
    // no longer found. The condition text and its parameters come from the same filter, which
    // keeps placeholders and values in step.
    const QString sql =
        QStringLiteral("SELECT h.vouCode, h.vouDate, h.CardCode, m.MemberName,"
                       " CASE h.MemberType WHEN '1' THEN '储值会员' WHEN '2' THEN '计次会员' WHEN '3' THEN '时段会员'"
                       " WHEN '4' THEN '课时卡' ELSE '' END AS MemberTypeName,"
                       " t.CardTypeName, h.JiFenTotal, u.SU_NM, h.CreateDateTime, h.shUser, h.shdate, h.Memo,"
                       " h.MemberType, h.CardTypeCode, h.CreateUser"
                       " FROM HY_PointRedemption h"
                       " LEFT JOIN HY_Member m ON m.CardCode = h.CardCode"
                       " LEFT JOIN HY_CardType t ON t.CardTypeCode = h.CardTypeCode"
                       " LEFT JOIN Sys_user u ON u.SU_ID = h.CreateUser")
        + filter.where() + QStringLiteral(" ORDER BY h.vouCode DESC");
    // The lines follow once the documents are in.
    m_scrollDetached = true;
    try {
        MainData->setQuery(db, sql, filter.params());
        MainData->open();
    } catch (const db::DbError &e) {
        qCWarning(lcRedemptions).noquote() << "redemption list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("查询失败!"));
    }
    // Reached after a database error as well, so the row handler works again and the lines are
    // loaded once for whatever document is now current.
    m_scrollDetached = false;
    MainDataAfterScroll();
    for (common::DataGrid *g : {cxgrdMain, cxgrdDetail}) {
        // During the first show the grids are not bound yet when this runs, because FormFirstShow
        // binds them after this call; it then sizes the columns itself.
        if (g->dataSet())
            g->sizeColumnsToContent();
    }
}

void THY_JFDHfrm::MainDataAfterScroll()
{
    // Without a current document the number stays an empty string and the query still runs, so the
    // lines of the previous document do not stay on screen.
    const QString number =
        MainData->isActive() && MainData->current().isValid() ? MainData->current().text(QStringLiteral("vouCode")) : QString();
    try {
        qryDetail->setQuery(common::PubDM->AdoConn,
                            QStringLiteral("SELECT d.vouCode, d.ItemCode, p.ItemName, d.JiFen, d.number, d.JiFenTotal, p.OrderID"
                                           " FROM HY_PointRedemptionDetail d LEFT JOIN HY_Points p ON p.ItemCode = d.ItemCode"
                                           " WHERE d.vouCode = ? ORDER BY p.OrderID, d.ItemCode"),
                            {number});
        qryDetail->open();
    } catch (const db::DbError &e) {
        qCWarning(lcRedemptions).noquote() << "redemption lines failed:" << e.technical();
        ShowErrorBox(QStringLiteral("查询失败!"));
    }
}

void THY_JFDHfrm::actShenHeExecute()
{
    TBase_WorkFrm::actShenHeExecute();
    // The unique_ptr deletes the dialog when the method ends, although the dialog also has this
    // window as its owner.
    std::unique_ptr<THY_MemJfDlg> dialog(createForm<THY_MemJfDlg>(this));
    if (common::execModal(*dialog) == QDialog::Accepted)
        actOKExecute();
}

// A document counts as audited when shUser holds more than blanks: "   " is let through, "07"
// brings the warning and returns true. With no current row it returns false and leaves that case
// to the base class.
bool THY_JFDHfrm::refuseAudited(const QString &text)
{
    if (!MainData->isActive() || !MainData->current().isValid()
        || MainData->current().text(QStringLiteral("shUser")).trimmed().isEmpty())
        return false;
    ShowWarningBox(text);
    return true;
}

void THY_JFDHfrm::actEditExecute()
{
    if (!refuseAudited(QStringLiteral("已审核不能编辑")))
        TBase_WorkFrm::actEditExecute();
}

void THY_JFDHfrm::actDeleteExecute()
{
    if (!refuseAudited(QStringLiteral("已审核不能删除")))
        TBase_WorkFrm::actDeleteExecute();
}

void THY_JFDHfrm::edtDJYHButtonClick()
{
    // The box handed over is the one whose code actOKExecute compares with h.CreateUser; edtSHYH
    // below does the same for h.shUser.
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtDJYH); });
}

void THY_JFDHfrm::edtSHYHButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtSHYH); });
}

} // namespace workstation

/*
 * Lists the HY_Cardio rows whose bill_no is 'JF' in a read-only grid and narrows them with a set
 * of filter editors. The constructor builds the grid and editors, and their values are read again
 * each time actOKExecute composes the query. FormFirstShow declares field kinds, runs that query
 * once, and then labels, hides and binds the columns. Later queries only refill MainData. The
 * adjustment dialog opened by actShenHeExecute triggers the same query when it is accepted.
 */
#include "UntHY_JiFenZJ.h"

#include "PointsListPanel.h"
#include "UntHY_MemJiFenZJDlg.h"
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPointsMoves, "zur.members.pointsmoves")

namespace workstation {

namespace pl = members::pointslist;

THY_JiFenZJ::THY_JiFenZJ(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("HY_JiFenZJ"));
    setWindowTitle(QStringLiteral("积分增减"));
    actShenHe->setText(QStringLiteral("增减积分"));
    MainData->setTag(1);
    MainData->setReadOnly(true);
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgrdMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);

    auto *form = new QFormLayout;
    pl::addDateRow(form, pnlGongYChaX, dtpZJRQ1, dtpZJRQ2, "dtpZJRQ1", "dtpZJRQ2", QStringLiteral("增减日期"), true);
    edtDJYH = pl::addPickRow(form, pnlGongYChaX, "edtDJYH", QStringLiteral("登记用户"));
    edtCardType = pl::addPickRow(form, pnlGongYChaX, "edtCardType", QStringLiteral("卡类型"));
    edtCardCode = pl::addTextRow(form, pnlGongYChaX, "edtCardCode", QStringLiteral("会员卡号"));
    edtMemberName = pl::addTextRow(form, pnlGongYChaX, "edtMemberName", QStringLiteral("会员姓名"));
    // The cast is unchecked, so the base form must have given pnlGongYChaX a QVBoxLayout by now.
    // Index 0 puts the filter rows above whatever that layout already holds.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, form);
    // expandedTo takes the larger value per dimension, so the panel can grow but not shrink: a
    // hint of 300x220 against a size of 260x400 gives 300x400.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));
    connect(edtDJYH.button, &QToolButton::clicked, this, &THY_JiFenZJ::edtDJYHButtonClick);
    connect(edtCardType.button, &QToolButton::clicked, this, &THY_JiFenZJ::edtCardTypeButtonClick);
}

void THY_JiFenZJ::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actInset, actEdit, actDelete, actSave, actCancel, actFanShen});
}

void THY_JiFenZJ::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    MainData->addField(QStringLiteral("vouDate"), common::FieldKind::Date);
    for (const char *points : {"lCardJiFen", "AddJiFen", "CardJiFen"})
        MainData->addField(QString::fromLatin1(points), common::FieldKind::Money);
    MainData->setReportName(QStringLiteral("会员转账明细"));
    // actOKExecute catches database errors itself, so the only sign of failure here is that
    // MainData is not active. The column set-up below runs only after a successful open.
    actOKExecute();
    if (!MainData->isActive())
        return;
    MainData->setLabels({{"vouCode", "单号"}, {"vouDate", "日期"}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"},
                         {"CardTypeName", "会员卡类型"}, {"lCardJiFen", "原卡中积分"}, {"AddJiFen", "增减积分"},
                         {"CardJiFen", "现卡中积分"}, {"SU_NM", "登记用户"}, {"CreateDateTime", "登记时间"}, {"Memo", "备注"}});
    for (const char *points : {"lCardJiFen", "AddJiFen", "CardJiFen"})
        MainData->field(QString::fromLatin1(points)).setMoney(false);
    // The codes behind CardTypeName and SU_NM; the grid shows the names instead.
    for (const char *hidden : {"CardTypeCode", "CreateUser"})
        MainData->field(QString::fromLatin1(hidden)).setVisible(false);
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    cxgrdMain->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdMain->addSummary(QStringLiteral("AddJiFen"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.##"));
    cxgrdMain->sizeColumnsToContent();
}

void THY_JiFenZJ::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    const db::Database &db = common::PubDM->AdoConn;
    pl::Filter filter(db);
    // The conditions use the aliases c and m, so they must stay in step with the FROM clause
    // below. The 'JF' condition is added whatever the editors contain.
    filter.condition(QStringLiteral("c.bill_no = 'JF'"))
        .dates(dtpZJRQ1, dtpZJRQ2, QStringLiteral("c.vouDate"))
        .equals(edtDJYH.code, QStringLiteral("c.CreateUser"))
        .equals(edtCardType.code, QStringLiteral("c.CardTypeCode"))
        .equals(edtCardCode, QStringLiteral("c.CardCode"))
        .beginsWith(edtMemberName, QStringLiteral("m.MemberName"));
    // The left joins keep a movement whose member, card type or user row is gone, with the name
    // left null. A member name condition still drops such a row, since null matches no prefix.
    // Filter values travel separately through filter.params().
    const QString sql = QStringLiteral("SELECT c.vouCode, c.vouDate, c.CardCode, m.MemberName, t.CardTypeName, c.lCardJiFen,"
                                       " c.AddJiFen, c.CardJiFen, u.SU_NM, c.CreateDateTime, c.Memo, c.CardTypeCode, c.CreateUser"
                                       " FROM HY_Cardio c"
                                       " LEFT JOIN HY_Member m ON m.CardCode = c.CardCode"
                                       " LEFT JOIN HY_CardType t ON t.CardTypeCode = c.CardTypeCode"
                                       " LEFT JOIN Sys_user u ON u.SU_ID = c.CreateUser")
                        + filter.where() + QStringLiteral(" ORDER BY c.vouCode DESC");
    try {
        MainData->setQuery(db, sql, filter.params());
        MainData->open();
        // During the first load the grid is not bound yet, so sizing is skipped here and done at
        // the end of FormFirstShow.
        if (cxgrdMain->dataSet())
            cxgrdMain->sizeColumnsToContent();
    } catch (const db::DbError &e) {
        // The technical text goes to the log and the user gets a plain message. The error is not
        // rethrown, so callers have to look at MainData's state.
        qCWarning(lcPointsMoves).noquote() << "points movements failed:" << e.technical();
        ShowErrorBox(QStringLiteral("查询失败!"));
    }
}

void THY_JiFenZJ::actShenHeExecute()
{
    TBase_WorkFrm::actShenHeExecute();
    std::unique_ptr<THY_MemJiFenZJDlg> dialog(createForm<THY_MemJiFenZJDlg>(this));
    // Only an accepted dialog reloads the list, using the filters as they stand at that moment.
    if (common::execModal(*dialog) == QDialog::Accepted)
        actOKExecute();
}

void THY_JiFenZJ::edtDJYHButtonClick()
{
    // Picking a user does not query from here; the chosen code takes effect at the next
    // actOKExecute.
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtDJYH); });
}

void THY_JiFenZJ::edtCardTypeButtonClick()
{
    suppliers::runPickList([this] {
        // COALESCE makes a null isStop count as in use. Without it, null <> 'y' would not be true
        // and the card type would vanish from the list. The captions follow the column order, code
        // and then name.
        suppliers::pickInto(*this, edtCardType,
                            QStringLiteral("SELECT CardTypeCode, CardTypeName FROM HY_CardType WHERE COALESCE(isStop, 'n') <> 'y'"
                                           " ORDER BY OrderID, CardTypeCode"),
                            {QStringLiteral("卡类型编码"), QStringLiteral("卡类型名称")});
    });
}

} // namespace workstation

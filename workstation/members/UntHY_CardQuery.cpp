/*
 * Shows member cards on four tabs whose grids all share the one data set MainData. A tab change
 * sets MemberType and calls RunQuery, which joins the kind with the panel's condition, reopens the
 * data set and lets showColumns pick the columns for that kind. A double click or the detail
 * action then works on the current row of that shared set.
 */
#include "UntHY_CardQuery.h"

#include "MemberCondition.h"
#include "UntHY_MemDetailDlg.h"
#include "UntHY_MemberQuery.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCardQuery, "zur.members.cardquery")

namespace workstation {

namespace {

struct Column {
    const char *field, *label;
};

const Column kLeading[] = {{"CardCode", "会员卡号"},     {"CardStatusName", "卡状态"}, {"MemberName", "姓名"},
                           {"SexName", "性别"},           {"CardTypeName", "卡类型"},   {"CardYuE", "卡余额"},
                           {"CardJiFen", "卡积分"},       {"CZMoneyTotal", "充值总额"}, {"XFMoneyTotal", "消费总额"},
                           {"JiFenTotal", "累计积分"}};
const Column kTrailing[] = {{"CardEndDate", "卡有效期"}, {"Mobile", "移动号码"},      {"TrainerPname", "私人教练"},
                            {"ConsultantPame", "会籍顾问"}, {"IDNumber", "证件号码"}, {"Certificate_Nm", "证件类型"},
                            {"Birthday", "出生日期"},    {"XJAddress", "现居地址"}};
// Declared as money fields before the first query. The times and points among them lose the money
// format later, in showColumns.
const char *const kNumbers[] = {"CardYuE", "CardJiFen", "CZMoneyTotal", "XFMoneyTotal", "JiFenTotal",
                                "CardShipFree", "ShipFreeTotal", "CardTime", "CZTimeTotal", "XFTimeTotal"};

// The own columns of a kind, between the totals and the validity.
QList<Column> ownColumns(int tab)
{
    // The tab counts from 0, one less than MemberType. Tab 0 has no columns of its own and takes
    // the default. The fields of case 1 include those of cases 2 and 3, and RunQuery relies on
    // that.
    switch (tab) {
    case 1:
        return {{"CardShipFree", "本期会费"}, {"ShipFreeTotal", "累计会费"}, {"CardTime", "卡余次"},
                {"CZTimeTotal", "充值次数"}, {"XFTimeTotal", "消费次数"}};
    case 2:
        return {{"CardShipFree", "本期会费"}, {"ShipFreeTotal", "累计会费"}};
    case 3:
        return {{"CardShipFree", "本期会费"}, {"ShipFreeTotal", "累计会费"}, {"CardTime", "卡余时"},
                {"CZTimeTotal", "充值分钟"}, {"XFTimeTotal", "消费分钟"}};
    default:
        return {};
    }
}

QList<Column> tabColumns(int tab)
{
    QList<Column> out(std::begin(kLeading), std::end(kLeading));
    out += ownColumns(tab);
    out += QList<Column>(std::begin(kTrailing), std::end(kTrailing));
    return out;
}

} // namespace

THY_CardQuery::THY_CardQuery(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("HY_CardQuery"));
    setWindowTitle(QStringLiteral("会员查询"));
    actShenHe->setText(QStringLiteral("明细"));
    MainData->setReportName(QStringLiteral("会员资料"));
    for (const char *n : kNumbers)
        MainData->addField(QString::fromLatin1(n), common::FieldKind::Money);
    for (const char *d : {"CardEndDate", "Birthday"})
        MainData->addField(QString::fromLatin1(d), common::FieldKind::Date);

    pgc = new QTabWidget(pnlMain);
    pgc->setObjectName(QStringLiteral("pgc"));
    const char *const captions[] = {"储值卡", "计次卡", "时段卡", "课时卡"};
    for (int i = 0; i < 4; ++i) {
        auto *grid = new common::DataGrid;
        grid->setObjectName(QStringLiteral("DataGridDBTableView%1").arg(i + 1));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setEnterMovesToNextCell(true);
        DataGridDBTableView[i] = grid;
        pgc->addTab(grid, QString::fromUtf8(captions[i]));
        connect(grid, &QAbstractItemView::doubleClicked, this, &THY_CardQuery::actShenHeExecute);
    }
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgc);

    pnlQuery = new THY_MemberQueryPanel(this, members::queryConditionFields(), pnlGongYChaX);
    pnlQuery->rgCardStatus->button(2)->setText(QStringLiteral("禁用"));
    pnlQuery->attachTo(pnlGongYChaX);
    // With UniqueConnection Qt refuses a second identical connection, so one click cannot run the
    // slot twice through it.
    connect(pnlQuery->btn1, &QPushButton::clicked, this, &THY_CardQuery::btn1Click, Qt::UniqueConnection);
    connect(pgc, &QTabWidget::currentChanged, this, &THY_CardQuery::PgcChange);
}

void THY_CardQuery::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actFanShen});
    // Both only read: shown whatever the rights text says.
    actShenHe->setVisible(true);
    actQuery->setVisible(true);
    // The registration dates to today, unticked; the other dates keep what they hold.
    for (int end : {0, 1})
        if (QDateEdit *date = pnlQuery->date(QStringLiteral("CreateDateTime"), end))
            date->setDate(QDate::currentDate());
    // Without the blocker, going back from another tab would fire PgcChange and run the query a
    // second time. As that slot stays silent, MemberType is set by hand below.
    const QSignalBlocker quiet(pgc);
    pgc->setCurrentIndex(0);
    MemberType = QStringLiteral("1");
    RunQuery();
}

void THY_CardQuery::PgcChange(int index)
{
    // Qt reports index -1 when no tab is current. Otherwise the kind is the index plus one, so the
    // third tab, index 2, gives "3".
    if (index < 0)
        return;
    MemberType = QString::number(index + 1);
    RunQuery();
}

void THY_CardQuery::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunQuery();
}

void THY_CardQuery::RunQuery()
{
    const db::Database &db = common::PubDM->AdoConn;
    QStringList columns;
    // Asks for the columns of tab 1 whatever tab is active, since they cover the fields of all
    // four. A field added to another tab only would be missing from the result when showColumns
    // looks it up.
    for (const Column &c : tabColumns(1))
        columns << QString::fromLatin1(c.field);
    try {
        const members::Condition condition = pnlQuery->condition(db.dialect(), MemberType);
        // Once the old list is closed, a failing query leaves no rows behind, and actShenHeExecute
        // then returns at its isActive test.
        MainData->close();
        MainData->setQuery(db, members::memberListSql(columns, condition), condition.params);
        MainData->open();
    } catch (const db::DbError &e) {
        qCWarning(lcCardQuery).noquote() << "card list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("查询失败!"));
        return;
    }
    showColumns();
}

void THY_CardQuery::showColumns()
{
    const int tab = MemberType.toInt() - 1;
    // Hides everything first, so that columns of the tab left behind do not linger. Labels are set
    // anew as well, because they depend on the kind: CardTime reads "卡余次" on tab 1 and "卡余时" on
    // tab 3.
    for (int i = 0; i < MainData->fieldCount(); ++i)
        MainData->field(i).setVisible(false);
    for (const Column &c : tabColumns(tab))
        MainData->field(QString::fromLatin1(c.field)).setVisible(true).setLabel(QString::fromUtf8(c.label));
    // The binding below is done once, after the first query that succeeds. Repeating it would add
    // the summaries to each grid again.
    if (m_bound)
        return;
    m_bound = true;
    for (const char *points : {"CardJiFen", "JiFenTotal", "CardTime", "CZTimeTotal", "XFTimeTotal"})
        MainData->field(QString::fromLatin1(points)).setMoney(false);
    auto *binder = new common::FieldBinder(MainData, this);
    for (int t = 0; t < 4; ++t) {
        common::DataGrid *grid = DataGridDBTableView[t];
        binder->bind(grid);
        grid->addSummary(QStringLiteral("CardCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        for (const Column &c : tabColumns(t))
            if (MainData->field(QString::fromLatin1(c.field)).kind() == common::FieldKind::Money)
                grid->addSummary(QString::fromLatin1(c.field), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    }
}

void THY_CardQuery::actShenHeExecute()
{
    TBasePage_frm::actShenHeExecute();
    if (!MainData->isActive() || MainData->isEmpty() || !MainData->current().isValid())
        return;
    std::unique_ptr<THY_MemDetailDlg> dialog(createForm<THY_MemDetailDlg>());
    // Changing the parent resets a widget's window flags unless they are passed along; Qt::Dialog
    // keeps it a window of its own. The unique_ptr still deletes the dialog when this method ends,
    // which also takes it off the form's list of children.
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    dialog->CardCode = MainData->current().text(QStringLiteral("CardCode")).trimmed();
    common::execModal(*dialog);
}

void THY_CardQuery::btn1Click()
{
    pnlQuery->btn1Click();
}

} // namespace workstation

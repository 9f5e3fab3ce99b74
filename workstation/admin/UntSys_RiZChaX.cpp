/*
 * Searches the operation log and shows the matching entries in a grid. Each search runs through
 * Search: once when the window is first shown, with both dates set to today, and again on each OK.
 * Search collects SQL conditions and their values side by side, reopens MainData with the new
 * query and hides the query panel. The pick buttons only fill a box of that panel and start no
 * search.
 */
#include "UntSys_RiZChaX.h"

#include "UntSys_SettingsForms.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/TextSearch.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace workstation {

namespace {

// A text box with its pick button, as one row of the query panel.
QWidget *pickRow(QWidget *parent, QLineEdit *&edit, QToolButton *&button, const char *editName, const char *buttonName)
{
    // Created without a parent: withPickButton moves it into the row widget, which then owns it.
    edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(editName));
    return withPickButton(parent, edit, button, buttonName);
}

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

TSys_RiZChaXfrm::TSys_RiZChaXfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setWindowTitle(QStringLiteral("操作日志"));

    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户ID"), pickRow(pnlGongYChaX, edtSU_ID, btnSU_ID, "edtSU_ID", "btnSU_ID"));
    form->addRow(QStringLiteral("用户名称"), pickRow(pnlGongYChaX, edtSU_NM, btnSU_NM, "edtSU_NM", "btnSU_NM"));
    form->addRow(QStringLiteral("菜单名称"), pickRow(pnlGongYChaX, edtMN_Name, btnMN_Name, "edtMN_Name", "btnMN_Name"));
    cbxDO_TH = new QComboBox(pnlGongYChaX);
    cbxDO_TH->setObjectName(QStringLiteral("cbxDO_TH"));
    // The position of an entry is the code that Search looks for, from 1 for 登录 to 6 for 功能, and
    // position 0 sets no condition. Reordering or inserting entries would make the search ask for
    // the wrong action.
    cbxDO_TH->addItems({QStringLiteral("全部"), QStringLiteral("登录"), QStringLiteral("登出"), QStringLiteral("新增"),
                        QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("功能")});
    form->addRow(QStringLiteral("操作状态"), cbxDO_TH);
    dtpBeginDate = datePicker(pnlGongYChaX, "dtpBeginDate");
    dtpEndDate = datePicker(pnlGongYChaX, "dtpEndDate");
    form->addRow(QStringLiteral("操作日期"), dtpBeginDate);
    form->addRow(QStringLiteral("至"), dtpEndDate);
    // Relies on the base class giving the panel a QVBoxLayout. Index 0 puts the query rows above
    // whatever the panel already holds.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, form);
    // Takes the larger value for width and height separately, so the panel grows for the new rows
    // but never shrinks: a hint of 300 by 260 on a panel of 320 by 200 gives 320 by 260.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));

    // The button members are filled by the pickRow calls above, so the connections have to follow
    // them.
    connect(btnSU_ID, &QToolButton::clicked, this, &TSys_RiZChaXfrm::btnSU_IDClick);
    connect(btnSU_NM, &QToolButton::clicked, this, &TSys_RiZChaXfrm::btnSU_NMClick);
    connect(btnMN_Name, &QToolButton::clicked, this, &TSys_RiZChaXfrm::btnMN_NameClick);

    // SQLite keeps the timestamp as text: the field is declared a date-time.
    MainData->addField(QStringLiteral("DoDate"), common::FieldKind::DateTime);
    MainData->setReportName(QStringLiteral("系统操作日志"));
}

void TSys_RiZChaXfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actShenHe, actFanShen});
}

void TSys_RiZChaXfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    // The dates must be set before Search reads them; the first result then covers the current day
    // alone.
    const QDate today = common::clock::today();
    dtpBeginDate->setDate(today);
    dtpEndDate->setDate(today);
    Search();
}

void TSys_RiZChaXfrm::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    Search();
}

void TSys_RiZChaXfrm::Search()
{
    // The dates form a half-open range on the timestamp: from the first day's midnight to
    // the midnight after the last day.
    QStringList where{QStringLiteral("l.DoDate >= ?"), QStringLiteral("l.DoDate < ?")};
    // These values answer the two placeholders above, in order. From the 1st to the 3rd means from
    // the 1st at 00:00 to before the 4th at 00:00, so an entry at 23:59:59 on the 3rd is found.
    db::Params params{QDateTime(dtpBeginDate->date(), QTime(0, 0)), QDateTime(dtpEndDate->date().addDays(1), QTime(0, 0))};
    // Adds a condition together with its value, which keeps the placeholders and the parameters in
    // the same order; an empty box adds neither.
    const auto beginning = [&](const QString &column, const QLineEdit *box) {
        const QString text = box->text().trimmed();
        if (text.isEmpty())
            return;
        where << db::search::condition(column);
        params << db::search::pattern(text, db::search::Match::BeginsWith);
    };
    beginning(QStringLiteral("l.SU_ID"), edtSU_ID);
    // An entry whose user is no longer in Sys_user has no name here, so typing a name leaves it
    // out.
    beginning(QStringLiteral("u.SU_NM"), edtSU_NM);
    beginning(QStringLiteral("l.MA_NM"), edtMN_Name);
    if (cbxDO_TH->currentIndex() > 0) {
        where << QStringLiteral("l.DO_TH = ?");
        // Passed as text, as the query below also compares DO_TH with text: choosing 修改 at
        // position 4 looks for '4'.
        params << QString::number(cbxDO_TH->currentIndex());
    }
    MainData->close();
    // The left join keeps entries whose user no longer exists, with an empty name. Entries with
    // the same time are ordered by LogID, so their order is stable between searches.
    MainData->setQuery(common::PubDM->AdoConn,
                       QStringLiteral("SELECT l.SU_ID, u.SU_NM, l.MA_NM AS Ma_nm, "
                                      "CASE l.DO_TH WHEN '1' THEN '登录' WHEN '2' THEN '退出' WHEN '3' THEN '新增' "
                                      "WHEN '4' THEN '修改' WHEN '5' THEN '删除' WHEN '6' THEN '功能' ELSE '其它' END AS DO_TH, "
                                      "l.DoDate, l.Memo "
                                      "FROM SYS_LOG l LEFT JOIN Sys_user u ON u.SU_ID = l.SU_ID "
                                      "WHERE %1 ORDER BY l.DoDate, l.LogID")
                           .arg(where.join(QStringLiteral(" AND "))),
                       params);
    MainData->open();
    MainData->setLabels({
        {"SU_ID", "用户ID"}, {"SU_NM", "用户名"}, {"Ma_nm", "模块名称"},
        {"DO_TH", "操作状态"}, {"DoDate", "操作时间"}, {"Memo", "操作描述"},
    });
    // Only the first search binds the grid; without this test each further search would bind it
    // again and add another count.
    if (!cxgrdMain->dataSet()) {
        (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
        cxgrdMain->addSummary(QStringLiteral("SU_ID"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    }
    cxgrdMain->sizeColumnsToContent();
    pnlGongYChaX->hide();
}

// The picked ID is searched as a beginning like a typed one, so 12 also finds 120.
void TSys_RiZChaXfrm::btnSU_IDClick()
{
    if (SelectFromSQL(QStringLiteral("SELECT SU_ID, SU_NM FROM Sys_user ORDER BY SU_ID"),
                      {QStringLiteral("用户ID"), QStringLiteral("用户名称")}, {0, 1}))
        edtSU_ID->setText(SelectResult.value(0).toString());
}

void TSys_RiZChaXfrm::btnSU_NMClick()
{
    if (SelectFromSQL(QStringLiteral("SELECT SU_ID, SU_NM FROM Sys_user ORDER BY SU_ID"),
                      {QStringLiteral("用户ID"), QStringLiteral("用户名称")}, {0, 1}))
        edtSU_NM->setText(SelectResult.value(1).toString());
}

// Takes the name and not the ID, because Search compares this box with l.MA_NM.
void TSys_RiZChaXfrm::btnMN_NameClick()
{
    if (SelectFromSQL(QStringLiteral("SELECT MN_ID, MN_Name FROM Sys_Menu ORDER BY MN_ID"),
                      {QStringLiteral("菜单ID"), QStringLiteral("菜单名称")}, {0, 1}))
        edtMN_Name->setText(SelectResult.value(1).toString());
}

} // namespace workstation

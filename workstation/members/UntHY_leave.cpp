/*
 * Keeps the list of card leaves and the panel in which one is entered or changed. RunQuery turns
 * the query panel's terms into one joined SELECT that fills MainData, to which both the grid and
 * the editor are bound. FormFirstShow sets the filter dates, runs the first query and binds the
 * controls only if that opened the data set. A row being saved goes through MainDataBeforePost,
 * which checks it and completes it from the member's record. Audit, its reversal and the early end
 * of a leave do not edit the row here: they call a stored procedure through runLeaveOperation,
 * which then reloads the list and returns to the same row.
 */
#include "UntHY_leave.h"

#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/procedures/Procedures.h"
#include "workstation/shell/BaseStampedDoc.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/MasterData.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcLeave, "zur.members.leave")

namespace workstation {

namespace {

const QString kTable = QStringLiteral("HY_Cardleave");
// The leave day and the card code together are the key: the update table, the duplicate check and
// the return to a row after a reload all rely on this pair.
const QString klvDate = QStringLiteral("lvDate");
const QString kCardCode = QStringLiteral("CardCode");
const QString kshUser = QStringLiteral("shUser");

// The grid's columns first, in their order, then what the editor and the filters use.
const char *const kListColumns =
    "SELECT l.lvDate, l.CardCode, m.MemberName, t.CardTypeName, l.lvBegDate, l.lvEndDate, l.CancelDate, l.shUser, l.shdate,"
    " l.CreateUser, l.CreateDateTime, l.Memo, u.SU_NM, s.SU_NM AS sh_Nm, l.MemberType"
    " FROM HY_Cardleave l"
    " LEFT JOIN HY_Member m ON m.CardCode = l.CardCode"
    " LEFT JOIN HY_CardType t ON t.CardTypeCode = m.CardTypeCode"
    " LEFT JOIN Sys_user u ON u.SU_ID = l.CreateUser"
    " LEFT JOIN Sys_user s ON s.SU_ID = l.shUser";

QDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(QLatin1StringView(name));
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    return e;
}

} // namespace

THY_leavefrm::THY_leavefrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("HY_leavefrm"));
    setWindowTitle(QStringLiteral("会员请假"));

    dxBarBtnXiaoJia = new QAction(QStringLiteral("销假"), this);
    dxBarBtnXiaoJia->setObjectName(QStringLiteral("dxBarBtnXiaoJia"));
    barTools->insertAction(actDesign, dxBarBtnXiaoJia);
    connect(dxBarBtnXiaoJia, &QAction::triggered, this, &THY_leavefrm::dxBarBtnXiaoJiaClick);

    DataGrid = new common::DataGrid(pnlMain);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid only shows rows; values are typed in the G3 panel, which is bound to the same data
    // set.
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Audited leaves in red on the tooltip colour, ended ones on green.
    DataGrid->setRowColour(
        [](const common::Record &r) { return r.text(kshUser).trimmed().isEmpty() ? QColor() : QColor(255, 0, 0); },
        [](const common::Record &r) {
            // The audit is tested first, so a row with a CancelDate but no audit user gets no
            // colour of its own. With an audit user, an empty CancelDate gives the tooltip colour
            // and a filled one the green.
            if (r.text(kshUser).trimmed().isEmpty())
                return QColor();
            return r.text(QStringLiteral("CancelDate")).isEmpty() ? QToolTip::palette().color(QPalette::ToolTipBase)
                                                                  : QColor(192, 220, 192);
        });

    // The editor.
    G3 = new QFrame(pnlMain);
    G3->setObjectName(QStringLiteral("G3"));
    G3->setFrameShape(QFrame::StyledPanel);
    lblTitle = new QLabel(QStringLiteral("会员请假"), G3);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblTitle->setFont(big);
    const auto label = [this](const char *name) {
        auto *l = new QLabel(G3);
        l->setObjectName(QLatin1StringView(name));
        return l;
    };
    lblCreateDateTime = label("lblCreateDateTime");
    lblCreateUser = label("lblCreateUser");
    lblshUser = label("lblshUser");
    lblshdate = label("lblshdate");
    GImg = label("GImg");
    GImg->setPixmap(stamping::sealPicture());
    GImg->hide();
    btnBack = new QPushButton(QStringLiteral("返回"), G3);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setAutoDefault(false);
    auto *stamps = new QGridLayout;
    // Adds one caption and value pair to the stamp grid. For the audit rows the reddened palette
    // goes to both labels, so the caption matches its value.
    const auto stampRow = [&](int row, const char *caption, QLabel *value, bool red) {
        auto *l = new QLabel(QString::fromUtf8(caption), G3);
        if (red) {
            QPalette p = value->palette();
            p.setColor(QPalette::WindowText, Qt::red);
            value->setPalette(p);
            l->setPalette(p);
        }
        stamps->addWidget(l, row, 0);
        stamps->addWidget(value, row, 1);
    };
    stampRow(0, "登记时间:", lblCreateDateTime, false);
    stampRow(1, "登记用户:", lblCreateUser, false);
    stampRow(2, "审核用户:", lblshUser, true);
    stampRow(3, "审核时间:", lblshdate, true);
    auto *top = new QHBoxLayout;
    top->addWidget(lblTitle);
    top->addStretch();
    top->addWidget(GImg);
    top->addLayout(stamps);
    top->addWidget(btnBack, 0, Qt::AlignTop);

    edtlvDate = dateEdit(G3, "edtlvDate");
    btnlvDateClear = new QPushButton(QStringLiteral("清空"), G3);
    btnlvDateClear->setObjectName(QStringLiteral("btnlvDateClear"));
    btnlvDateToday = new QPushButton(QStringLiteral("今天"), G3);
    btnlvDateToday->setObjectName(QStringLiteral("btnlvDateToday"));
    for (QPushButton *b : {btnlvDateClear, btnlvDateToday})
        b->setAutoDefault(false);
    edtCardCode = new QLineEdit(G3);
    edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    btnCardCode = new QToolButton(G3);
    btnCardCode->setObjectName(QStringLiteral("btnCardCode"));
    btnCardCode->setText(QStringLiteral("..."));
    edtMemberName = new QLineEdit(G3);
    edtMemberName->setObjectName(QStringLiteral("edtMemberName"));
    edtMemberName->setReadOnly(true);
    edtMemberName->setFocusPolicy(Qt::NoFocus);
    edtlvBegDate = dateEdit(G3, "edtlvBegDate");
    edtlvEndDate = dateEdit(G3, "edtlvEndDate");
    edtMemo = new QLineEdit(G3);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    auto *fields = new QGridLayout;
    const auto row = [](std::initializer_list<QWidget *> widgets) {
        auto *h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : widgets)
            h->addWidget(w);
        return h;
    };
    fields->addWidget(new QLabel(QStringLiteral("请假日期*"), G3), 0, 0);
    fields->addLayout(row({edtlvDate, btnlvDateClear, btnlvDateToday}), 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("会员卡号*"), G3), 0, 2);
    fields->addLayout(row({edtCardCode, btnCardCode}), 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("会员姓名"), G3), 0, 4);
    fields->addWidget(edtMemberName, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("开始日期*"), G3), 1, 0);
    fields->addWidget(edtlvBegDate, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("结束日期*"), G3), 1, 2);
    fields->addWidget(edtlvEndDate, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("备注"), G3), 2, 0);
    fields->addWidget(edtMemo, 2, 1, 1, 5);
    auto *g3Layout = new QVBoxLayout(G3);
    g3Layout->addLayout(top);
    g3Layout->addLayout(fields);
    G3->hide();

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(G3);
    layout->addWidget(DataGrid, 1);

    // The query panel.
    auto *form = new QFormLayout;
    // Takes the member pointers by reference, so one call creates both boxes, stores them in the
    // form's fields and puts them on one row of the panel.
    const auto range = [&](common::DatePicker *&from, common::DatePicker *&to, const char *fromName, const char *toName,
                           const char *caption) {
        from = suppliers::makeDateBox(pnlGongYChaX, fromName);
        to = suppliers::makeDateBox(pnlGongYChaX, toName);
        auto *h = new QHBoxLayout;
        h->addWidget(from);
        h->addWidget(new QLabel(QStringLiteral("至"), pnlGongYChaX));
        h->addWidget(to);
        form->addRow(QString::fromUtf8(caption), h);
    };
    range(dtpDJRQ1, dtpDJRQ2, "dtpDJRQ1", "dtpDJRQ2", "登记日期");
    range(dtpQJRQ1, dtpQJRQ2, "dtpQJRQ1", "dtpQJRQ2", "请假日期");
    range(dtpXJRQ1, dtpXJRQ2, "dtpXJRQ1", "dtpXJRQ2", "销假日期");
    range(dtpSHRQ1, dtpSHRQ2, "dtpSHRQ1", "dtpSHRQ2", "审核日期");
    dtpQJQJ = suppliers::makeDateBox(pnlGongYChaX, "dtpQJQJ");
    // Starts ticked, so until the user unticks it the list holds only leaves whose period includes
    // the chosen day.
    dtpQJQJ->setChecked(true);
    form->addRow(QStringLiteral("请假区间"), dtpQJQJ);
    rgMemberType = new QButtonGroup(this);
    rgMemberType->setObjectName(QStringLiteral("rgMemberType"));
    auto *kinds = new QHBoxLayout;
    // The button ids double as the stored card kinds: RunQuery compares MemberType with the
    // checked id as text. The third caption gets id 2 and so filters on '2', while id 0 means no
    // filter. Changing the order of the captions would change what each one selects.
    int id = 0;
    for (const char *caption : {"全部", "储值卡", "计次卡", "时段卡"}) {
        auto *b = new QRadioButton(QString::fromUtf8(caption), pnlGongYChaX);
        b->setObjectName(QStringLiteral("rbMemberType%1").arg(id));
        rgMemberType->addButton(b, id++);
        kinds->addWidget(b);
    }
    rgMemberType->button(0)->setChecked(true);
    form->addRow(QStringLiteral("会员类型"), kinds);
    edtDJYH = suppliers::makePickBox(pnlGongYChaX, "edtDJYH");
    form->addRow(QStringLiteral("登记用户"), edtDJYH.row);
    edtSHYH = suppliers::makePickBox(pnlGongYChaX, "edtSHYH");
    form->addRow(QStringLiteral("审核用户"), edtSHYH.row);
    edtHYKH = suppliers::makePickBox(pnlGongYChaX, "edtHYKH");
    form->addRow(QStringLiteral("会员卡号"), edtHYKH.row);
    // The cast relies on the base form having given this panel a QVBoxLayout. Index 0 puts the
    // terms above whatever the panel already holds.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, form);
    // Grows the panel where the new rows need it and never shrinks it: a hint of 300 x 400 against
    // a size of 350 x 200 gives 350 x 400.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));

    connect(btnBack, &QPushButton::clicked, this, &THY_leavefrm::btnBackClick);
    connect(btnCardCode, &QToolButton::clicked, this, &THY_leavefrm::edtCardCodeButtonClick);
    connect(edtDJYH.button, &QToolButton::clicked, this, &THY_leavefrm::edtDJYHButtonClick);
    connect(edtSHYH.button, &QToolButton::clicked, this, &THY_leavefrm::edtSHYHButtonClick);
    connect(edtHYKH.button, &QToolButton::clicked, this, &THY_leavefrm::edtHYKHButtonClick);
    // Writes to the data set and not to the box, so the value goes the same way as a typed one.
    // Outside an edit the click does nothing. A date left empty here is turned down later by
    // MainDataBeforePost.
    connect(btnlvDateClear, &QPushButton::clicked, this, [this] {
        if (MainData->isEditing())
            MainData->setValue(klvDate, QVariant());
    });
    connect(btnlvDateToday, &QPushButton::clicked, this, [this] {
        if (MainData->isEditing())
            MainData->setValue(klvDate, common::clock::today().startOfDay());
    });
    connect(DataGrid, &QAbstractItemView::doubleClicked, this, &THY_leavefrm::DataGridDBTableView2DblClick);

    MainData->setOnNewRow([this](common::DataSet &ds) { MainDataAfterInsert(ds); });
    MainData->setBeforePost([this](common::DataSet &ds) { return MainDataBeforePost(ds); });
    // Only the Edit state is of interest here; a new row has its own hook, MainDataAfterInsert,
    // which opens the panel as well.
    connect(MainData, &common::DataSet::stateChanged, this, [this](common::DataSet::State state) {
        if (state == common::DataSet::State::Edit)
            MainDataAfterEdit();
    });
    // The stamps and the seal are not bound to fields, so they are redrawn both when data changes
    // and when another row becomes current.
    connect(MainData, &common::DataSet::dataChanged, this, &THY_leavefrm::MainDataAfterScroll);
    connect(MainData, &common::DataSet::currentRowChanged, this, &THY_leavefrm::MainDataAfterScroll);
}

void THY_leavefrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    actQuery->setVisible(true); // whatever the rights say
    HideActions({actDesign, actExport, actPrint, actOrder});
}

void THY_leavefrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    const QDate today = common::clock::today();
    // The dates have to be in place before actOKExecute below, because the query reads them from
    // these boxes.
    for (common::DatePicker *d : {dtpDJRQ1, dtpDJRQ2, dtpQJRQ1, dtpQJRQ2, dtpXJRQ1, dtpXJRQ2, dtpSHRQ1, dtpSHRQ2, dtpQJQJ})
        d->setDate(today);
    G3->hide();
    for (const char *f : {"lvDate", "lvBegDate", "lvEndDate", "CancelDate", "shdate", "CreateDateTime"})
        MainData->addField(QString::fromLatin1(f), common::FieldKind::DateTime);
    MainData->setReportName(QStringLiteral("会员请假"));
    actOKExecute();
    // If the first query failed there are no fields to label, hide or bind, and the user has
    // already seen the error.
    if (!MainData->isActive())
        return;
    MainData->setLabels({{"lvDate", "请假日期"}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"}, {"CardTypeName", "卡类型"},
                         {"lvBegDate", "开始日期"}, {"lvEndDate", "结束日期"}, {"CancelDate", "销假时间"}, {"shUser", "审核用户"},
                         {"shdate", "审核时间"}, {"CreateUser", "登记用户"}, {"CreateDateTime", "登记时间"}, {"Memo", "备注"},
                         {"SU_NM", "登记用户名称"}, {"sh_Nm", "审核用户名称"}});
    for (const char *f : {"SU_NM", "sh_Nm", "MemberType"})
        MainData->field(QString::fromLatin1(f)).setVisible(false);
    // These four columns come from the joined tables and not from HY_Cardleave, so they are not
    // for typing in.
    for (const char *f : {"MemberName", "CardTypeName", "SU_NM", "sh_Nm"})
        MainData->field(QString::fromLatin1(f)).setReadOnly(true);

    auto *binder = new common::FieldBinder(MainData, this);
    binder->bind(DataGrid);
    DataGrid->addSummary(klvDate, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    // A QDateEdit has no empty state of its own, while these dates may be null during an edit, for
    // instance after the clear button.
    binder->bind(edtlvDate, klvDate, common::FieldBinder::AllowUnset);
    binder->bind(edtCardCode, kCardCode);
    binder->bind(edtMemberName, QStringLiteral("MemberName"));
    binder->bind(edtlvBegDate, QStringLiteral("lvBegDate"), common::FieldBinder::AllowUnset);
    binder->bind(edtlvEndDate, QStringLiteral("lvEndDate"), common::FieldBinder::AllowUnset);
    binder->bind(edtMemo, QStringLiteral("Memo"));
    DataGrid->sizeColumnsToContent();
    MainDataAfterScroll();
}

// Collects terms and their values side by side; the placeholders are positional, so every value
// must be added in the same order as its term. Without any term the WHERE is left out and all
// leaves are listed. A database error is logged, shown to the user and reported as false, so
// callers need no message of their own.
bool THY_leavefrm::RunQuery()
{
    const db::Database &db = common::PubDM->AdoConn;
    const db::Dialect &d = db.dialect();
    db::Params params;
    QStringList where;
    // Handles the lower and the upper box separately, so a range may be open at either end.
    // dateCondition adds its own value to params, and an empty answer means that the box sets no
    // limit.
    const auto range = [&](common::DatePicker *from, common::DatePicker *to, const char *column) {
        for (const auto &[box, isFrom] : {std::pair{from, true}, std::pair{to, false}}) {
            const QString c = suppliers::dateCondition(db, box, QString::fromLatin1(column), isFrom, params);
            if (!c.isEmpty())
                where << c;
        }
    };
    range(dtpDJRQ1, dtpDJRQ2, "l.CreateDateTime");
    range(dtpQJRQ1, dtpQJRQ2, "l.lvDate");
    range(dtpXJRQ1, dtpXJRQ2, "l.CancelDate");
    range(dtpSHRQ1, dtpSHRQ2, "l.shdate");
    // Finds the leaves running on the chosen day, both ends included. A leave from the 3rd to the
    // 10th is found for the 10th but not for the 11th. The day is bound twice, once for each
    // comparison.
    if (dtpQJQJ->isChecked()) {
        where << d.dateOf(QStringLiteral("l.lvBegDate")) + QStringLiteral(" <= ?")
              << d.dateOf(QStringLiteral("l.lvEndDate")) + QStringLiteral(" >= ?");
        params << dtpQJQJ->date() << dtpQJQJ->date();
    }
    // Zero is the button for all kinds, and Qt answers -1 when no button is checked; neither adds
    // a term.
    if (const int kind = rgMemberType->checkedId(); kind > 0) {
        where << QStringLiteral("l.MemberType = ?");
        params << QString::number(kind);
    }
    // Only the code boxes count, and they must match exactly; the names beside them are for the
    // reader.
    const std::pair<QLineEdit *, const char *> equals[] = {
        {edtDJYH.code, "l.CreateUser"}, {edtSHYH.code, "l.shUser"}, {edtHYKH.code, "l.CardCode"}};
    for (const auto &[box, column] : equals) {
        const QString typed = box->text().trimmed();
        if (typed.isEmpty())
            continue;
        where << QString::fromLatin1(column) + QStringLiteral(" = ?");
        params << typed;
    }
    QString sql = QString::fromLatin1(kListColumns);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY l.lvDate, l.CardCode");
    try {
        MainData->setQuery(db, sql, params);
        // The SELECT joins several tables, so the one to be written and its key columns are named
        // explicitly.
        MainData->setUpdateTable(kTable, {klvDate, kCardCode});
        MainData->open();
        // Each successful query leaves the set read-only, so a fresh list does not take changes
        // straight away.
        MainData->setReadOnly(true);
        return true;
    } catch (const db::DbError &e) {
        qCWarning(lcLeave).noquote() << "leave query failed:" << e.technical();
        ShowErrorBox(QStringLiteral("查询失败!"));
        return false;
    }
}

void THY_leavefrm::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    // A new query would replace the rows underneath an unfinished edit, so the request is dropped
    // until the edit is saved or cancelled.
    if (MainData->isEditing())
        return;
    RunQuery();
}

// A leave counts as audited when its audit user is not blank. The text is trimmed, so a value of
// spaces only is the same as none. The seal and the row colours use the same test.
bool THY_leavefrm::currentAudited() const
{
    return MainData->isActive() && !MainData->current().text(kshUser).trimmed().isEmpty();
}

void THY_leavefrm::actEditExecute()
{
    // The audit test applies only when no edit is under way; during one, the call goes straight to
    // the base form.
    if (!MainData->isEditing() && currentAudited()) {
        ShowWarningBox(QStringLiteral("已审核不能编辑"));
        return;
    }
    TBase_WorkFrm::actEditExecute();
}

void THY_leavefrm::actDeleteExecute()
{
    if (!MainData->isEditing() && currentAudited()) {
        ShowWarningBox(QStringLiteral("已审核不能删除"));
        return;
    }
    TBase_WorkFrm::actDeleteExecute();
}

void THY_leavefrm::actShenHeExecute()
{
    TBase_WorkFrm::actShenHeExecute();
    runLeaveOperation(QStringLiteral("1"), QStringLiteral("是否审核此信息？"));
}

void THY_leavefrm::actFanShenExecute()
{
    TBase_WorkFrm::actFanShenExecute();
    runLeaveOperation(QStringLiteral("2"), QStringLiteral("是否反审核此信息？"));
}

// Unlike the two audit actions, this button belongs to this form alone, so there is no base step
// to run first.
void THY_leavefrm::dxBarBtnXiaoJiaClick()
{
    runLeaveOperation(QStringLiteral("3"), QStringLiteral("是否撤销此会员后续的请假,将请假结束日期截止到今日？"));
}

// Common path of the three status operations, told apart by flag: "1" audits, "2" takes the audit
// back and "3" ends the leave early. It needs a current row and no edit under way, and does
// nothing if the user declines. The audit state is not tested here; the procedure gets the row's
// key, the user and the flag, and its answer is shown as it comes.
void THY_leavefrm::runLeaveOperation(const QString &flag, const QString &question)
{
    if (!MainData->isActive() || MainData->isEmpty() || MainData->isEditing() || !MainData->current().isValid())
        return;
    if (!AskConfirm(question))
        return;
    const common::Record r = MainData->current();
    const QString card = r.text(kCardCode).trimmed();
    // The procedure is given the day as text, without the time that the field may carry.
    const QString day = r.date(klvDate).toString(QStringLiteral("yyyy-MM-dd"));
    db::proc::ResultSet answer;
    try {
        // Every operation is the signed-in user's.
        answer = db::proc::call(common::PubDM->AdoConn, QStringLiteral("pro_Memberlv"),
                                {card, day, common::PubDM->LoginUserId(), flag});
    } catch (const db::DbError &e) {
        qCWarning(lcLeave).noquote() << "pro_Memberlv" << flag << "failed:" << e.technical();
        ShowErrorBox(QStringLiteral("操作失败!"));
        return;
    }
    // A call that raised no error but returned nothing is treated as a failure too, since there is
    // no answer to show.
    if (answer.isEmpty()) {
        ShowErrorBox(QStringLiteral("操作失败!"));
        return;
    }
    ShowInfoBox(db::value::text(answer.first()));
    // The key is taken before RunQuery replaces the rows. If the changed leave no longer meets the
    // panel's terms, it is not in the new list and cannot be found again.
    const QVariant key = r.value(klvDate);
    if (RunQuery())
        MainData->locate({klvDate, kCardCode}, {key, card});
}

// Fills a new row with the signed-in user, the current time and a leave that begins and ends
// today, so a one-day leave needs only the card. The audit fields are set to null, so the row
// starts as not audited and stays editable.
void THY_leavefrm::MainDataAfterInsert(common::DataSet &ds)
{
    G3->show();
    ds.setValue(QStringLiteral("CreateUser"), common::PubDM->LoginUserId());
    ds.setValue(QStringLiteral("CreateDateTime"), common::clock::now());
    const QDateTime today = common::clock::today().startOfDay();
    for (const char *f : {"lvDate", "lvBegDate", "lvEndDate"})
        ds.setValue(QString::fromLatin1(f), today);
    ds.setValue(kshUser, QVariant());
    ds.setValue(QStringLiteral("shdate"), QVariant());
    GImg->hide();
    // A zero timer moves the focus once control is back in the event loop, after the insert has
    // finished its own work. With the edit box as context, the call is dropped if the box is
    // destroyed first.
    QTimer::singleShot(0, edtCardCode, [this] { edtCardCode->setFocus(); });
}

void THY_leavefrm::MainDataAfterEdit()
{
    G3->show();
}

void THY_leavefrm::MainDataAfterScroll()
{
    const common::Record r = MainData->current();
    stamping::showStamps(r, lblCreateDateTime, lblCreateUser, lblshUser, lblshdate);
    GImg->setVisible(!r.text(kshUser).trimmed().isEmpty());
}

void THY_leavefrm::DataGridDBTableView2DblClick()
{
    // Opens the panel for reading only: the data set is not put into edit mode.
    if (MainData->isActive() && !MainData->isEmpty())
        G3->show();
}

void THY_leavefrm::btnBackClick()
{
    // Leaving the panel gives up an unfinished edit, but only while the cancel action is on show;
    // otherwise just the panel closes.
    if (MainData->isEditing() && actCancel->isVisible())
        actCancelExecute();
    G3->hide();
}

// Checks a row before it is saved and returns false to refuse it, with a message at the first
// problem found. The order is leave day, card, the card's existence, the period and then
// duplicates, so the database is not asked about a blank card.
bool THY_leavefrm::MainDataBeforePost(common::DataSet &ds)
{
    // Trimmed first, so the member lookup, the duplicate check and the saved key all use the same
    // text. The record r is fetched afterwards for that reason.
    if (ds.current().text(kCardCode) != ds.current().text(kCardCode).trimmed())
        ds.setValue(kCardCode, ds.current().text(kCardCode).trimmed());
    const common::Record r = ds.current();
    if (r.isNull(klvDate))
        return masterdata::refuse(edtlvDate, false, QStringLiteral("请输入请假日期!"));
    const QString card = r.text(kCardCode);
    if (card.isEmpty())
        return masterdata::refuse(edtCardCode, false, QStringLiteral("请输入会员卡号!"));
    // One lookup serves two purposes: it proves that the card exists and supplies the kind, holder
    // and card type that are written to the row below.
    QSqlQuery member = ds.database().run(QStringLiteral("SELECT m.MemberType, m.MemberName, t.CardTypeName FROM HY_Member m "
                                                        "LEFT JOIN HY_CardType t ON t.CardTypeCode = m.CardTypeCode "
                                                        "WHERE m.CardCode = ?"),
                                         {card});
    if (!member.next())
        return masterdata::refuse(edtCardCode, true, QStringLiteral("会员卡号[") + card + QStringLiteral("]不存在,请查证!"));
    const QString memberType = db::value::text(member.value(0));
    // The list shows the card's holder and type at once, also for a code typed in.
    ds.setValue(QStringLiteral("MemberName"), db::value::text(member.value(1)));
    ds.setValue(QStringLiteral("CardTypeName"), db::value::text(member.value(2)));
    // The values have been copied out by now; finishing the query releases its result before the
    // duplicate check runs on the same database.
    member.finish();
    if (r.isNull(QStringLiteral("lvBegDate")))
        return masterdata::refuse(edtlvBegDate, false, QStringLiteral("请输入开始日期!"));
    if (r.isNull(QStringLiteral("lvEndDate")))
        return masterdata::refuse(edtlvEndDate, false, QStringLiteral("请输入结束日期!"));
    // One leave of a card per leave day; an edit may keep its own.
    const QDate day = r.date(klvDate);
    const db::Dialect &d = ds.database().dialect();
    // The stored day goes through dateOf because the field is a date and time, while the
    // comparison is by calendar day.
    QString sql = QStringLiteral("SELECT 1 FROM HY_Cardleave WHERE %1 = ? AND CardCode = ?").arg(d.dateOf(klvDate));
    db::Params params{day, card};
    // In an edit the row's own stored key must not count as a duplicate, so the old day and card
    // are excluded. Card 1001 kept on the 3rd passes; moved to the 4th, it is refused if that card
    // already has a leave there. The values are bound as new day, new card, old day, old card.
    if (ds.state() == common::DataSet::State::Edit) {
        sql += QStringLiteral(" AND NOT (%1 = ? AND CardCode = ?)").arg(d.dateOf(klvDate));
        params << db::value::date(ds.oldValue(klvDate)).value_or(QDate()) << db::value::text(ds.oldValue(kCardCode)).trimmed();
    }
    if (ds.database().hasRows(sql, params)) {
        ShowErrorBox(QStringLiteral("[") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("->") + card
                     + QStringLiteral("]不能建立重复数据,请查证!"));
        return false;
    }
    // The kind is copied from the member into the leave itself, and this stored copy is what the
    // panel's kind filter compares.
    ds.setValue(QStringLiteral("MemberType"), memberType);
    return true;
}

// Lets the user choose a member and returns true only for an accepted choice with a card code. The
// dialog is created by its registered name and read through properties, so its class need not be
// known here. The answers are copied out before the dialog is destroyed on return. If it is
// unavailable or cancelled, the three arguments stay as they were.
bool THY_leavefrm::pickMember(QString &card, QString &name, QString &cardTypeName)
{
    std::unique_ptr<QDialog> picker = createRegisteredDialog(QStringLiteral("THY_MemberDlg"), this);
    if (!picker || common::execModal(*picker) != QDialog::Accepted)
        return false;
    card = picker->property("CardCode").toString().trimmed();
    name = picker->property("MemberName").toString();
    cardTypeName = picker->property("CardTypeName").toString();
    return !card.isEmpty();
}

void THY_leavefrm::edtCardCodeButtonClick()
{
    if (!MainData->isEditing())
        return;
    QString card, name, type;
    if (!pickMember(card, name, type))
        return;
    // The name and card type are set so that the panel shows them straight away;
    // MainDataBeforePost reads both again from the member's record.
    MainData->setValue(kCardCode, card);
    MainData->setValue(QStringLiteral("MemberName"), name);
    MainData->setValue(QStringLiteral("CardTypeName"), type);
}

void THY_leavefrm::edtDJYHButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtDJYH); });
}

void THY_leavefrm::edtSHYHButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtSHYH); });
}

void THY_leavefrm::edtHYKHButtonClick()
{
    QString card, name, type;
    if (!pickMember(card, name, type))
        return;
    // Only the code narrows the list, at the next query; the name just shows whose card it is.
    edtHYKH.code->setText(card);
    edtHYKH.name->setText(name);
}

} // namespace workstation

/*
 * Maintains the courses, class hours and class rooms in three editable grids. The constructor
 * builds the widgets and data sets, FormCreate gives each data set its query, update table and
 * handlers, and FormFirstShow opens them, labels the columns and binds them to the grids, so the
 * queries must be in place by then. From there the data sets drive the work: a new row passes
 * through newRow, and a row about to be written passes through its BeforePost check, which refuses
 * it by returning false. The pick buttons of the course grid write a code and its display name
 * into the row being edited.
 */
#include "UntSys_KeChengZL.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_Function.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "workstation/shell/MasterData.h"

#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace workstation {

using common::DataSet;
using common::FieldKind;

namespace {

// The page belongs to the tab widget and the grid to the page, so Qt deletes both and the returned
// pointer owns nothing. The name is read as Latin-1, so it should stay plain ASCII.
common::DataGrid *tabGrid(QTabWidget *tabs, const char *name, const QString &caption)
{
    auto *page = new QWidget(tabs);
    auto *grid = new common::DataGrid(page);
    grid->setObjectName(QLatin1StringView(name));
    grid->setInPlaceEditing(true);
    grid->setEnterMovesToNextCell(true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    tabs->addTab(page, caption);
    return grid;
}

// A code cell with its pick button: the handler fills the row, the cell shows what it chose.
void pickCell(common::DataGrid *grid, const QString &field, std::function<void()> pick)
{
    // The handler is moved into the closure because the editor outlives this call. The data set is
    // asked for only when the button is used, which lets FormCreate set up the cell before
    // FormFirstShow binds the grid. The value is read back after the handler ran, so a cancelled
    // choice returns the text the row already had.
    common::ColumnEditor editor{common::ColumnEditor::Kind::Pick, 0};
    editor.pick = [grid, field, pick = std::move(pick)](const common::Record &) -> std::optional<QString> {
        pick();
        return grid->dataSet()->current().text(field);
    };
    grid->setColumnEditor(field, std::move(editor));
}

// Lets a check show its message and refuse the row in one statement. The caller picks the box: the
// error box for a code that does not exist, the warning box for a malformed time, the info box for
// times in the wrong order.
bool refuse(const QString &text, void (*box)(const QString &))
{
    box(text);
    return false;
}

} // namespace

// Builds the widgets and the two extra data sets, but sets no query and reads nothing. MainData is
// not created here; it comes from the base class.
TSys_KeChengZLfrm::TSys_KeChengZLfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("Sys_KeChengZLfrm"));
    setWindowTitle(QStringLiteral("课程资料"));
    pgcMain = new QTabWidget(pnlMain);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    cxgrdCourse = tabGrid(pgcMain, "cxgrdCourse", QStringLiteral("课程资料"));
    cxgrdClassHour = tabGrid(pgcMain, "cxgrdClassHour", QStringLiteral("课时资料"));
    cxgrdClassRoom = tabGrid(pgcMain, "cxgrdClassRoom", QStringLiteral("教室资料"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcMain);
    // Each list stays read-only until 新增 or 编辑 is taken on it.
    qryClassHour = new DataSet(this);
    qryClassHour->setObjectName(QStringLiteral("qryClassHour"));
    qryClassHour->setReadOnly(true);
    qryClassRoom = new DataSet(this);
    qryClassRoom->setObjectName(QStringLiteral("qryClassRoom"));
    qryClassRoom->setReadOnly(true);
}

void TSys_KeChengZLfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    const db::Database &db = common::PubDM->AdoConn;
    // The left joins keep a course in the list when it has no coach or room, or when its code no
    // longer matches a row; the joined name is then null.
    MainData->setQuery(db, QStringLiteral("SELECT c.CourseCode, c.CourseName, c.pnl, p.pname AS Pname, c.RoomCode, r.RoomName, "
                                          "c.isStop, c.OrderID FROM Sys_Course c LEFT JOIN HR_Personnel p ON p.pnl = c.pnl "
                                          "LEFT JOIN Sys_ClassRoom r ON r.RoomCode = c.RoomCode ORDER BY c.OrderID, c.CourseCode"));
    // Changes go to Sys_Course alone, with CourseCode as the key. Pname and RoomName come from the
    // joined tables and are not part of what is stored.
    MainData->setUpdateTable(QStringLiteral("Sys_Course"), {QStringLiteral("CourseCode")});
    MainData->setReportName(QStringLiteral("课程资料"));
    MainData->addField(QStringLiteral("OrderID"), FieldKind::Integer);
    qryClassHour->setQuery(db, QStringLiteral("SELECT HourCode, HourName, BegTime, EndTime, Times, isStop, OrderID "
                                              "FROM Sys_ClassHour ORDER BY OrderID, HourCode"));
    qryClassHour->setUpdateTable(QStringLiteral("Sys_ClassHour"), {QStringLiteral("HourCode")});
    qryClassHour->addField(QStringLiteral("Times"), FieldKind::Integer);
    qryClassHour->addField(QStringLiteral("OrderID"), FieldKind::Integer);
    qryClassRoom->setQuery(db, QStringLiteral("SELECT RoomCode, RoomName, MaxNum, isStop, OrderID FROM Sys_ClassRoom "
                                              "ORDER BY OrderID, RoomCode"));
    qryClassRoom->setUpdateTable(QStringLiteral("Sys_ClassRoom"), {QStringLiteral("RoomCode")});
    qryClassRoom->addField(QStringLiteral("MaxNum"), FieldKind::Integer);
    qryClassRoom->addField(QStringLiteral("OrderID"), FieldKind::Integer);

    // The handlers are set before FormFirstShow opens the data sets, so no row can be added or
    // written without them. Each new-row handler names its own grid, because newRow has to move
    // the focus into the grid that shows that data set.
    MainData->setBeforePost([this](DataSet &ds) { return MainDataBeforePost(ds); });
    qryClassHour->setBeforePost([this](DataSet &ds) { return qryClassHourBeforePost(ds); });
    qryClassRoom->setBeforePost([this](DataSet &ds) { return qryClassRoomBeforePost(ds); });
    MainData->setOnNewRow([this](DataSet &ds) { newRow(ds, cxgrdCourse); });
    qryClassHour->setOnNewRow([this](DataSet &ds) { newRow(ds, cxgrdClassHour); });
    qryClassRoom->setOnNewRow([this](DataSet &ds) { newRow(ds, cxgrdClassRoom); });

    for (common::DataGrid *grid : {cxgrdCourse, cxgrdClassHour, cxgrdClassRoom}) {
        // The row count sits on the key column, the first in each SELECT. A further grid added to
        // this loop would fall through to RoomCode and needs its own branch.
        const QString first = grid == cxgrdCourse ? QStringLiteral("CourseCode")
                              : grid == cxgrdClassHour ? QStringLiteral("HourCode")
                                                       : QStringLiteral("RoomCode");
        grid->addSummary(first, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    }
    pickCell(cxgrdCourse, QStringLiteral("pnl"), [this] { cxGridDBTableView2pnlPropertiesButtonClick(); });
    pickCell(cxgrdCourse, QStringLiteral("RoomCode"), [this] { cxGridDBTableView2RoomCodePropertiesButtonClick(); });
}

void TSys_KeChengZLfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actQuery, actShenHe, actFanShen});
    // The lists are read here and not in FormCreate, so creating the window without showing it
    // does not run these three queries.
    MainData->open();
    qryClassHour->open();
    qryClassRoom->open();
    MainData->setLabels({{"CourseCode", "课程编号"}, {"CourseName", "课程名称"}, {"pnl", "教练工号"}, {"Pname", "教练姓名"},
                         {"RoomCode", "教室编号"}, {"RoomName", "教室名称"}, {"isStop", "是否停用"}, {"OrderID", "序号"}});
    qryClassHour->setLabels({{"HourCode", "课时编号"}, {"HourName", "课时名称"}, {"BegTime", "上课时间"}, {"EndTime", "下课时间"},
                             {"Times", "时长(分钟)"}, {"isStop", "是否停用"}, {"OrderID", "序号"}});
    qryClassRoom->setLabels({{"RoomCode", "教室编号"}, {"RoomName", "教室名称"}, {"MaxNum", "最大学员数"},
                             {"isStop", "是否停用"}, {"OrderID", "序号"}});
    // Relies on isStop being in all three SELECTs.
    for (DataSet *ds : {MainData, qryClassHour, qryClassRoom})
        ds->field(QStringLiteral("isStop")).setShowAsCheck(true);
    // The joined names only show.
    MainData->field(QStringLiteral("Pname")).setReadOnly(true);
    MainData->field(QStringLiteral("RoomName")).setReadOnly(true);
    (new common::FieldBinder(MainData, this))->bind(cxgrdCourse);
    (new common::FieldBinder(qryClassHour, this))->bind(cxgrdClassHour);
    (new common::FieldBinder(qryClassRoom, this))->bind(cxgrdClassRoom);
}

// The row's starting values are set at once, while the focus waits for the event loop, when the
// grid's model can already hold the new row.
void TSys_KeChengZLfrm::newRow(DataSet &ds, common::DataGrid *grid)
{
    masterdata::startNewRow(ds);
    // The first column takes the focus once the new row shows.
    QTimer::singleShot(0, grid, [grid] {
        // The grid is the timer's context object, so Qt drops the call if the grid is destroyed
        // first. An empty model has no cell to go to.
        if (!grid->model() || grid->model()->rowCount() == 0)
            return;
        // Takes the grid's current row, or the last one when none is current: with 5 rows and no
        // current index, that is row 4, column 0.
        const QModelIndex index = grid->model()->index(grid->currentIndex().isValid() ? grid->currentIndex().row()
                                                                                       : grid->model()->rowCount() - 1,
                                                       0);
        grid->setCurrentIndex(index);
        grid->setFocus();
    });
}

// The checks stop at the first failure, so one message shows at a time. Coach and room are
// optional and are looked up only when filled, which also covers codes typed by hand instead of
// picked.
bool TSys_KeChengZLfrm::MainDataBeforePost(DataSet &ds)
{
    if (!masterdata::requireFilled(ds, QStringLiteral("CourseCode"), QStringLiteral("课程编号"))
        || !masterdata::requireFilled(ds, QStringLiteral("CourseName"), QStringLiteral("课程名称")))
        return false;
    const common::Record row = ds.current();
    const QString coach = row.text(QStringLiteral("pnl")).trimmed();
    // The person must be marked as a trainer: the code of an employee without the mark is refused
    // with the same message as an unknown code.
    if (!coach.isEmpty()
        && !ds.database().hasRows(QStringLiteral("SELECT 1 FROM HR_Personnel WHERE pnl = ? AND isTrainer = 'y'"), {coach}))
        return refuse(QStringLiteral("教练编号[") + coach + QStringLiteral("]不存在,请查证!"), ShowErrorBox);
    const QString room = row.text(QStringLiteral("RoomCode")).trimmed();
    // Only existence counts here. The pick list offers rooms in use, but a course whose room has
    // been stopped since can still be saved.
    if (!room.isEmpty() && !ds.database().hasRows(QStringLiteral("SELECT 1 FROM Sys_ClassRoom WHERE RoomCode = ?"), {room}))
        return refuse(QStringLiteral("教室编号[") + room + QStringLiteral("]不存在,请查证!"), ShowErrorBox);
    return masterdata::refuseDuplicateCode(ds, QStringLiteral("Sys_Course"), QStringLiteral("CourseCode"));
}

// The begin time is checked in full before the end time is asked for, so the messages follow the
// order of the columns.
bool TSys_KeChengZLfrm::qryClassHourBeforePost(DataSet &ds)
{
    if (!masterdata::requireFilled(ds, QStringLiteral("HourCode"), QStringLiteral("课时编码"))
        || !masterdata::requireFilled(ds, QStringLiteral("HourName"), QStringLiteral("课时名称"))
        || !masterdata::requireFilled(ds, QStringLiteral("BegTime"), QStringLiteral("上课时间")))
        return false;
    const common::Record row = ds.current();
    const QString begin = row.text(QStringLiteral("BegTime"));
    if (IsBadTimeText(begin))
        return refuse(QStringLiteral("上课时间格式") + begin + QStringLiteral("错误"), ShowWarningBox);
    if (!masterdata::requireFilled(ds, QStringLiteral("EndTime"), QStringLiteral("下课时间")))
        return false;
    const QString end = row.text(QStringLiteral("EndTime"));
    if (IsBadTimeText(end))
        return refuse(QStringLiteral("结束时间格式") + end + QStringLiteral("错误"), ShowWarningBox);
    // This compares text, which follows the clock only when both times are padded alike: "09:00"
    // sorts before "10:30", but "9:00" would sort after it. Equal times are refused, and so is an
    // hour that runs past midnight, such as "23:00" to "00:30".
    if (begin.trimmed() >= end.trimmed())
        return refuse(QStringLiteral("下课时间必须大于上课时间,请重新输入!"), ShowInfoBox);
    if (!masterdata::refuseDuplicateCode(ds, QStringLiteral("Sys_ClassHour"), QStringLiteral("HourCode")))
        return false;
    // A positive duration entered by hand is kept, even if the times change later; only a missing,
    // zero or negative one is worked out. For "09:00" to "10:30" that is 630 - 540 = 90 minutes.
    // It comes after the other checks, so a refused row is not altered.
    if (row.isNull(QStringLiteral("Times")) || row.integer(QStringLiteral("Times")) <= 0)
        ds.setValue(QStringLiteral("Times"), TimeTextToMinutes(end.trimmed()) - TimeTextToMinutes(begin.trimmed()));
    return true;
}

// The duplicate check comes last because it needs a filled code; its answer decides whether the
// row is written.
bool TSys_KeChengZLfrm::qryClassRoomBeforePost(DataSet &ds)
{
    if (!masterdata::requireFilled(ds, QStringLiteral("RoomCode"), QStringLiteral("教室编码"))
        || !masterdata::requireFilled(ds, QStringLiteral("RoomName"), QStringLiteral("教室名称")))
        return false;
    return masterdata::refuseDuplicateCode(ds, QStringLiteral("Sys_ClassRoom"), QStringLiteral("RoomCode"));
}

// Does nothing unless a row is in edit. After a cancelled choice SelectResult holds the column
// positions, not values, so it must not be read when SelectFromSQL returns false.
void TSys_KeChengZLfrm::cxGridDBTableView2pnlPropertiesButtonClick()
{
    if (!MainData->isEditing())
        return;
    // A null isTrainer counts as 'n', so this list and the check in MainDataBeforePost accept the
    // same people.
    if (!SelectFromSQL(QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE COALESCE(isTrainer, 'n') = 'y' ORDER BY pnl"),
                       {QStringLiteral("工号"), QStringLiteral("姓名")}, {0, 1}))
        return;
    // The results stand in the order of {0, 1}: the code, then the name. Both are set together, or
    // the row would show the previous coach's name beside the new code.
    MainData->setValue(QStringLiteral("pnl"), SelectResult.value(0));
    MainData->setValue(QStringLiteral("Pname"), SelectResult.value(1));
}

// Works like the coach button, with the same rule for a cancelled choice. A room whose isStop is
// null counts as in use and is offered.
void TSys_KeChengZLfrm::cxGridDBTableView2RoomCodePropertiesButtonClick()
{
    if (!MainData->isEditing())
        return;
    if (!SelectFromSQL(QStringLiteral("SELECT RoomCode, RoomName FROM Sys_ClassRoom WHERE COALESCE(isStop, 'n') = 'n' "
                                      "ORDER BY OrderID, RoomCode"),
                       {QStringLiteral("教室编号"), QStringLiteral("教室名称")}, {0, 1}))
        return;
    MainData->setValue(QStringLiteral("RoomCode"), SelectResult.value(0));
    MainData->setValue(QStringLiteral("RoomName"), SelectResult.value(1));
}

} // namespace workstation

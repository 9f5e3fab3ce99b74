/*
 * Shows one week of classes as an editable table and writes it back as a whole. The chosen date
 * decides Week, and each change of date rebuilds the in-memory table qryTmpKeCheng, which the grid
 * displays. Edits go through that table row by row: a row is put into edit, filled by typing or by
 * a picker, and posted before the cursor leaves it. Saving collects the rows that have a course,
 * while copying reads the stored classes of one week and moves them seven days on. Both end in
 * writeWeek, which warns about booked classes before replacing the target week.
 */
#include "UntSY_KeChengAnPai.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "workstation/shell/Application.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTimetable, "zur.services.timetable")

namespace workstation {

using common::DataSet;
using common::FieldKind;
namespace courses = db::courses;

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The names are kept in lower case because the field is lowered before the lookup, so "WeekName"
// matches "weekname". Columns outside this list get no weekday colour.
bool isWeekdayColumn(const QString &field)
{
    static const QStringList fields{QStringLiteral("createdate"), QStringLiteral("weekname"), QStringLiteral("hourname"),
                                    QStringLiteral("times")};
    return fields.contains(field.toLower());
}

// Sunday, Tuesday, Thursday and Saturday in one pair of colours, the other days in the other.
bool isEvenWeekday(const QString &weekName)
{
    static const QStringList names{QStringLiteral("星期日"), QStringLiteral("星期二"), QStringLiteral("星期四"),
                                   QStringLiteral("星期六")};
    return names.contains(weekName);
}

} // namespace

TSY_KeChengAnPai::TSY_KeChengAnPai(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_KeChengAnPai"));
    setWindowTitle(QStringLiteral("课程安排"));
    btnOK->setText(QStringLiteral("排课(F5)"));
    btnCancel->setText(QStringLiteral("关闭(ESC)"));
    edtBegDate = new common::DatePicker(pnlMain);
    edtBegDate->setObjectName(QStringLiteral("edtBegDate"));
    edtBegDate->setDisplayFormat(kDateFormat);
    lblHint = new QLabel(QStringLiteral("复制提示：本周为用户选择的日期所在一周的日期区间!"), pnlMain);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    btnCheckALL = new QPushButton(QStringLiteral("从上周复制"), pnlMain);
    btnCheckALL->setObjectName(QStringLiteral("btnCheckALL"));
    btnUnCheckALL = new QPushButton(QStringLiteral("复制至下周"), pnlMain);
    btnUnCheckALL->setObjectName(QStringLiteral("btnUnCheckALL"));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of these and
    // start a copy.
    for (QPushButton *b : {btnCheckALL, btnUnCheckALL})
        b->setAutoDefault(false);
    qryTmpKeCheng = new DataSet(this);
    qryTmpKeCheng->setObjectName(QStringLiteral("qryTmpKeCheng"));
    cxgrdKeCheng = new common::DataGrid(pnlMain);
    cxgrdKeCheng->setObjectName(QStringLiteral("cxgrdKeCheng"));
    cxgrdKeCheng->setInPlaceEditing(true);
    cxgrdKeCheng->setEnterMovesToNextCell(true);
    // The merged day cells are placed by row number in BuildWeekTable, which relies on the rows
    // staying in the order they were loaded.
    cxgrdKeCheng->setSortingEnabled(false);
    cxgrdKeCheng->horizontalHeader()->setSectionsMovable(false);
    keepOwnEnter(cxgrdKeCheng);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("日期"), pnlMain));
    top->addWidget(edtBegDate);
    top->addWidget(lblHint);
    top->addStretch();
    top->addWidget(btnCheckALL);
    top->addWidget(btnUnCheckALL);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(cxgrdKeCheng, 1);
    resize(1000, 620);

    connect(btnOK, &QPushButton::clicked, this, &TSY_KeChengAnPai::btnOKClick);
    connect(btnCheckALL, &QPushButton::clicked, this, &TSY_KeChengAnPai::btnCheckALLClick);
    connect(btnUnCheckALL, &QPushButton::clicked, this, &TSY_KeChengAnPai::btnUnCheckALLClick);
}

// The fields are declared before the table is opened, and the table is open before the grid is
// bound to it. The read-only columns are filled when the week is loaded or by the pickers, while
// the code columns can also be typed into.
void TSY_KeChengAnPai::FormCreate()
{
    TBaseDialog_frm::FormCreate();
    qryTmpKeCheng->addField(QStringLiteral("CreateDate"), FieldKind::Date).setLabel(QStringLiteral("排课日期")).setReadOnly(true);
    qryTmpKeCheng->addField(QStringLiteral("WeekName"), FieldKind::Text).setLabel(QStringLiteral("星期")).setReadOnly(true);
    // Hidden from the user but needed: tableClasses reads it to tell which hour of the day a row
    // stands for.
    qryTmpKeCheng->addField(QStringLiteral("HourCode"), FieldKind::Text).setVisible(false);
    qryTmpKeCheng->addField(QStringLiteral("HourName"), FieldKind::Text).setLabel(QStringLiteral("课时名称")).setReadOnly(true);
    qryTmpKeCheng->addField(QStringLiteral("Times"), FieldKind::Integer).setLabel(QStringLiteral("时长(分钟)"));
    qryTmpKeCheng->addField(QStringLiteral("CourseCode"), FieldKind::Text).setLabel(QStringLiteral("课程编号"));
    qryTmpKeCheng->addField(QStringLiteral("CourseName"), FieldKind::Text).setLabel(QStringLiteral("课程名称")).setReadOnly(true);
    qryTmpKeCheng->addField(QStringLiteral("pnl"), FieldKind::Text).setLabel(QStringLiteral("教练工号"));
    qryTmpKeCheng->addField(QStringLiteral("Pname"), FieldKind::Text).setLabel(QStringLiteral("教练姓名")).setReadOnly(true);
    qryTmpKeCheng->addField(QStringLiteral("RoomCode"), FieldKind::Text).setLabel(QStringLiteral("教室编号"));
    qryTmpKeCheng->addField(QStringLiteral("RoomName"), FieldKind::Text).setLabel(QStringLiteral("教室名称")).setReadOnly(true);
    qryTmpKeCheng->addField(QStringLiteral("MaxNum"), FieldKind::Integer).setLabel(QStringLiteral("最大学员数"));
    qryTmpKeCheng->open();
    (new common::FieldBinder(qryTmpKeCheng, this))->bind(cxgrdKeCheng);

    // Builds the pick editor for a code column. The handler itself writes the chosen values into
    // the current row, names included, and the editor then returns the code now in that row. When
    // the selection is cancelled the row is untouched, so the editor returns the old code.
    const auto pick = [this](const QString &field, void (TSY_KeChengAnPai::*handler)()) {
        common::ColumnEditor editor{common::ColumnEditor::Kind::Pick, 10};
        editor.pick = [this, field, handler](const common::Record &) -> std::optional<QString> {
            (this->*handler)();
            return qryTmpKeCheng->current().text(field);
        };
        cxgrdKeCheng->setColumnEditor(field, std::move(editor));
    };
    pick(QStringLiteral("CourseCode"), &TSY_KeChengAnPai::CourseCodeButtonClick);
    pick(QStringLiteral("pnl"), &TSY_KeChengAnPai::pnlButtonClick);
    pick(QStringLiteral("RoomCode"), &TSY_KeChengAnPai::RoomCodeButtonClick);
    cxgrdKeCheng->setColumnEditor(QStringLiteral("Times"), {common::ColumnEditor::Kind::Number, 0, {}, {}});
    cxgrdKeCheng->setColumnEditor(QStringLiteral("MaxNum"), {common::ColumnEditor::Kind::Number, 0, {}, {}});

    // Both functions choose by the weekday of the row, the first giving a strong blue or red and
    // the second a pale shade. A default QColor is invalid, which stands for no colour of its own.
    cxgrdKeCheng->setCellColour(
        [](const common::Record &row, const QString &field) {
            if (!isWeekdayColumn(field))
                return QColor();
            return isEvenWeekday(row.text(QStringLiteral("WeekName"))) ? QColor(Qt::blue) : QColor(Qt::red);
        },
        [](const common::Record &row, const QString &field) {
            if (!isWeekdayColumn(field))
                return QColor();
            return isEvenWeekday(row.text(QStringLiteral("WeekName"))) ? QColor(227, 224, 170) : QColor(205, 235, 207);
        });
    // Key presses arrive at the grid and mouse presses at its viewport, so eventFilter has to
    // watch both objects.
    cxgrdKeCheng->installEventFilter(this);
    cxgrdKeCheng->viewport()->installEventFilter(this);
    connect(edtBegDate, &QDateEdit::dateChanged, this, &TSY_KeChengAnPai::edtBegDateChange);
}

// Signals are blocked while today's date is set, and the handler is then called directly. The week
// is therefore built exactly once, even when the picker already held today's date and would have
// sent no signal.
void TSY_KeChengAnPai::FormShow()
{
    TBaseDialog_frm::FormShow();
    const QSignalBlocker block(edtBegDate);
    edtBegDate->setDate(common::clock::today());
    edtBegDateChange();
}

// Week is set here only, and saving and both copy buttons work from it, so it has to change
// together with the table.
void TSY_KeChengAnPai::edtBegDateChange()
{
    Week = courses::weekOf(edtBegDate->date());
    RunReported([this] { BuildWeekTable(); });
}

// Refills the table from the database for Week. The old rows are dropped before the query runs, so
// a failed read leaves an empty table, which btnOKClick declines to save, and not the rows of
// another week under the new date.
void TSY_KeChengAnPai::BuildWeekTable()
{
    // Empty the table: the rows of the week before go, unsaved changes with them.
    qryTmpKeCheng->close();
    qryTmpKeCheng->open();
    cxgrdKeCheng->clearSpans();
    const QList<courses::WeekRow> rows = courses::weekTable(common::PubDM->AdoConn, Week);
    for (const courses::WeekRow &r : rows) {
        qryTmpKeCheng->append();
        qryTmpKeCheng->setValue(QStringLiteral("CreateDate"), r.date);
        qryTmpKeCheng->setValue(QStringLiteral("WeekName"), r.weekName);
        qryTmpKeCheng->setValue(QStringLiteral("HourCode"), r.hourCode);
        qryTmpKeCheng->setValue(QStringLiteral("HourName"), r.hourName);
        qryTmpKeCheng->setValue(QStringLiteral("Times"), r.times);
        qryTmpKeCheng->setValue(QStringLiteral("CourseCode"), r.courseCode);
        qryTmpKeCheng->setValue(QStringLiteral("CourseName"), r.courseName);
        qryTmpKeCheng->setValue(QStringLiteral("pnl"), r.pnl);
        qryTmpKeCheng->setValue(QStringLiteral("Pname"), r.pname);
        qryTmpKeCheng->setValue(QStringLiteral("RoomCode"), r.roomCode);
        qryTmpKeCheng->setValue(QStringLiteral("RoomName"), r.roomName);
        qryTmpKeCheng->setValue(QStringLiteral("MaxNum"), r.maxNum);
        // A row that cannot be kept is left out without a message.
        bool posted = false;
        try {
            posted = qryTmpKeCheng->post();
        } catch (const std::exception &e) {
            qCWarning(lcTimetable) << "week row skipped:" << e.what();
        }
        // A failed post can leave the new row in edit. It is cancelled so that the next append
        // starts from a clean state.
        if (!posted && qryTmpKeCheng->isEditing())
            qryTmpKeCheng->cancel();
    }
    // One cell for the rows of a day in the date and weekday columns.
    const int perDay = Week.first.isValid() && !rows.isEmpty() ? int(rows.size()) / 7 : 0;
    if (perDay > 1) {
        auto *model = cxgrdKeCheng->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString name = model->headerData(c, Qt::Horizontal).toString();
            // The columns are found by their captions, which must stay equal to the labels set in
            // FormCreate, or the day cells are no longer merged.
            if (name != QStringLiteral("排课日期") && name != QStringLiteral("星期"))
                continue;
            for (int day = 0; day < 7; ++day)
                cxgrdKeCheng->setSpan(day * perDay, c, perDay, 1);
        }
    }
    if (!qryTmpKeCheng->isEmpty())
        qryTmpKeCheng->setCurrentRow(0);
}

// Returns true when the current row holds no open edit or was posted, and false when the post was
// turned down. Callers that are about to leave the row must stay on it when the result is false.
bool TSY_KeChengAnPai::postRow()
{
    if (!qryTmpKeCheng->isEditing())
        return true;
    return qryTmpKeCheng->post();
}

// Returns true when the current row is in edit, whether it was already or is put there now. It
// returns false when the table is closed or empty, and the pickers then drop the selection.
bool TSY_KeChengAnPai::editCurrentRow()
{
    if (qryTmpKeCheng->isEditing())
        return true;
    if (!qryTmpKeCheng->isActive() || qryTmpKeCheng->isEmpty())
        return false;
    qryTmpKeCheng->edit();
    return true;
}

// The week table edits like a sheet: typing or a double click puts the row under the cursor
// into edit, and leaving the row keeps what was typed in it.
bool TSY_KeChengAnPai::eventFilter(QObject *watched, QEvent *event)
{
    // A click on another row first posts the open one. If that fails the event is swallowed, so
    // the cursor stays on the row that still needs correcting. A double click goes on to edit the
    // row just made current.
    if (watched == cxgrdKeCheng->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const QModelIndex index = cxgrdKeCheng->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index.isValid() && index.row() != qryTmpKeCheng->currentRow()) {
            if (!postRow())
                return true;
            qryTmpKeCheng->setCurrentRow(index.row());
        }
        if (event->type() == QEvent::MouseButtonDblClick && index.isValid())
            editCurrentRow();
    } else if (watched == cxgrdKeCheng && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // These keys leave the row, so it is posted before the grid sees the key. Returning
            // true stops the move when the post is turned down.
            if (!postRow())
                return true;
            break;
        case Qt::Key_F2:
            editCurrentRow();
            break;
        default:
            // Only printable text starts an edit, so keys such as Enter, Tab and Escape do not.
            // The key is not consumed here but goes on to the base class filter.
            if (!key->text().isEmpty() && key->text().at(0).isPrint())
                editCurrentRow();
        }
    }
    return TBaseDialog_frm::eventFilter(watched, event);
}

// Choosing a course also fills in its usual coach, room and room capacity, overwriting what the
// row had. The left joins keep courses without a coach or room in the list, with a capacity of 0
// when there is no room. SelectResult follows the order of the selected columns, so the query, the
// index list and the values set below must be changed together.
void TSY_KeChengAnPai::CourseCodeButtonClick()
{
    if (!SelectFromSQL(QStringLiteral("SELECT c.CourseCode, c.CourseName, c.pnl, p.pname, c.RoomCode, r.RoomName, "
                                      "COALESCE(r.MaxNum, 0) AS MaxNum FROM Sys_Course c "
                                      "LEFT JOIN HR_Personnel p ON p.pnl = c.pnl LEFT JOIN Sys_ClassRoom r ON r.RoomCode = c.RoomCode "
                                      "WHERE c.isStop = 'n' ORDER BY c.OrderID, c.CourseCode"),
                       {QStringLiteral("课程编号"), QStringLiteral("课程名称"), QStringLiteral("教练工号"), QStringLiteral("教练姓名"),
                        QStringLiteral("教室编号"), QStringLiteral("教室名称"), QStringLiteral("最大学员数")},
                       {0, 1, 2, 3, 4, 5, 6}))
        return;
    if (!editCurrentRow())
        return;
    qryTmpKeCheng->setValue(QStringLiteral("CourseCode"), SelectResult.value(0));
    qryTmpKeCheng->setValue(QStringLiteral("CourseName"), SelectResult.value(1));
    qryTmpKeCheng->setValue(QStringLiteral("pnl"), SelectResult.value(2));
    qryTmpKeCheng->setValue(QStringLiteral("Pname"), SelectResult.value(3));
    qryTmpKeCheng->setValue(QStringLiteral("RoomCode"), SelectResult.value(4));
    qryTmpKeCheng->setValue(QStringLiteral("RoomName"), SelectResult.value(5));
    qryTmpKeCheng->setValue(QStringLiteral("MaxNum"), db::value::integer(SelectResult.value(6)));
    postRow();
}

// Offers only staff marked as trainers and replaces the coach of this one row. The course itself
// keeps its usual coach, since nothing is written to the database here.
void TSY_KeChengAnPai::pnlButtonClick()
{
    if (!SelectFromSQL(QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE isTrainer = 'y' ORDER BY pnl"),
                       {QStringLiteral("工号"), QStringLiteral("姓名")}, {0, 1}))
        return;
    if (!editCurrentRow())
        return;
    qryTmpKeCheng->setValue(QStringLiteral("pnl"), SelectResult.value(0));
    qryTmpKeCheng->setValue(QStringLiteral("Pname"), SelectResult.value(1));
    postRow();
}

// A room whose isStop is NULL counts as in use and is offered. Only the room code and name are
// replaced, and MaxNum keeps the value already in the row.
void TSY_KeChengAnPai::RoomCodeButtonClick()
{
    if (!SelectFromSQL(QStringLiteral("SELECT RoomCode, RoomName FROM Sys_ClassRoom WHERE COALESCE(isStop, 'n') = 'n' "
                                      "ORDER BY OrderID, RoomCode"),
                       {QStringLiteral("教室编号"), QStringLiteral("教室名称")}, {0, 1}))
        return;
    if (!editCurrentRow())
        return;
    qryTmpKeCheng->setValue(QStringLiteral("RoomCode"), SelectResult.value(0));
    qryTmpKeCheng->setValue(QStringLiteral("RoomName"), SelectResult.value(1));
    postRow();
}

// Turns the table into the list that is checked and written. A row without a course code is a free
// hour and is skipped, so 35 rows with 4 courses filled in give 4 classes. Codes are trimmed so
// that stray spaces do not reach the lookup or the database.
QList<courses::ScheduledClass> TSY_KeChengAnPai::tableClasses() const
{
    QList<courses::ScheduledClass> out;
    for (int i = 0; i < qryTmpKeCheng->rowCount(); ++i) {
        const common::Record r = qryTmpKeCheng->row(i);
        if (r.text(QStringLiteral("CourseCode")).trimmed().isEmpty())
            continue;
        out.append({r.date(QStringLiteral("CreateDate")), r.text(QStringLiteral("HourCode")).trimmed(),
                    r.text(QStringLiteral("CourseCode")).trimmed(), r.text(QStringLiteral("pnl")).trimmed(),
                    r.text(QStringLiteral("RoomCode")).trimmed(), int(r.integer(QStringLiteral("MaxNum")))});
    }
    return out;
}

// The shared last step of saving and copying. It counts the booked classes of the target week that
// the new list would lose, and asks only when there are some. False means nothing more should be
// done: the count failed, the user declined or the write failed. Both callers run InitBusinessDay
// successfully before coming here, and a new caller should do the same, as the shift code is
// written with the week.
bool TSY_KeChengAnPai::writeWeek(const courses::Week &target, const QList<courses::ScheduledClass> &classes)
{
    const db::Database &db = common::PubDM->AdoConn;
    int lost = 0;
    if (!RunReported([&] { lost = courses::bookedClassesLost(db, target, classes); }))
        return false;
    if (lost > 0 && !AskConfirm(QStringLiteral("有%1节已预约的课程将被删除,是否继续?").arg(lost)))
        return false;
    try {
        courses::replaceWeek(db, target, classes, {MachineName, ShiftCodeToWrite(), common::PubDM->LoginUserId()});
    } catch (const db::DbError &e) {
        qCWarning(lcTimetable).noquote() << "week not written:" << e.technical();
        ShowInfoBox(QStringLiteral("排课失败!"));
        return false;
    }
    return true;
}

// Saves the week in the table. The open row is posted before the classes are collected, so that
// the last typed values are included. A table with rows but no course codes gives an empty list,
// which is still passed on to writeWeek.
void TSY_KeChengAnPai::btnOKClick()
{
    if (!qryTmpKeCheng->isActive() || qryTmpKeCheng->isEmpty())
        return;
    bool posted = false;
    // Either a reported error or a row that was turned down ends the save; posted stays false in
    // both cases.
    if (!RunReported([&] { posted = postRow(); }) || !posted)
        return;
    const QList<courses::ScheduledClass> classes = tableClasses();
    QString unknown;
    // Codes can be typed without using a picker, so they are checked against the database before
    // anything is written.
    if (!RunReported([&] { unknown = courses::unknownCodeMessage(common::PubDM->AdoConn, classes); }))
        return;
    if (!unknown.isEmpty()) {
        ShowErrorBox(unknown);
        return;
    }
    bool dayKnown = false;
    if (!RunReported([&] { dayKnown = InitBusinessDay(); }) || !dayKnown)
        return;
    if (!writeWeek(Week, classes))
        return;
    ShowInfoBox(QStringLiteral("排课成功!"));
    accept();
}

// Copies what is stored for the source week, not what the table shows, so edits that have not been
// saved are not copied. An empty source ends the copy before writeWeek, which leaves the target
// week as it was. Success closes the dialog, as saving does.
void TSY_KeChengAnPai::copyWeek(const courses::Week &source, const courses::Week &target, const QString &question,
                                const QString &none)
{
    if (!AskConfirm(question))
        return;
    QList<courses::ScheduledClass> stored;
    if (!RunReported([&] { stored = courses::storedClasses(common::PubDM->AdoConn, source); }))
        return;
    if (stored.isEmpty()) {
        ShowInfoBox(none);
        return;
    }
    bool dayKnown = false;
    if (!RunReported([&] { dayKnown = InitBusinessDay(); }) || !dayKnown)
        return;
    // The shift is a fixed seven days, so target must be the week right after source, as it is in
    // both calls below. A class on the 6th lands on the 13th with its hour, coach and room.
    if (!writeWeek(target, courses::shifted(stored, 7)))
        return;
    ShowInfoBox(QStringLiteral("复制成功!"));
    accept();
}

// The week on display is the target here, so its stored classes are the ones replaced.
void TSY_KeChengAnPai::btnCheckALLClick()
{
    const courses::Week previous = Week.previous();
    copyWeek(previous, Week,
             QStringLiteral("确定需要复制上周[") + previous.first.toString(kDateFormat) + QStringLiteral(" -> ")
                 + previous.last.toString(kDateFormat) + QStringLiteral("]的排课信息至本周吗?"),
             QStringLiteral("没有检索到上周的排课信息,请查证!"));
}

// The week on display is the source here, and the following week is the one replaced.
void TSY_KeChengAnPai::btnUnCheckALLClick()
{
    copyWeek(Week, Week.next(),
             QStringLiteral("确定需要把本周[") + Week.first.toString(kDateFormat) + QStringLiteral(" -> ")
                 + Week.last.toString(kDateFormat) + QStringLiteral("]的排课信息复制至下周吗?"),
             QStringLiteral("没有检索到本周的排课信息,请查证!"));
}

} // namespace workstation

/*
 * Lists the classes between two dates, optionally narrowed to a course and a coach, and starts the
 * booking of a member card into the selected one. FormCreate defines the columns of the in-memory
 * table; FormShow then sets the current week, fills the two choice boxes and loads the first list.
 * After that a change of date or choice runs LoadCourseSlots, which refills the table from the
 * stored procedure. btnOKClick hands the current row to the booking dialog and, once that is
 * accepted, reloads and looks for the same class again. The table is read-only except while it is
 * being filled.
 */
#include "UntSY_KeChengOrder.h"

#include "UntSY_KeChengOrderDlg.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/Courses.h"
#include "database/procedures/Procedures.h"
#include "workstation/shell/Application.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace workstation {

using common::FieldKind;

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The query must give the code in its first column and the name in its second: the name becomes
// the visible text, the code the item data that LoadCourseSlots passes on. The blank first entry
// carries an empty code, which is what the procedure gets when nothing is chosen.
void fillChoices(QComboBox *box, const QString &sql)
{
    // Clearing the box and adding its first item change the current index, and the boxes are
    // already connected when FormShow fills them. Without the blocker each fill would load the
    // list again.
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(QString(), QString());
    QSqlQuery q = common::PubDM->AdoConn.run(sql);
    while (q.next())
        box->addItem(db::value::trimmed(q.value(1)), db::value::trimmed(q.value(0)));
}

} // namespace

TSY_KeChengOrder::TSY_KeChengOrder(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_KeChengOrder"));
    setWindowTitle(QStringLiteral("预约课程"));
    btnOK->setText(QStringLiteral("预约(F5)"));
    btnCancel->setText(QStringLiteral("关闭(ESC)"));
    dtpBegDate = new common::DatePicker(pnlMain);
    dtpBegDate->setObjectName(QStringLiteral("dtpBegDate"));
    dtpEndDate = new common::DatePicker(pnlMain);
    dtpEndDate->setObjectName(QStringLiteral("dtpEndDate"));
    for (common::DatePicker *d : {dtpBegDate, dtpEndDate})
        d->setDisplayFormat(kDateFormat);
    cbxCourse = new QComboBox(pnlMain);
    cbxCourse->setObjectName(QStringLiteral("cbxCourse"));
    cbxCoach = new QComboBox(pnlMain);
    cbxCoach->setObjectName(QStringLiteral("cbxCoach"));
    for (QComboBox *c : {cbxCourse, cbxCoach}) {
        c->setEditable(false);
        c->setMinimumWidth(120);
    }
    qryCourseSlots = new common::DataSet(this);
    qryCourseSlots->setObjectName(QStringLiteral("qryCourseSlots"));
    cxgrdCourseSlots = new common::DataGrid(pnlMain);
    cxgrdCourseSlots->setObjectName(QStringLiteral("cxgrdCourseSlots"));
    cxgrdCourseSlots->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgrdCourseSlots->setSortingEnabled(false);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("日期"), pnlMain));
    top->addWidget(dtpBegDate);
    top->addWidget(new QLabel(QStringLiteral("至"), pnlMain));
    top->addWidget(dtpEndDate);
    top->addWidget(new QLabel(QStringLiteral("课程"), pnlMain));
    top->addWidget(cbxCourse);
    top->addWidget(new QLabel(QStringLiteral("教练"), pnlMain));
    top->addWidget(cbxCoach);
    top->addStretch();
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(cxgrdCourseSlots, 1);
    resize(900, 560);
    connect(btnOK, &QPushButton::clicked, this, &TSY_KeChengOrder::btnOKClick);
}

void TSY_KeChengOrder::FormCreate()
{
    TBaseDialog_frm::FormCreate();
    // A null label makes a hidden field: HourCode and CourseCode stay out of sight but are still
    // read by btnOKClick.
    const auto add = [this](const char *name, FieldKind kind, const char *label) {
        common::Field &f = qryCourseSlots->addField(QString::fromLatin1(name), kind);
        if (label)
            f.setLabel(QString::fromUtf8(label));
        else
            f.setVisible(false);
    };
    // The names have to agree with the column names in the procedure's result, because
    // LoadCourseSlots drops a column that has no field here.
    add("CreateDate", FieldKind::Date, "排课日期");
    add("WeekName", FieldKind::Text, "星期");
    add("HourCode", FieldKind::Text, nullptr);
    add("HourName", FieldKind::Text, "课时名称");
    add("CourseCode", FieldKind::Text, nullptr);
    add("CourseName", FieldKind::Text, "课程名称");
    add("pnl", FieldKind::Text, nullptr);
    add("Pname", FieldKind::Text, "教练姓名");
    add("RoomCode", FieldKind::Text, nullptr);
    add("RoomName", FieldKind::Text, "教室名称");
    add("MaxNum", FieldKind::Integer, "最大学员数");
    add("YYNum", FieldKind::Integer, "已预约数");
    qryCourseSlots->open();
    qryCourseSlots->setReadOnly(true);
    (new common::FieldBinder(qryCourseSlots, this))->bind(cxgrdCourseSlots);
    const QColor tip = palette().color(QPalette::ToolTipBase);
    for (const char *field : {"CreateDate", "WeekName", "HourName"})
        cxgrdCourseSlots->setColumnColour(QString::fromLatin1(field), Qt::red, tip);

    connect(dtpBegDate, &QDateEdit::dateChanged, this, [this] { RunReported([this] { LoadCourseSlots(); }); });
    connect(dtpEndDate, &QDateEdit::dateChanged, this, [this] { RunReported([this] { LoadCourseSlots(); }); });
    connect(cbxCourse, &QComboBox::currentIndexChanged, this, [this] { RunReported([this] { LoadCourseSlots(); }); });
    connect(cbxCoach, &QComboBox::currentIndexChanged, this, [this] { RunReported([this] { LoadCourseSlots(); }); });
}

void TSY_KeChengOrder::FormShow()
{
    TBaseDialog_frm::FormShow();
    const db::courses::Week week = db::courses::weekOf(common::clock::today());
    {
        // FormCreate has already connected both dates, so setting them openly would load the list
        // twice, the first time with the new start and the old end. The one load below comes after
        // both are set.
        const QSignalBlocker b1(dtpBegDate), b2(dtpEndDate);
        dtpBegDate->setDate(week.first);
        dtpEndDate->setDate(week.last);
    }
    // The boxes are filled before the load because it reads their current codes. An exception in
    // one step skips the steps after it.
    RunReported([this] {
        fillChoices(cbxCourse, QStringLiteral("SELECT CourseCode, CourseName FROM Sys_Course WHERE isStop = 'n' "
                                              "ORDER BY OrderID, CourseCode"));
        fillChoices(cbxCoach, QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE isTrainer = 'y' ORDER BY pnl"));
        LoadCourseSlots();
    });
}

void TSY_KeChengOrder::LoadCourseSlots()
{
    // The procedure runs before the table is touched, so a call that throws leaves the previous
    // list standing. The arguments go by position: first date, last date, course code, coach
    // number.
    const db::proc::ResultSet rs = db::proc::call(
        common::PubDM->AdoConn, QStringLiteral("pro_KeChengOrder"),
        {dtpBegDate->date().toString(kDateFormat), dtpEndDate->date().toString(kDateFormat),
         cbxCourse->currentData().toString(), cbxCoach->currentData().toString()});
    qryCourseSlots->setReadOnly(false);
    qryCourseSlots->close();
    qryCourseSlots->open();
    // Spans belong to row positions in the grid, not to the data, so those of the previous list
    // would merge unrelated cells of the new one.
    cxgrdCourseSlots->clearSpans();
    for (const QVariantList &row : rs.rows) {
        qryCourseSlots->append();
        // Values are matched by column name, so the procedure may return its columns in another
        // order or add some that the table doesn't know.
        for (int i = 0; i < rs.columns.size(); ++i)
            if (qryCourseSlots->hasField(rs.columns.at(i)))
                qryCourseSlots->setValue(rs.columns.at(i), row.value(i));
        qryCourseSlots->post();
    }
    qryCourseSlots->setReadOnly(true);
    // Equal adjacent dates (and so weekdays) show as one cell.
    auto *model = cxgrdCourseSlots->model();
    // The columns to merge are found by their header text, so these two texts must stay the same
    // as the labels given in FormCreate.
    QList<int> mergedColumns;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString label = model->headerData(c, Qt::Horizontal).toString();
        if (label == QStringLiteral("排课日期") || label == QStringLiteral("星期"))
            mergedColumns << c;
    }
    // Each pass takes one run of equal dates. With three rows of one day followed by one of the
    // next, the first run has start 0 and end 3 and gets a span of three rows; the second has
    // start 3 and end 4 and needs none. Only neighbouring rows are merged, so a date that comes
    // back further down starts a new cell.
    for (int start = 0; start < qryCourseSlots->rowCount();) {
        int end = start + 1;
        const QDate d = qryCourseSlots->row(start).date(QStringLiteral("CreateDate"));
        while (end < qryCourseSlots->rowCount() && qryCourseSlots->row(end).date(QStringLiteral("CreateDate")) == d)
            ++end;
        if (end - start > 1)
            for (int c : mergedColumns)
                cxgrdCourseSlots->setSpan(start, c, end - start, 1);
        start = end;
    }
    if (!qryCourseSlots->isEmpty())
        qryCourseSlots->setCurrentRow(0);
}

void TSY_KeChengOrder::btnOKClick()
{
    if (!qryCourseSlots->isActive() || qryCourseSlots->isEmpty())
        return;
    const common::Record row = qryCourseSlots->current();
    const qlonglong maxNum = row.integer(QStringLiteral("MaxNum"));
    // A maximum of 0 switches the check off. With a maximum of 10 the question comes at 10 booked
    // places but not at 9, and a yes lets the booking go on. The count is the one from the last
    // load.
    if (maxNum != 0 && row.integer(QStringLiteral("YYNum")) >= maxNum
        && !AskConfirm(QStringLiteral("预约数已超过最大学员数,是否继续?")))
        return;
    // The class must be set before the dialog runs, because its FormShow uses these fields for the
    // title and for the list of bookings.
    auto dialog = std::unique_ptr<TSY_KeChengOrderDlg>(createForm<TSY_KeChengOrderDlg>(this));
    dialog->CourseDate = row.date(QStringLiteral("CreateDate"));
    dialog->HourCode = row.text(QStringLiteral("HourCode")).trimmed();
    dialog->HourName = row.text(QStringLiteral("HourName"));
    dialog->CourseCode = row.text(QStringLiteral("CourseCode")).trimmed();
    dialog->CourseName = row.text(QStringLiteral("CourseName"));
    if (common::execModal(*dialog) != QDialog::Accepted)
        return;
    // The reload makes the first row current, so the class just booked is looked up again by date,
    // hour and course. The values must keep the order of the field names given to locate.
    const QVariantList key{dialog->CourseDate, dialog->HourCode, dialog->CourseCode};
    RunReported([this, &key] {
        LoadCourseSlots();
        qryCourseSlots->locate({QStringLiteral("CreateDate"), QStringLiteral("HourCode"), QStringLiteral("CourseCode")}, key);
    });
}

} // namespace workstation

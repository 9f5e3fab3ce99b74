/*
 * Lets a lesson card pick one of today's classes and hands the choice back through public fields.
 * FormShow looks up CardCode, which must be set before the dialog is shown, keeps the card's
 * minutes in m_cardTime and fills one grid from the bookings and one from the timetable.
 * btnOKClick then tests the current row of the visible tab against the clock and those minutes.
 * The class fields are filled before the tests, so after a refusal they still hold the refused
 * class; Accepted is what tells the caller whether to use them.
 */
#include "UntSY_KSKRCCheck.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/ServerClock.h"
#include "database/procedures/CourseOrder.h"
#include "database/desk/EntryChecks.h"
#include "workstation/billing/MemberHintPanel.h"
#include "workstation/shell/Application.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace workstation {

// Only builds the widgets and the closed data sets; the rows, the labels and the binding to the
// grids come in FormShow, once the card is known.
TFrmSY_KSKRCCheck::TFrmSY_KSKRCCheck(QWidget *owner) : TEntryDialog_frm(owner)
{
    setObjectName(QStringLiteral("FrmSY_KSKRCCheck"));
    setWindowTitle(QStringLiteral("刷卡入场 - %s"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(pnlMain);
    pnlMember = new MemberHintPanel(pnlMain);
    pnlMember->btnCancel->hide();
    pnlMember->setFrameShape(QFrame::NoFrame);
    layout->addWidget(pnlMember);
    pgcCourse = new QTabWidget(pnlMain);
    pgcCourse->setObjectName(QStringLiteral("pgcCourse"));
    // The tab and the grid are taken by reference to pointer, so each call also assigns the
    // dialog's own members.
    const auto page = [this](QWidget *&tab, common::DataGrid *&grid, const char *name, const QString &caption) {
        tab = new QWidget(pgcCourse);
        auto *box = new QVBoxLayout(tab);
        grid = new common::DataGrid(tab);
        grid->setObjectName(QLatin1String(name));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        box->addWidget(grid);
        pgcCourse->addTab(tab, caption);
    };
    // The order of these two calls gives the tab indexes: FormShow opens on index 0, the bookings.
    page(tsBooking, grdBooking, "grdBooking", QStringLiteral("预约课程"));
    page(tsToday, grdToday, "grdToday", QStringLiteral("今日课程"));
    layout->addWidget(pgcCourse, 1);
    qryBooking = new common::DataSet(this);
    qryBooking->setObjectName(QStringLiteral("qryBooking"));
    // The bookings come ready from a query, so this set can be read-only at once; qryToday is
    // filled by append and post and gets the flag after that.
    qryBooking->setReadOnly(true);
    qryToday = new common::DataSet(this);
    qryToday->setObjectName(QStringLiteral("qryToday"));
    connect(btnOK, &QPushButton::clicked, this, &TFrmSY_KSKRCCheck::btnOKClick);
}

void TFrmSY_KSKRCCheck::FormShow()
{
    TEntryDialog_frm::FormShow();
    setWindowTitle(QStringLiteral("刷卡入场 - 课时卡扣减课程课时"));
    // Reset first, so that closing the dialog without a successful OK leaves "n".
    Accepted = QStringLiteral("n");
    pgcCourse->setCurrentIndex(0);
    const db::Database &db = common::PubDM->AdoConn;
    const QDate today = common::clock::today();
    RunReported([&] {
        const auto card = db::checkin::findEntryCard(db, CardCode);
        // An unknown card counts as 0 minutes, so a class of 1 minute or more is refused at OK. A
        // fraction is cut off: 90.5 gives 90.
        m_cardTime = card ? int(card->time.toDouble()) : 0;
        if (card && pnlMember->showCard(db, card->cardCode))
            pnlMember->show();
        qryBooking->close();
        // The left joins keep a booking whose class hour or course row is gone, with those columns
        // empty. The code found by the lookup is preferred to the CardCode that was passed in.
        qryBooking->setQuery(db,
                             QStringLiteral("SELECT o.vouCode, h.HourName, c.CourseName, h.Times, o.Memo, o.HourCode, o.CourseCode, "
                                            "h.BegTime, h.EndTime FROM SY_CourseOrder o "
                                            "LEFT JOIN Sys_ClassHour h ON h.HourCode = o.HourCode "
                                            "LEFT JOIN Sys_Course c ON c.CourseCode = o.CourseCode "
                                            "WHERE o.Status = '0' AND o.vouDate = ? AND o.CardCode = ? ORDER BY o.vouCode"),
                             {today, card ? card->cardCode : CardCode});
        qryBooking->open();
        qryBooking->setLabels({{"vouCode", "预约单号"}, {"HourName", "课时名称"}, {"CourseName", "课程名称"},
                               {"Times", "时长"}, {"Memo", "备注"}});
        // Hidden but still selected: btnOKClick reads these columns from the current row.
        for (const char *hidden : {"HourCode", "CourseCode", "BegTime", "EndTime"})
            qryBooking->field(QLatin1String(hidden)).setVisible(false);

        // Today's timetable, as the courses' procedure gives it.
        const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
        const db::proc::ResultSet classes = db::proc::pro_KeChengOrder(db, day, day, QString(), QString());
        qryToday->close();
        // Pairs of column name and label; a null label marks a column that is hidden yet needed at
        // OK.
        static const char *columns[][2] = {{"HourName", "课时名称"}, {"CourseName", "课程名称"}, {"Times", "时长"},
                                           {"Pname", "教练姓名"},   {"RoomName", "教室名称"},   {"MaxNum", "最大学员数"},
                                           {"RcNum", "已入场人数"}, {"HourCode", nullptr},      {"CourseCode", nullptr},
                                           {"BegTime", nullptr},    {"EndTime", nullptr}};
        // The fields outlive close(), so a second showing must not add them again.
        for (const auto &c : columns)
            if (!qryToday->hasField(QLatin1String(c[0])))
                qryToday->addField(QLatin1String(c[0]), common::FieldKind::Text);
        qryToday->open();
        for (const QVariantList &row : classes.rows) {
            qryToday->append();
            for (const auto &c : columns) {
                // Columns are matched by name without regard to case, because a database may
                // return "hourname" for HourName. A column the procedure does not return stays at
                // -1 and gives an empty text.
                int found = -1;
                for (int i = 0; i < classes.columns.size(); ++i)
                    if (classes.columns.at(i).compare(QLatin1String(c[0]), Qt::CaseInsensitive) == 0)
                        found = i;
                qryToday->setValue(QLatin1String(c[0]), found >= 0 ? db::value::trimmed(row.value(found)) : QString());
            }
            qryToday->post();
        }
        for (const auto &c : columns) {
            common::Field &f = qryToday->field(QLatin1String(c[0]));
            if (c[1])
                f.setLabel(QString::fromUtf8(c[1]));
            else
                f.setVisible(false);
        }
        qryToday->setReadOnly(true);
        if (qryToday->rowCount() > 0)
            qryToday->setCurrentRow(0);
        // Bound on the first showing only; a repeated FormShow reuses the binder, which the dialog
        // owns.
        if (!grdBooking->dataSet())
            (new common::FieldBinder(qryBooking, this))->bind(grdBooking);
        if (!grdToday->dataSet())
            (new common::FieldBinder(qryToday, this))->bind(grdToday);
    });
    btnOK->setFocus();
}

void TFrmSY_KSKRCCheck::btnOKClick()
{
    // The zero-padded 24-hour form makes text order equal time order: "09:30" sorts before
    // "10:00", where "9:30" would sort after it.
    const QString now = common::clock::now().toString(QStringLiteral("HH:mm"));
    const bool booking = pgcCourse->currentWidget() == tsBooking;
    common::DataSet *classes = booking ? qryBooking : qryToday;
    if (!classes->isActive() || classes->isEmpty()) {
        ShowInfoBox(booking ? QStringLiteral("无预约课程!") : QStringLiteral("今日无课程!"));
        return;
    }
    const common::Record row = classes->current();
    const QString times = row.text(QStringLiteral("Times"));
    const QString begin = row.text(QStringLiteral("BegTime")), end = row.text(QStringLiteral("EndTime"));
    HourCode = row.text(QStringLiteral("HourCode"));
    HourName = row.text(QStringLiteral("HourName"));
    CourseCode = row.text(QStringLiteral("CourseCode"));
    CourseName = row.text(QStringLiteral("CourseName"));
    // A class of today's timetable is taken without a booking.
    BookingVouCode = booking ? row.text(QStringLiteral("vouCode")) : QString();
    // The class's times are "HH:mm" texts, compared as they are written.
    if (now >= end) {
        // The end minute itself is too late: with an end of "10:00", "09:59" passes and "10:00" is
        // refused. An empty end time is always refused, as every text sorts at or after it. The
        // begin time is only shown, so entry before the class starts is allowed.
        ShowHintBox(QStringLiteral("当前时间[") + now + QStringLiteral("]已超过课时区间[") + begin + QStringLiteral(" - ") + end
                    + QStringLiteral("]不允许再入场!"));
        return;
    }
    // A text that does not parse counts as 0 minutes, and a fraction is cut off as it is for the
    // card.
    const int minutes = int(db::Money::parse(times).value_or(db::Money()).toDouble());
    if (m_cardTime < minutes) {
        ShowHintBox(QStringLiteral("卡余时[") + QString::number(m_cardTime) + QStringLiteral("]不足扣减课时[") + times
                    + QStringLiteral("],请先充值!"));
        return;
    }
    // Despite its name, Hours carries minutes, the same unit as m_cardTime. A 60-minute class
    // needs a balance of at least 60 and returns 60 here.
    Hours = minutes;
    Accepted = QStringLiteral("y");
    accept();
}

} // namespace workstation

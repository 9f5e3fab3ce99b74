/*
 * Builds the shared filter boxes of the course lists and turns them into query conditions. build
 * must come first, since setDates and conditions use the widgets it creates. The page then reaches
 * form to append its own rows, and conditions reads the boxes again whenever a query is put
 * together.
 */
#include "CourseQueryPanel.h"

#include "common/DatePicker.h"
#include "workstation/shell/BasePage.h"

#include <QDate>
#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace workstation::services::courses {

// The click handler runs long after this function has returned, so it holds its own copies of box,
// sql and labels; only the page is held by reference. The copied box and the returned one point at
// the same widgets, so a pick shows up in both.
suppliers::PickBox addPickRow(TBasePage_frm &page, QFormLayout *form, const char *name, const QString &caption,
                              const QString &sql, const QStringList &labels)
{
    suppliers::PickBox box = suppliers::makePickBox(page.pnlGongYChaX, name);
    form->addRow(caption, box.row);
    QObject::connect(box.button, &QToolButton::clicked, &page, [&page, box, sql, labels] {
        suppliers::runPickList([&] { suppliers::pickInto(page, box, sql, labels); });
    });
    return box;
}

void CourseQueryPanel::build(TBasePage_frm &page, const QString &dateCaption)
{
    QFrame *panel = page.pnlGongYChaX;
    // Kept as a member rather than a local so that rows can still be added after build.
    form = new QFormLayout;
    suppliers::addDatePair(form, panel, dtpFrom, dtpTo, "dtpBegDate", "dtpEndDate", dateCaption);
    for (common::DatePicker *box : {dtpFrom, dtpTo})
        box->setShowCheckBox(true);
    hour = addPickRow(page, form, "edtHourCode", QStringLiteral("课时"),
                      QStringLiteral("SELECT HourCode, HourName FROM Sys_ClassHour ORDER BY OrderID, HourCode"),
                      {QStringLiteral("课时编号"), QStringLiteral("课时名称")});
    course = addPickRow(page, form, "edtCourseCode", QStringLiteral("课程"),
                        QStringLiteral("SELECT CourseCode, CourseName FROM Sys_Course ORDER BY OrderID, CourseCode"),
                        {QStringLiteral("课程编号"), QStringLiteral("课程名称")});
    createUser = suppliers::makePickBox(panel, "edtCreateUser");
    form->addRow(QStringLiteral("登记用户"), createUser.row);
    // Unlike the rows from addPickRow, this handler reaches the box through the struct, which must
    // therefore stay at its address while the page lives.
    QObject::connect(createUser.button, &QToolButton::clicked, &page,
                     [this, &page] { suppliers::runPickList([&] { suppliers::pickUser(page, createUser); }); });
    shift = addPickRow(page, form, "edtBanCiCode", QStringLiteral("登记班次"),
                       QStringLiteral("SELECT BanCiCode, BanCiName FROM Sys_BanCi ORDER BY StartTime, BanCiCode"),
                       {QStringLiteral("班次编号"), QStringLiteral("班次名称")});
    // Index 0 puts the filters above what the panel's vertical layout already contains.
    if (auto *layout = qobject_cast<QVBoxLayout *>(panel->layout()))
        layout->insertLayout(0, form);
    else if (!panel->layout())
        (new QVBoxLayout(panel))->addLayout(form);
    else
        panel->layout()->addItem(form);
}

void CourseQueryPanel::setDates(const QDate &from, const QDate &to)
{
    dtpFrom->setDate(from);
    dtpTo->setDate(to);
    dtpFrom->setChecked(true);
    dtpTo->setChecked(true);
}

// dateColumn names a column, not a value, so pass a fixed column name with its alias and never
// typed text. The other conditions expect the alias a to have CreateUser, BanCiCode, HourCode and
// CourseCode.
suppliers::QueryConditions CourseQueryPanel::conditions(const db::Database &db, const char *dateColumn) const
{
    suppliers::QueryConditions c(db);
    c.date(dtpFrom, dateColumn, true);
    c.date(dtpTo, dateColumn, false);
    c.equals(createUser.code, "a.CreateUser");
    c.equals(shift.code, "a.BanCiCode");
    c.equals(hour.code, "a.HourCode");
    c.equals(course.code, "a.CourseCode");
    return c;
}

} // namespace workstation::services::courses

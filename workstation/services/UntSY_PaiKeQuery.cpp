/*
 * Lists the scheduled classes in a grid, filtered by date, coach and classroom. The shared query
 * panel supplies the form and the date conditions, and this page adds its own two pick rows and
 * their conditions. FormFirstShow sets the current month and runs the first query; actOKExecute
 * runs it again with whatever the panel then holds.
 */
#include "UntSY_PaiKeQuery.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "workstation/shell/Application.h"

#include <QVBoxLayout>

namespace workstation {

namespace courses = services::courses;

TSY_PaiKeQuery::TSY_PaiKeQuery(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_PaiKeQuery"));
    setWindowTitle(QStringLiteral("排课查询"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
}

void TSY_PaiKeQuery::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setReportName(QStringLiteral("排课查询"));
    // Has to come first: it sets up query.form, to which the two rows below are added.
    query.build(*this, QStringLiteral("排课日期"));
    coach = courses::addPickRow(*this, query.form, "edtPnl", QStringLiteral("教练"),
                                QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE isTrainer = 'y' ORDER BY pnl"),
                                {QStringLiteral("教练工号"), QStringLiteral("教练姓名")});
    room = courses::addPickRow(*this, query.form, "edtRoomCode", QStringLiteral("教室"),
                               QStringLiteral("SELECT RoomCode, RoomName FROM Sys_ClassRoom ORDER BY OrderID, RoomCode"),
                               {QStringLiteral("教室编号"), QStringLiteral("教室名称")});
    pnlGongYChaX->resize(460, 320);
}

void TSY_PaiKeQuery::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actShenHe, actFanShen});
    const QDate today = common::clock::today();
    // The last day is found by going one month on and one day back, which suits any month length:
    // from 1 February 2024 to 1 March, then back to 29 February.
    const QDate first(today.year(), today.month(), 1);
    query.setDates(first, first.addMonths(1).addDays(-1));
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    RunReported([this] { RunQuery(); });
}

void TSY_PaiKeQuery::RunQuery()
{
    const db::Database &db = common::PubDM->AdoConn;
    // The panel applies its dates to the named column, here the date of the class. The result is
    // then extended, so the dates, coach and room go into one WHERE clause with its parameters in
    // the same order.
    suppliers::QueryConditions c = query.conditions(db, "a.CreateDate");
    c.equals(coach.code, "a.pnl");
    c.equals(room.code, "a.RoomCode");
    // The left joins keep a class whose hour, course, coach or room record is gone; its name is
    // blank but the class still shows. Sorting by date and hour code gives the order of the
    // timetable.
    MainData->setQuery(db,
                       QStringLiteral("SELECT a.CreateDate, a.HourCode, h.HourName, a.CourseCode, c.CourseName, a.pnl, "
                                      "p.pname AS Pname, a.RoomCode, r.RoomName, a.MaxNum, a.MC_NM, a.BanCiCode, "
                                      "a.CreateDateTime, a.CreateUser FROM SY_CourseScheduling a "
                                      "LEFT JOIN Sys_ClassHour h ON h.HourCode = a.HourCode "
                                      "LEFT JOIN Sys_Course c ON c.CourseCode = a.CourseCode "
                                      "LEFT JOIN HR_Personnel p ON p.pnl = a.pnl "
                                      "LEFT JOIN Sys_ClassRoom r ON r.RoomCode = a.RoomCode")
                           + c.whereClause() + QStringLiteral(" ORDER BY a.CreateDate, a.HourCode"),
                       c.params);
    MainData->open();
    MainData->setLabels({{"CreateDate", "排课日期"}, {"HourName", "课时名称"}, {"CourseName", "课程名称"},
                         {"Pname", "教练姓名"}, {"RoomName", "教室名称"}, {"MaxNum", "最大学员数"}, {"MC_NM", "机器名"},
                         {"BanCiCode", "班次编码"}, {"CreateDateTime", "登记时间"}, {"CreateUser", "登记用户"}});
    // The codes are hidden because their names are shown beside them. BanCiCode stays visible, as
    // no name is joined for it.
    for (const char *hidden : {"HourCode", "CourseCode", "pnl", "RoomCode"})
        MainData->field(QString::fromLatin1(hidden)).setVisible(false);
    AfterQuery(windowTitle());
}

void TSY_PaiKeQuery::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunReported([this] { RunQuery(); });
}

} // namespace workstation

// Group courses: the course, class-hour and class-room lists, the weekly timetable and the
// bookings of its classes, with the menu rows of the course pages and dialogs.
#include "../CardNumberColumns.h"
#include "../CodeUsage.h"
#include "../ModuleTables.h"
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

namespace {

// Bookings and timetable rows name the lists, so they are cleared first.
const db::modules::Declaration courseTables{"JS", {
    {QStringLiteral("Sys_ClassRoom")},
    {QStringLiteral("Sys_ClassHour")},
    {QStringLiteral("Sys_Course")},
    {QStringLiteral("SY_CourseScheduling")},
    {QStringLiteral("SY_CourseOrder")},
}};

// A replaced card keeps its course bookings.
const cardnumbers::Declaration courseCardNumbers{{QStringLiteral("SY_CourseOrder"), QStringLiteral("CardCode")}};

const QString kTimetable = QStringLiteral("排课查询");
const QString kBookings = QStringLiteral("预约查询");

// A shift or a user named by a timetable row or a booking stays.
const db::codeusage::Declaration shiftUses{"Shift", {
    {QStringLiteral("SY_CourseScheduling"), QStringLiteral("BanCiCode"), kTimetable},
    {QStringLiteral("SY_CourseOrder"), QStringLiteral("BanCiCode"), kBookings},
}};

void insertDialogMenu(const StepContext &ctx, const char *id, const char *name, const char *formName)
{
    ctx.insert(QStringLiteral("Sys_Menu"),
               {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                QStringLiteral("isPOSPrint")},
               {QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(formName), QStringLiteral("1"),
                QStringLiteral("n")});
}

} // namespace

void applyCourseTables(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_Course (
        CourseCode VARCHAR(2) NOT NULL PRIMARY KEY,
        CourseName VARCHAR(30) NOT NULL,
        pnl VARCHAR(10),
        RoomCode VARCHAR(2),
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_ClassHour (
        HourCode VARCHAR(2) NOT NULL PRIMARY KEY,
        HourName VARCHAR(30) NOT NULL,
        BegTime VARCHAR(5),
        EndTime VARCHAR(5),
        Times INTEGER,
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_ClassRoom (
        RoomCode VARCHAR(2) NOT NULL PRIMARY KEY,
        RoomName VARCHAR(30) NOT NULL,
        MaxNum INTEGER,
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER))"));
    // One course or none per class hour of a day.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_CourseScheduling (
        CreateDate {DATE} NOT NULL,
        HourCode VARCHAR(2) NOT NULL,
        CourseCode VARCHAR(2),
        pnl VARCHAR(10),
        RoomCode VARCHAR(2),
        MaxNum INTEGER,
        MC_NM VARCHAR(30),
        BanCiCode VARCHAR(2),
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME},
        PRIMARY KEY (CreateDate, HourCode)))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_CourseOrder (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        vouDate {DATE} NOT NULL,
        HourCode VARCHAR(2) NOT NULL,
        CourseCode VARCHAR(2) NOT NULL,
        Status VARCHAR(1) NOT NULL DEFAULT '0',
        CardCode VARCHAR(16) NOT NULL,
        MemberType VARCHAR(1),
        CardTypeCode VARCHAR(10),
        QxUser VARCHAR(8),
        QxDate {DATETIME},
        Memo VARCHAR(200),
        MC_NM VARCHAR(30),
        BanCiCode VARCHAR(2),
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME}))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_CourseOrder_Class ON SY_CourseOrder (vouDate, HourCode, CourseCode)"));
    // One booking that is not cancelled per card and class, whichever desk books it.
    ctx.ddl(QStringLiteral("CREATE UNIQUE INDEX UX_SY_CourseOrder_Card ON SY_CourseOrder "
                           "(vouDate, HourCode, CourseCode, CardCode) WHERE Status <> '2'"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_CourseOrder_CardCode ON SY_CourseOrder (CardCode)"));
}

void applyCourseMenus(const StepContext &ctx)
{
    insertDialogMenu(ctx, "700101", "预约课程", "SY_KeChengOrder");
    insertListWindowMenu(ctx, 700102, "预约查询", "SY_KeChengOrderQuery");
    insertDialogMenu(ctx, "700103", "课程安排", "SY_KeChengAnPai");
    insertListWindowMenu(ctx, 700104, "排课查询", "SY_PaiKeQuery");
    insertListWindowMenu(ctx, 700105, "课程资料", "Sys_KeChengZLfrm");
}

} // namespace db::schema

/*
 * Lists class bookings by date, card, name, phone number and state, and cancels the selected one.
 * FormCreate adds its own boxes to the common query form, and FormFirstShow sets today as the
 * range and runs the first query. RunQuery turns the boxes into SQL conditions with their
 * parameters; it runs again after a confirmed query and after a cancellation attempt that raised
 * no database error. actDeleteExecute doesn't remove a row but has the booking cancelled, and
 * looks at the state twice: in the row as listed, then in the outcome from the database.
 */
#include "UntSY_KeChengOrderQuery.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/Courses.h"
#include "database/TextSearch.h"
#include "workstation/shell/Application.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRadioButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCourseBookings, "zur.services.coursebookings")

namespace workstation {

TSY_KeChengOrderQuery::TSY_KeChengOrderQuery(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_KeChengOrderQuery"));
    setWindowTitle(QStringLiteral("预约查询"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
}

void TSY_KeChengOrderQuery::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setReportName(QStringLiteral("预约查询"));
    // This has to come first: the boxes below are added as rows to query.form.
    query.build(*this, QStringLiteral("预约日期"));
    const auto box = [this](const char *name, const QString &caption) {
        auto *edit = new QLineEdit(pnlGongYChaX);
        edit->setObjectName(QLatin1StringView(name));
        query.form->addRow(caption, edit);
        return edit;
    };
    edtCardCode = box("edtCardCode", QStringLiteral("会员卡号"));
    edtMemberName = box("edtMemberName", QStringLiteral("会员姓名"));
    edtMobile = box("edtMobile", QStringLiteral("手机号码"));
    grpStatus = new QGroupBox(pnlGongYChaX);
    grpStatus->setObjectName(QStringLiteral("grpStatus"));
    grpStatusButtons = new QButtonGroup(this);
    auto *statusRow = new QHBoxLayout(grpStatus);
    // The buttons get the ids 0 to 3 in the order of the captions, and RunQuery works the stored
    // status out from the id. Moving or inserting a caption therefore changes what the filter
    // finds.
    int id = 0;
    for (const QString &caption : {QStringLiteral("全部"), QStringLiteral("预约中"), QStringLiteral("预约完成"),
                                   QStringLiteral("预约取消")}) {
        auto *radio = new QRadioButton(caption, grpStatus);
        radio->setObjectName(QStringLiteral("rbStatus%1").arg(id));
        grpStatusButtons->addButton(radio, id++);
        statusRow->addWidget(radio);
    }
    // The form opens on id 1, the bookings still open, which are the ones that can be cancelled.
    grpStatusButtons->button(1)->setChecked(true);
    query.form->addRow(grpStatus);
    pnlGongYChaX->resize(480, 420);
    cxgrdMain->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
}

void TSY_KeChengOrderQuery::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    // The delete action is left out of this list because it does the cancelling here.
    HideActions({actInset, actEdit, actCancel, actSave, actShenHe, actFanShen});
    const QDate today = common::clock::today();
    // The dates must be set before the first RunQuery, which reads them as conditions on the
    // booking date.
    query.setDates(today, today);
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    RunReported([this] { RunQuery(); });
}

void TSY_KeChengOrderQuery::RunQuery()
{
    const db::Database &db = common::PubDM->AdoConn;
    suppliers::QueryConditions c = query.conditions(db, "a.vouDate");
    c.equals(edtCardCode, "a.CardCode");
    c.equals(edtMobile, "m.Mobile");
    const QString name = edtMemberName->text().trimmed();
    // Card and phone number are compared as a whole, while the name may match anywhere in the
    // member's name. The condition and its parameter are added together because the question marks
    // are filled by position.
    if (!name.isEmpty()) {
        c.where << db::search::condition(QStringLiteral("m.MemberName"));
        c.params << db::search::pattern(name, db::search::Match::Contains);
    }
    // The stored status is one less than the button id: id 1 gives '0' for open, id 2 gives '1'
    // for attended and id 3 gives '2' for cancelled. Id 0, all bookings, adds no condition, and
    // neither does -1, which Qt returns when no button is checked.
    const int status = grpStatusButtons->checkedId();
    if (status >= 1 && status <= 3) {
        c.where << QStringLiteral("a.Status = ?");
        c.params << QString::number(status - 1);
    }
    // The left joins keep a booking in the list even when its hour, course, member or card type
    // has no row of its own. The card type shown is the one stored with the booking, whereas the
    // booking dialog lists the member's current type.
    MainData->setQuery(db,
                       QStringLiteral("SELECT a.vouCode, a.vouDate, a.HourCode, h.HourName, a.CourseCode, c.CourseName, "
                                      "a.CardCode, m.MemberName, m.Mobile, t.CardTypeName, a.Memo, a.MC_NM, a.BanCiCode, "
                                      "a.CreateDateTime, a.CreateUser, a.QxUser, a.QxDate, a.Status "
                                      "FROM SY_CourseOrder a LEFT JOIN Sys_ClassHour h ON h.HourCode = a.HourCode "
                                      "LEFT JOIN Sys_Course c ON c.CourseCode = a.CourseCode "
                                      "LEFT JOIN HY_Member m ON m.CardCode = a.CardCode "
                                      "LEFT JOIN HY_CardType t ON t.CardTypeCode = a.CardTypeCode")
                           + c.whereClause() + QStringLiteral(" ORDER BY a.vouCode"),
                       c.params);
    MainData->setKeyFields({QStringLiteral("vouCode")});
    MainData->open();
    MainData->setLabels({{"vouCode", "预约单号"}, {"vouDate", "预约日期"}, {"HourName", "课时名称"}, {"CourseName", "课程名称"},
                         {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"}, {"Mobile", "手机号码"},
                         {"CardTypeName", "卡类型"}, {"Memo", "备注"}, {"MC_NM", "机器名"}, {"BanCiCode", "班次编码"},
                         {"CreateDateTime", "登记时间"}, {"CreateUser", "登记用户"}, {"QxUser", "取消用户"},
                         {"QxDate", "取消时间"}});
    // These columns are hidden, not dropped from the query: actDeleteExecute reads Status from the
    // current row.
    for (const char *hidden : {"HourCode", "CourseCode", "Status"})
        MainData->field(QString::fromLatin1(hidden)).setVisible(false);
    AfterQuery(windowTitle());
}

void TSY_KeChengOrderQuery::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunReported([this] { RunQuery(); });
}

void TSY_KeChengOrderQuery::actDeleteExecute()
{
    if (!MainData->isActive() || MainData->isEmpty()) {
        ShowWarningBox(QStringLiteral("没有可取消的预约!"));
        return;
    }
    const common::Record row = MainData->current();
    // Tells the user why a state can't be cancelled and returns true; another state returns false
    // without a message. The early check uses the result, while the calls after the cancellation
    // want only the message.
    const auto refuseState = [](const QString &status) {
        if (status == QLatin1String("1")) {
            ShowWarningBox(QStringLiteral("预约客人已成功入场,不允许再取消!"));
            return true;
        }
        if (status == QLatin1String("2")) {
            ShowWarningBox(QStringLiteral("此预约信息已取消!"));
            return true;
        }
        return false;
    };
    // Refusing on the listed state spares the user a pointless question. The list may be out of
    // date, though, so the outcome of cancelBooking has the last word.
    if (refuseState(row.text(QStringLiteral("Status")).trimmed()))
        return;
    if (!AskConfirm(QStringLiteral("您确定取消此会员的课程预约信息吗？")))
        return;
    db::courses::CancelOutcome outcome = db::courses::CancelOutcome::Cancelled;
    try {
        outcome = db::courses::cancelBooking(common::PubDM->AdoConn, row.text(QStringLiteral("vouCode")),
                                             common::PubDM->LoginUserId());
    } catch (const db::DbError &e) {
        // Returning here skips the new query, so the list stays as it was and the same booking can
        // be tried again.
        qCWarning(lcCourseBookings).noquote() << "booking not cancelled:" << e.technical();
        ShowInfoBox(QStringLiteral("取消失败!"));
        return;
    }
    // Another desk changed the booking since the list was read: its state as it is now.
    if (outcome == db::courses::CancelOutcome::Attended)
        refuseState(QStringLiteral("1"));
    else if (outcome == db::courses::CancelOutcome::AlreadyCancelled)
        refuseState(QStringLiteral("2"));
    else if (outcome == db::courses::CancelOutcome::Missing)
        ShowWarningBox(QStringLiteral("没有可取消的预约!"));
    // Runs after a refusal as well as a success, so the list shows the stored state. With the
    // filter on open bookings, a booking just cancelled drops out of it.
    RunReported([this] { RunQuery(); });
}

} // namespace workstation

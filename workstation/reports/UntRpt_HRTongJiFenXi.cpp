/*
 * Counts staff by a chosen dimension and lists the people of the current group. The panel built
 * from staffFilterTable and the department of the tree give the conditions; Search joins them and
 * passes them with the checked dimension to StatisticsCore, which runs the count. The radio
 * buttons and the dimensions share one order, because the checked button is used as an index into
 * the list.
 */
#include "UntRpt_HRTongJiFenXi.h"

#include "common/DataSet.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "workstation/shell/Application.h"

#include <QCheckBox>
#include <QPushButton>

namespace workstation::reports {

using common::FieldKind;
using Sum = common::DataGrid::Summary;

// The column names carry no alias, so the view or query these filters are applied to must offer
// all of them under exactly these names. The list keeps the order of the appends: the status
// lists, when asked for, stand before the code boxes.
QList<StatFilter> staffFilterTable(bool withStatus, bool picks)
{
    using B = StatBox;
    using Day = db::reports::DayColumn;
    using namespace statfilter;
    QList<StatFilter> table{
        dates("登记日期", "edtDJRQ1", "edtDJRQ2", "CreateDateTime", Day::DateTime),
        dates("入职日期", "edtRZRQ1", "edtRZRQ2", "EntryDate", Day::Date),
        dates("离职日期", "edtLZRQ1", "edtLZRQ2", "didate", Day::Date),
        // Both bounds on the contract's start.
        dates("合同日期", "edtHTRQ1", "edtHTRQ2", "htBegDate", Day::Date),
        monthDays("出生日期", "edtCSRQ1", "edtCSRQ2", "Birthday"),
        text(B::Exact, "员工工号", "edtPnl", "pnl"),
        text(B::Prefix, "员工姓名", "edtPname", "Pname"),
        text(B::Prefix, "证件号码", "edtIDNumber", "IDNumber"),
        text(B::Prefix, "手机号码", "edtMobile", "Mobile"),
        text(B::Prefix, "社保卡号", "edtHealthCardNumber", "HealthCardNumber"),
        text(B::Prefix, "考勤卡号", "edtKQCardNumber", "KQCardNumber"),
        text(B::Prefix, "合同号", "edtHtCode", "htCode"),
        text(B::Exact, "宿舍房号", "edtDormCode", "DormCode"),
        text(B::Exact, "紧急联络人", "edtJJLLRXM", "JJLLRXM"),
        text(B::Exact, "紧急联络人电话", "edtJJLLRDH", "JJLLRDH"),
        numbers("身高(cm)", "edtSG1", "edtSG2", "SG"),
        numbers("体重(kg)", "edtTZ1", "edtTZ2", "TZ"),
    };
    table << contacts() << lists(true);
    if (withStatus) {
        // No leaving date: null, or the day the database makes of an empty text.
        const QDate none(1900, 1, 1);
        // The column takes the place of %1 and the date that of the question mark. A didate of
        // null or 1900-01-01 is found under 在职, one of 2024-03-05 under 离职. The blacklist choice
        // works alike: null and 'n' both mean not listed, and only 'y' means listed.
        table << list("是否在职", "cbbZaiZhi", "didate",
                      {{"在职", {}, QStringLiteral("(%1 IS NULL OR %1 = ?)"), {none}},
                       {"离职", {}, QStringLiteral("(%1 IS NOT NULL AND %1 <> ?)"), {none}}})
              << list("是否黑名单", "cbbBlacklist", "isBlacklist",
                      {{"非黑名单", {}, QStringLiteral("COALESCE(%1, 'n') = 'n'")}, {"黑名单", QStringLiteral("y")}});
    }
    table << code("登记用户", "edtDJYH", "CreateUser", PickList::Users, nullptr, picks)
          << code("员工类别", "edtPnlType", "pnlTypeCode", PickList::StaffTypes, nullptr, picks)
          << code("职务类型", "edtZW", "zwCode", PickList::StaffPosts, nullptr, picks)
          << code("离职类别", "edtDiType", "diCode", PickList::LeavingTypes, nullptr, picks)
          << places(picks)
          << code("宗教信仰", "edtZJXY", "ZJXYCode", PickList::Religions, nullptr, picks)
          << flag("会籍顾问", "chkConsultant", "isConsultant")
          << flag("私人教练", "chkTrainer", "isTrainer");
    return table;
}

// Replaces columns and footers only; the grid, the data set and the source of the rows remain the
// caller's business. The source must supply both SexName and the raw Sex code.
void setStaffList(ListSpec &list)
{
    list.columns = {
        {"pnl", "工号"}, {"pname", "姓名"}, {"secName", "部门名称"}, {"pnlTypeName", "员工类别"}, {"zwName", "职务"},
        {"SexName", "性别"}, {"Mobile", "移动号码"}, {"IDNumber", "证件号码"}, {"Certificate_Nm", "证件类型"},
        {"Birthday", "出生日期", true, FieldKind::Date}, {"HJAddress", "户籍地址"}, {"XJAddress", "现居地址"},
        {"CreateDateTime", "登记时间", true, FieldKind::DateTime}, {"CreateUser", "登记用户"}, {"Sex", "性别", false},
    };
    list.footers = {{"pnl", Sum::Count, "行数：###"}};
}

// The position in this list is the number of the radio button, so the order and length must not
// depend on the dialect or the year. Department is 0 and staff type 1; zwCode follows the entries
// of personDimensions.
QList<StatDimension> TRpt_HRTongJiFenXifrm::dimensions(const db::Dialect &dialect, int currentYear)
{
    return QList<StatDimension>{codedDimension("部门", "secCode", QStringLiteral("SecName")),
                                codedDimension("员工类别", "pnlTypeCode", QStringLiteral("pnlTypeName"))}
           + personDimensions(dialect, currentYear) + QList<StatDimension>{codedDimension("职务类型", "zwCode", QStringLiteral("zwName"))}
           + personDimensionsAfter();
}

TRpt_HRTongJiFenXifrm::TRpt_HRTongJiFenXifrm(QWidget *owner) : TRpt_HRBasefrm(QStringLiteral("TRpt_HRTongJiFenXifrm"), owner)
{
    filters = new StatFilterPanel(*this, pnlGongYChaX, staffFilterTable(true, true));
    // Only the captions are used here, so a fixed dialect and year will do. Search builds the list
    // again with the real ones.
    m_group = makeDimensionGroup(pnlGongYChaX, captionsOf(dimensions(db::Dialect(db::Engine::SQLite), 2000)), true);
    RGQuery = m_group.RGQuery;
    isSex = m_group.isSex;
    btn1 = addClearButton(pnlGongYChaX);
    connect(btn1, &QPushButton::clicked, this, &TRpt_HRTongJiFenXifrm::btn1Click);

    stat = new StatisticsCore(*this, core, QStringLiteral("人事统计分析"));
    // These members are shortcuts to objects held by stat and core, so they can be set only once
    // stat exists.
    qryTJFX = stat->qryTJFX;
    cxgrd1 = stat->groups.grid;
    cxgrd3 = core.main.grid;
    stat->countByDimension(QStringLiteral("HR_PersonnelView"), QStringLiteral("pnl"));
    setStaffList(core.main);
    core.setup();
}

void TRpt_HRTongJiFenXifrm::FormFirstShow()
{
    // Filled before the base method runs, so that whatever it reads from the panel finds the dates
    // set.
    filters->setDates(common::clock::today());
    TRpt_HRBasefrm::FormFirstShow();
}

void TRpt_HRTongJiFenXifrm::actOKExecute()
{
    // The qualified call goes straight to TBasePage_frm and passes over any override in the
    // classes between; the count itself is started by the next line.
    TBasePage_frm::actOKExecute();
    RunReported([this] { Search(); });
}

// Handles no failure itself: an exception goes to the caller, which is RunReported for the button
// and the base class for a change of department.
void TRpt_HRTongJiFenXifrm::Search()
{
    const db::Database &db = common::PubDM->AdoConn;
    db::reports::Conditions condition;
    condition.exact(QStringLiteral("secCode"), SelectedSecCode());
    // The bare %1 takes the panel's conditions as they are, without wrapping them in a subquery,
    // so they apply to the same staff row as the department.
    condition.clause(filters->conditions(db.dialect()), QStringLiteral("%1"));
    // The dimensions are built anew for each run, so a page left open over New Year counts with
    // the new year. value() returns a default-constructed dimension for an index outside the list
    // instead of failing.
    stat->runDimension(dimensions(db.dialect(), common::clock::today().year()).value(m_group.checked()), isSex->isChecked(), condition);
}

void TRpt_HRTongJiFenXifrm::btn1Click()
{
    filters->clear();
}

void TRpt_HRTongJiFenXifrm::qryTJFXAfterScroll()
{
    RunReported([this] { stat->qryTJFXAfterScroll(); });
}

} // namespace workstation::reports

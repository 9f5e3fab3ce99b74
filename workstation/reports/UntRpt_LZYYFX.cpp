/*
 * Counts the staff who have a leaving date by leaving category and lists the staff of the category
 * under the cursor. Search() builds one condition from the department tree and the panel, keeps it
 * in stat->StatCondition and runs the grouped count with it. The drill query later starts from
 * that kept condition, so the list still belongs to the counts shown even if the boxes were edited
 * since.
 */
#include "UntRpt_LZYYFX.h"

#include "UntRpt_HRTongJiFenXi.h"
#include "common/DataSet.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "workstation/shell/Application.h"

#include <QPushButton>

namespace workstation::reports {

using common::FieldKind;
using Sum = common::DataGrid::Summary;

TRpt_HRLZYYFXfrm::TRpt_HRLZYYFXfrm(QWidget *owner) : TRpt_HRBasefrm(QStringLiteral("TRpt_HRLZYYFXfrm"), owner)
{
    filters = new StatFilterPanel(*this, pnlGongYChaX, staffFilterTable(false, false));
    btn1 = addClearButton(pnlGongYChaX);
    connect(btn1, &QPushButton::clicked, this, &TRpt_HRLZYYFXfrm::btn1Click);

    stat = new StatisticsCore(*this, core, QStringLiteral("离职原因分析"));
    stat->labelField = QStringLiteral("diName");
    stat->showShare = false;
    qryTJFX = stat->qryTJFX;
    cxgrd1 = stat->groups.grid;
    cxgrd3 = core.main.grid;
    stat->groups.columns = {{"diCode", "离职类别编码"}, {"diName", "离职类别名称"}, {"RenShu", "人数", true, FieldKind::Integer}};
    stat->groups.footers = {{"RenShu", Sum::Sum, "###.##"}};
    // COALESCE on diCode must match the grouping in Search(). A plain comparison never matches
    // NULL in SQL, so staff without a category would be counted above but missing from the list.
    stat->drillQuery = [this](const common::Record &row) {
        db::reports::Conditions c;
        c.clause(stat->StatCondition, QStringLiteral("%1"));
        c.clause(QStringLiteral("COALESCE(diCode, '') = ?"), {row.text(QStringLiteral("diCode"))});
        return StatQuery{QStringLiteral("SELECT * FROM HR_PersonnelView ") + c.where(), c.params()};
    };
    setStaffList(core.main);
    core.setup();
}

void TRpt_HRLZYYFXfrm::FormFirstShow()
{
    filters->setDates(common::clock::today());
    TRpt_HRBasefrm::FormFirstShow();
}

// Goes straight to TBasePage_frm, past the handlers of the report bases, and then runs the search
// itself.
void TRpt_HRLZYYFXfrm::actOKExecute()
{
    TBasePage_frm::actOKExecute();
    RunReported([this] { Search(); });
}

void TRpt_HRLZYYFXfrm::Search()
{
    const db::Database &db = common::PubDM->AdoConn;
    db::reports::Conditions condition;
    condition.exact(QStringLiteral("secCode"), SelectedSecCode());
    condition.clause(filters->conditions(db.dialect()), QStringLiteral("%1"));
    // Only staff who have left: a leaving date other than the day an empty text becomes.
    condition.clause(QStringLiteral("didate IS NOT NULL AND didate <> ?"), {QDate(1900, 1, 1)});
    // Stored before the groups are reopened, so that a drill from the new groups uses the new
    // condition and not that of the previous run.
    stat->StatCondition = condition;
    // The inner query replaces NULLs first, so the outer one groups by the replaced values. Two
    // leavers with neither code nor name thus form one row with RenShu 2.
    stat->reopen({QStringLiteral("SELECT g.c AS diCode, g.n AS diName, COUNT(*) AS RenShu"
                                 " FROM (SELECT COALESCE(diCode, '') AS c, COALESCE(diName, '') AS n FROM HR_PersonnelView %1) g"
                                 " GROUP BY g.c, g.n ORDER BY g.c, g.n")
                      .arg(condition.where()),
                  condition.params()});
}

void TRpt_HRLZYYFXfrm::btn1Click()
{
    filters->clear();
}

void TRpt_HRLZYYFXfrm::qryTJFXAfterScroll()
{
    RunReported([this] { stat->qryTJFXAfterScroll(); });
}

} // namespace workstation::reports

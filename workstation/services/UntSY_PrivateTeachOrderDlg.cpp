/*
 * Adapts the venue booking dialog to coaches by handing the base a Resource with the coach table,
 * column names, texts and booked-times query. Coaches come from a flat grid, and both ways of
 * choosing one, a grid row or a typed code, end in addVenue. Only personnel marked as trainers can
 * be reached by either way, because both queries share kTrainer. The chosen coaches stand in
 * mtTab, from which clashMessage takes the name for its text.
 */
#include "UntSY_PrivateTeachOrderDlg.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "workstation/shell/Application.h"
#include "workstation/members/PointsCardBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace workstation {

namespace value = db::value;

namespace {

// Starts from the venue wording and replaces the expiry suffix alone, so later changes to the
// other venue texts apply to coaches too.
services::DeskCardWording coachCardWording()
{
    services::DeskCardWording wording = services::venueCardWording();
    wording.expirySuffix = QStringLiteral("],暂不能使用!");
    return wording;
}

// The column has no alias, so the condition fits queries on HR_Personnel alone. A null isTrainer
// counts as not a trainer.
const QString kTrainer = QStringLiteral("COALESCE(isTrainer, 'n') = 'y'");

} // namespace

// Resource is filled by position, so the order of these texts matters. Its query has one
// placeholder, the coach code.
TSY_PrivateTeachOrderDlg::TSY_PrivateTeachOrderDlg(QWidget *owner)
    : TSY_ChangDiOrderDlg(
          Resource{db::venues::BookingTable::coaches(), QStringLiteral("pnl"), QStringLiteral("pname"), QStringLiteral("私教工号"),
                   QStringLiteral("私教姓名"), QStringLiteral("私教"), QStringLiteral("私教工号(F2)"),
                   QStringLiteral("已被预订的私教信息"), QStringLiteral("本次预订的私教"), QStringLiteral("请先增加私教!"),
                   QStringLiteral("SELECT o.pnl, p.pname, o.OrderClient, o.Phone, o.BegDateTime, o.EndDateTime "
                                  "FROM SY_PrivateTeachOrder o LEFT JOIN HR_Personnel p ON p.pnl = o.pnl WHERE o.pnl = ?"),
                   coachCardWording()},
          owner)
{
    setObjectName(QStringLiteral("SY_PrivateTeachOrderDlg"));
    setWindowTitle(QStringLiteral("私教预约"));
    mtPersonnel = new common::DataSet(this);
    mtPersonnel->setObjectName(QStringLiteral("mtPersonnel"));
    cxgrdPersonnel = new common::DataGrid(grpResource);
    cxgrdPersonnel->setObjectName(QStringLiteral("cxgrdPersonnel"));
    cxgrdPersonnel->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new common::FieldBinder(mtPersonnel, this))->bind(cxgrdPersonnel);
    resourceLayout->addWidget(cxgrdPersonnel);
    // The double click and the add button share one slot, which works on the grid's current row,
    // so the button needs no selection logic of its own.
    connect(cxgrdPersonnel, &QAbstractItemView::doubleClicked, this, &TSY_PrivateTeachOrderDlg::cxgrdPersonnelDblClick);
    connect(btnAdd, &QPushButton::clicked, this, &TSY_PrivateTeachOrderDlg::cxgrdPersonnelDblClick);
}

void TSY_PrivateTeachOrderDlg::loadResources()
{
    RunReported([&] {
        // Closed before the new query is set, so the method can also be used to load the list
        // again.
        mtPersonnel->close();
        mtPersonnel->setQuery(common::PubDM->AdoConn,
                              QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE ") + kTrainer + QStringLiteral(" ORDER BY pnl"));
        mtPersonnel->open();
        mtPersonnel->setLabels({{"pnl", "私教工号"}, {"pname", "私教姓名"}});
        cxgrdPersonnel->clearSummaries();
        cxgrdPersonnel->addSummary(QStringLiteral("pnl"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    });
    // Stands outside the reported block, so the code box gets the focus even when loading the
    // coaches failed.
    edtSPH->setFocus();
}

void TSY_PrivateTeachOrderDlg::cxgrdPersonnelDblClick()
{
    // Covers a list that failed to load as well as one without coaches; there is no current row to
    // read in either case.
    if (!mtPersonnel->isActive() || mtPersonnel->isEmpty())
        return;
    const common::Record coach = mtPersonnel->current();
    RunReported([&] {
        const QString code = coach.text(QStringLiteral("pnl")).trimmed();
        // The booked times are filled before the coach is added, so an error while reading them
        // leaves the coach out of the booking.
        fillBookedList(code);
        addVenue(code, coach.text(QStringLiteral("pname")).trimmed());
    });
}

void TSY_PrivateTeachOrderDlg::edtSPHReturn()
{
    const QString code = edtSPH->text().trimmed();
    if (code.isEmpty()) {
        members::refuseInput(edtSPH, QStringLiteral("请输入私教工号!"));
        return;
    }
    RunReported([&] {
        // The trainer condition is part of the lookup, so the code of a member of staff who is not
        // a trainer is reported as not existing. Code and name are then taken from the database
        // row and not from the typed text.
        QSqlQuery q = common::PubDM->AdoConn.run(
            QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE pnl = ? AND ") + kTrainer, {code});
        if (!q.next()) {
            ShowErrorBox(QStringLiteral("私教工号[") + code + QStringLiteral("]不存在,请查证!"));
            edtSPH->setFocus();
            return;
        }
        addVenue(value::trimmed(q.value(0)), value::trimmed(q.value(1)));
    });
}

// clash.venue holds the coach's code. The rows of mtTab are searched for that code to find the
// name, and the code itself stays in the message when no row matches.
QString TSY_PrivateTeachOrderDlg::clashMessage(const db::venues::Booking &clash) const
{
    // The clash names the coach by name.
    QString name = clash.venue;
    for (int i = 0; i < mtTab->rowCount(); ++i)
        if (mtTab->row(i).text(QStringLiteral("pnl")) == clash.venue)
            name = mtTab->row(i).text(QStringLiteral("pname"));
    return QStringLiteral("私教[") + name + QStringLiteral("]在时段[") + db::venues::minuteText(clash.begin) + QStringLiteral("]->[")
           + db::venues::minuteText(clash.end) + QStringLiteral("]内已被预订,请查证!");
}

} // namespace workstation

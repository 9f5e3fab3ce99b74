/*
 * Shows the consumptions booked against one purchase in a read-only grid with a row count and a
 * total of hours. The caller sets VouCode before showing the dialog, since FormShow binds it to
 * the query. Query and column setup are those of the consumption page.
 */
#include "UntSY_SJXFDetailDlg.h"

#include "UntSY_PrivateTeachXF.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "workstation/shell/Application.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace workstation {

TSY_SJXFDetailDlg::TSY_SJXFDetailDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_SJXFDetailDlg"));
    setWindowTitle(QStringLiteral("私教消费明细"));
    qryDetail = new common::DataSet(this);
    qryDetail->setObjectName(QStringLiteral("qryDetail"));
    qryDetail->setReadOnly(true);
    cxgrdDetail = new common::DataGrid(pnlMain);
    cxgrdDetail->setObjectName(QStringLiteral("cxgrdDetail"));
    cxgrdDetail->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdDetail->addSummary(QStringLiteral("Number"), common::DataGrid::Summary::Sum, QStringLiteral("####.##"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(cxgrdDetail);
    // There is nothing to confirm in a read-only list, so the OK button is hidden.
    btnOK->hide();
    resize(760, 420);
    auto *binder = new common::FieldBinder(qryDetail, this);
    // Bound while the data set is still closed; the rows arrive when FormShow opens it.
    binder->bind(cxgrdDetail);
}

void TSY_SJXFDetailDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    RunReported([this] {
        // sjvouCode is the purchase number stored in the consumption. The leading space is needed
        // because consumptionSelect appends the text unchanged. The query is set at each show, so
        // a changed VouCode takes effect the next time.
        qryDetail->setQuery(common::PubDM->AdoConn,
                            services::coaching::consumptionSelect(QStringLiteral(" WHERE a.sjvouCode = ? ORDER BY a.vouCode")),
                            {VouCode});
        qryDetail->open();
        services::coaching::showConsumptionColumns(*qryDetail, false);
    });
}

} // namespace workstation

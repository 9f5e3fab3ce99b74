#pragma once

#include "CoachingQueryPanel.h"
#include "workstation/shell/BaseWorkFrm.h"

namespace common {
class DataGrid;
}

namespace workstation {

namespace services::coaching {
// The consumptions with the card's holder and current card type, the users' and the coach's
// names, as the consumption list and the purchase's detail show them (alias a); `where` is
// appended as it stands.
QString consumptionSelect(const QString &where);
// Labels and the visible columns of that query.
void showConsumptionColumns(common::DataSet &ds, bool withRegistration);
}

// "私教消费明细": the consumption records, filtered by the query panel; a deletion gives the
// hours back to the purchase.
class TSY_PrivateTeachXFfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_PrivateTeachXFfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;
    services::coaching::CoachingQueryPanel query;

    void RunQuery();

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actDeleteExecute() override;
    void actOKExecute() override;
};

} // namespace workstation

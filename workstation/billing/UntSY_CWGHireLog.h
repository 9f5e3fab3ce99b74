#pragma once

#include "workstation/shell/BaseWorkFrm.h"

namespace common {
class DataGrid;
}

namespace workstation {

class DeskQueryPanel;

// "租用查询": the locker hires, open and ended, read-only, newest first, narrowed by the hire
// and stop dates, card, member name (from its start), locker type and locker, user, card type
// and card kind; the row count and the sums of the rents under the list.
class TSY_CWGHireLog : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_CWGHireLog(QWidget *owner = nullptr);

    DeskQueryPanel *queryPanel = nullptr;
    common::DataGrid *cxgrdMain;

    // Runs the query of the set filters (the query panel's OK and the refresh).
    void RunQuery();

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    void dxBarBtnShuaXinClick() override;
};

} // namespace workstation

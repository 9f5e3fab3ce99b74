#pragma once

#include "CourseQueryPanel.h"
#include "workstation/shell/BaseWorkFrm.h"

namespace common {
class DataGrid;
}

namespace workstation {

// "排课查询": the stored classes of the timetable with their names, filtered by the query
// panel (this month at first); read-only.
class TSY_PaiKeQuery : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_PaiKeQuery(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;
    services::courses::CourseQueryPanel query;
    suppliers::PickBox coach, room;

    void RunQuery();

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actOKExecute() override;
};

} // namespace workstation

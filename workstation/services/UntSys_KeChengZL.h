#pragma once

#include "workstation/shell/BaseWorkFrm.h"

class QTabWidget;

namespace common {
class DataGrid;
}

namespace workstation {

// "课程资料": the courses, the class hours of a day and the class rooms, one tab and grid each;
// the toolbar's add, edit, delete, cancel and save act on the grid that last had the focus.
class TSys_KeChengZLfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSys_KeChengZLfrm(QWidget *owner = nullptr);

    QTabWidget *pgcMain;
    common::DataGrid *cxgrdCourse, *cxgrdClassHour, *cxgrdClassRoom;
    common::DataSet *qryClassHour, *qryClassRoom;

    // The checks before a row is written; false (with the message) leaves it in edit.
    bool MainDataBeforePost(common::DataSet &ds);
    bool qryClassHourBeforePost(common::DataSet &ds);
    bool qryClassRoomBeforePost(common::DataSet &ds);

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    // The coach and room pick buttons of the course grid (only on a row in edit).
    virtual void cxGridDBTableView2pnlPropertiesButtonClick();
    virtual void cxGridDBTableView2RoomCodePropertiesButtonClick();

private:
    void newRow(common::DataSet &ds, common::DataGrid *grid);
};

} // namespace workstation

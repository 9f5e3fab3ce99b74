#pragma once

#include "CourseQueryPanel.h"
#include "workstation/shell/BaseWorkFrm.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;

namespace common {
class DataGrid;
}

namespace workstation {

// "预约查询": the course bookings by the query panel's filters; "删除" cancels the selected
// booking.
class TSY_KeChengOrderQuery : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_KeChengOrderQuery(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;
    services::courses::CourseQueryPanel query;
    QLineEdit *edtCardCode, *edtMemberName, *edtMobile;
    QGroupBox *grpStatus;          // "全部", "预约中", "预约完成", "预约取消"
    QButtonGroup *grpStatusButtons; // ids 0 to 3 in that order

    void RunQuery();

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    // Cancels the selected booking.
    void actDeleteExecute() override;
};

} // namespace workstation

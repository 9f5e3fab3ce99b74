#pragma once

#include "workstation/shell/BaseDialog.h"

class QComboBox;

namespace common {
class DataGrid;
class DataSet;
class DatePicker;
}

namespace workstation {

// "预约课程": the timetabled classes of a date range with their maximum and the places booked;
// "预约(F5)" books a member card into the selected class.
class TSY_KeChengOrder : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSY_KeChengOrder(QWidget *owner = nullptr);

    common::DatePicker *dtpBegDate, *dtpEndDate;
    QComboBox *cbxCourse, *cbxCoach;  // item data: the course code, the coach's staff number
    common::DataSet *qryCourseSlots;  // the rows of pro_KeChengOrder
    common::DataGrid *cxgrdCourseSlots;

    // Fills the list from pro_KeChengOrder for the dates, the course and the coach chosen.
    void LoadCourseSlots();

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    virtual void btnOKClick();
};

} // namespace workstation

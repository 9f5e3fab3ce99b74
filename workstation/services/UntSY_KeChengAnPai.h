#pragma once

#include "database/Courses.h"
#include "workstation/shell/BaseDialog.h"

class QLabel;

namespace common {
class DataGrid;
class DataSet;
class DatePicker;
}

namespace workstation {

// "课程安排": the classes of one Sunday-to-Saturday week, a row per day and class hour, typed or
// picked into the week table and saved as a whole; copies from the week before and to the
// week after.
class TSY_KeChengAnPai : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSY_KeChengAnPai(QWidget *owner = nullptr);

    common::DatePicker *edtBegDate;
    QLabel *lblHint;
    common::DataSet *qryTmpKeCheng;   // the week table, in memory
    common::DataGrid *cxgrdKeCheng;
    QPushButton *btnCheckALL;         // "从上周复制"
    QPushButton *btnUnCheckALL;       // "复制至下周"
    // The chosen week.
    db::courses::Week Week;

    // Empties the week table and fills it from the stored classes of the chosen week.
    void BuildWeekTable();

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    virtual void edtBegDateChange();
    virtual void btnOKClick();
    virtual void btnCheckALLClick();
    virtual void btnUnCheckALLClick();
    // The pick buttons of the course, coach and room cells.
    virtual void CourseCodeButtonClick();
    virtual void pnlButtonClick();
    virtual void RoomCodeButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The row under the cursor in edit (false when another row's edit could not be posted).
    bool editCurrentRow();
    bool postRow();
    // Replaces the stored classes of the target week after the question about lost bookings.
    bool writeWeek(const db::courses::Week &target, const QList<db::courses::ScheduledClass> &classes);
    void copyWeek(const db::courses::Week &source, const db::courses::Week &target, const QString &question,
                  const QString &none);
    QList<db::courses::ScheduledClass> tableClasses() const;
};

} // namespace workstation

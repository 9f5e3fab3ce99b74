#pragma once

#include "workstation/shell/BaseDialog.h"

#include <QDate>
#include <QList>

class QTabWidget;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// "预警信息": six read-only lists for the front desk: birthdays this month, low balances, high
// points, cards near the end of their validity, members not seen for a while, locker rentals
// about to end. The thresholds are read at each showing; a double click on a row opens the
// member's detail. Only "关闭(ESC)" shows.
class TSys_EarlyWarningDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSys_EarlyWarningDlg(QWidget *owner = nullptr);

    QTabWidget *pgcMain;
    // The lists in tab order, each with its grid.
    common::DataSet *qryBirthday, *qryBalance, *qryPoints, *qryValidity, *qryNotSeen, *qryLocker;
    common::DataGrid *DataGridDBTableView5, *DataGridDBTableView3, *DataGridDBTableView1, *DataGridDBTableView4,
        *DataGridDBTableView2, *DataGridDBTableView7;

    // A club setting as a number; empty or not a number counts as 0.
    static db::Money threshold(const QString &value);
    static int thresholdDays(const QString &value);

public Q_SLOTS:
    void FormShow() override;
    virtual void DataGridDBTableView5DblClick();
    virtual void DataGridDBTableView3DblClick();
    virtual void DataGridDBTableView1DblClick();
    virtual void DataGridDBTableView4DblClick();
    virtual void DataGridDBTableView2DblClick();
    virtual void DataGridDBTableView7DblClick();

private:
    void loadLists();
    void openMember(common::DataSet *list);
    QList<common::DataGrid *> m_grids;
};

} // namespace workstation

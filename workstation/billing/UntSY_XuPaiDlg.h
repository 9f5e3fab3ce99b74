#pragma once

#include "workstation/shell/BaseDialog.h"

#include <QStringList>

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// After a group's checkout: which of the group's wristbands go on as new open bills. The
// dialog only chooses (Chosen, the bills whose wristbands continue); the checkout writes the
// new bills inside its own transaction, so they are saved or dropped with it.
class TSY_XuPaiDlg : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString MergevouCode MEMBER MergevouCode)
    Q_PROPERTY(QStringList Chosen MEMBER Chosen)
public:
    explicit TSY_XuPaiDlg(QWidget *owner = nullptr);

    QString MergevouCode;
    QStringList Chosen;   // out: the bills chosen, in grid order

    common::DataSet *qryOpenOrder;
    common::DataGrid *DataGridDBTableView1;

public Q_SLOTS:
    void FormShow() override;
    void btnOKClick();
    // Toggles the choice of the current row.
    void DataGridDBTableView1MouseUp();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace workstation

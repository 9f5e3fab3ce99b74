#pragma once

#include "UntSp_SupplierPickers.h"
#include "workstation/shell/BaseWorkFrm.h"

class QFrame;
class QPushButton;

namespace common {
class DataGrid;
class DatePicker;
}

namespace workstation {

// "库存月结": the month-end stock of a month, per store, space and item, and the month-end run.
class TSp_MonthStockfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSp_MonthStockfrm(QWidget *owner = nullptr);

    // The filter bar, shown at all times.
    QFrame *pnlFilter;
    common::DatePicker *dtpYF; // "月份", "yyyy-MM"
    suppliers::PickBox edtCKMC, edtCWMC;
    QPushButton *btnQD, *btnYJ;
    common::DataGrid *cxgrdMain;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    // "确定": the month-end rows of the picked month (of the store and space when filled).
    virtual void btnQDClick();
    // "月结": closes the picked month after asking, then lists it again.
    virtual void btnYJClick();
    virtual void edtCKMCButtonClick();
    virtual void edtCWMCButtonClick();

private:
    // Reopens the list on a month ("yyyy-MM"); false (after the message) when it failed.
    bool openMonth(const QString &yymm);
};

} // namespace workstation

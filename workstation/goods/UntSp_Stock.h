#pragma once

#include "UntSp_SupplierPickers.h"
#include "workstation/shell/BaseWorkFrm.h"

#include <functional>

class QDoubleSpinBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;

namespace common {
class DataGrid;
class DatePicker;
}

namespace workstation {

// The pick-lists of the stock windows; each fills the code box and the name beside it and
// offers stopped rows too. True when the user chose.
namespace stockpick {
bool pickItemType(TBase_frm &form, const suppliers::PickBox &box);
// The stock items, of one type when typeCode is not empty.
bool pickStockItem(TBase_frm &form, const suppliers::PickBox &box, const QString &typeCode = QString());
bool pickStore(TBase_frm &form, const suppliers::PickBox &box);
// The storage spaces, of one store when storeCode is not empty.
bool pickStoreSpace(TBase_frm &form, const suppliers::PickBox &box, const QString &storeCode = QString());
// The pickers of a header in edit: the stores and spaces in use (isStop "n" or not set), the
// spaces of one store when storeCode is not empty. The chosen code and name go into the row's
// fields; nothing happens while the row is not in edit.
bool pickStoreInto(TBase_frm &form, common::DataSet &row, const QString &codeField, const QString &nameField);
bool pickStoreSpaceInto(TBase_frm &form, common::DataSet &row, const QString &storeCode, const QString &codeField,
                        const QString &nameField);

// The filter bar of the month pages: "月份" ("yyyy-MM", dtpYF), "仓库名称" and "仓位名称" with
// their pick buttons (edtCKMC, edtCWMC) in the panel pnlFilter; the page adds its buttons to
// the bar returned.
QHBoxLayout *makeMonthFilter(QWidget *parent, QFrame *&panel, common::DatePicker *&month, suppliers::PickBox &store,
                             suppliers::PickBox &space);
} // namespace stockpick

// "商品库存": the stock per item, store and storage space, read-only, with its query panel.
class TSp_stockfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSp_stockfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;
    // The query panel.
    suppliers::PickBox edtXMMC, edtXMLX, edtCKMC, edtCWMC;
    QDoubleSpinBox *edtKCSL1, *edtKCSL2;
    QLineEdit *edtZJM;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    virtual void edtXMMCButtonClick();
    virtual void edtXMLXButtonClick();
    virtual void edtCKMCButtonClick();
    virtual void edtCWMCButtonClick();
};

// "库存预警": the stock items whose total stock is below their warning level.
class TSp_stockWarnfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSp_stockWarnfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
};

} // namespace workstation

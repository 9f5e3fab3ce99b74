#pragma once

#include "workstation/shell/BaseDialog.h"

class QLabel;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

namespace itemchoice {
// The items a picker mode lists besides the type, as an SQL condition on Sp_ItemDetail d
// (a fixed text per mode; "" lists every item of the type).
QString condition(const QString &mode);
// The bottom panel's text for a mode.
QString hint(const QString &mode);
} // namespace itemchoice

// "请选择项目": the shared item picker. The caller sets Mode ("CDKD" venue items that are not
// kept in stock, "BDZS" gift items that are neither bound nor timed, anything else every
// item), shows it modally and reads the four outputs when it was confirmed.
class TPub_ItemChoiceDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TPub_ItemChoiceDlg(QWidget *owner = nullptr);

    QString Mode;
    QString ItemCode, ItemName, UnitCode, UnitName;

    common::DataSet *qryType;
    common::DataSet *qryItem;
    common::DataGrid *cxgrdType;
    common::DataGrid *cxgrdItem;
    QLabel *lblMode;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    virtual void qryTypeAfterScroll();
    virtual void btnOKClick();

};

} // namespace workstation

#pragma once

#include "workstation/shell/BaseDialog.h"

#include <QPointer>

class QLineEdit;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// The drop-down item list under the ordering dialog's item-code box: a borderless list of
// SourceQuery's rows ("项目编码", "项目名称"). OK (the button, F5 or a double click) writes the
// focused row's ItemCode into TargetEdit and closes; the list closes and frees itself when
// it loses the focus. Shown without waiting (show(), not a modal run).
class TPub_DropDownForm : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TPub_DropDownForm(QWidget *owner = nullptr);

    common::DataSet *SourceQuery = nullptr;
    QPointer<QLineEdit> TargetEdit;

    common::DataGrid *cxgrdItem;

    // Places the list under a box, moved up or left where it would leave the screen.
    void PlaceUnder(QWidget *box);

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();

protected:
    void changeEvent(QEvent *event) override;
};

} // namespace workstation

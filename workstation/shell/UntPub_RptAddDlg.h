#pragma once

#include "Base.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace common {
class DataSet;
}

namespace workstation {

// The report templates of one menu: add, save, delete, design, preview and print them.
// Set OwnerForm (whose data the templates show) and MenuName, show it modally, free it.
// A receipt menu (Sys_Menu.isPOSPrint "y") tells its templates apart by receipt width,
// any other menu by the default tick.
class TPub_RptAddDlg : public TBase_frm {
    Q_OBJECT
public:
    explicit TPub_RptAddDlg(QWidget *owner = nullptr);

    QPointer<QWidget> OwnerForm;
    QString MenuName;

    common::DataSet *qryReport;
    QTableView *cxgrdReport;
    QLineEdit *edtRptCode;
    QLineEdit *edtRptName;
    QLineEdit *edtRptMemo;
    QCheckBox *chbxDefault;
    QLabel *lblPrintFormat;
    QComboBox *cbxPrintFormat;
    QPushButton *btnAdd, *btnSave, *btnClose, *btnDelete, *btnPreview, *btnDesign, *btnPrint, *btnCancel;

    // True when the dialog shows the receipt layout (width box, no default tick).
    bool isReceiptMenu() const { return m_receiptMenu; }

public Q_SLOTS:
    void FormShow() override;
    void btnAddClick();
    void btnSaveClick();
    void btnCloseClick();
    void btnDeleteClick();
    void btnPreviewClick();
    void btnDesignClick();
    void btnPrintClick();
    void btnCancelClick();

protected:
    bool FormKeyPress(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openList();
    bool postEdits();
    bool checkBeforePost(common::DataSet &ds);
    // Asks about unsaved edits; false when the dialog must stay open.
    bool confirmClose();
    void updateCommands();
    void runTemplate(int mode);
    bool m_receiptMenu = false;
};

} // namespace workstation

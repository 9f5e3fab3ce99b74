#pragma once

#include "workstation/shell/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace common {
class DataSet;
}

namespace workstation {

// "本机参数": edits this workstation's settings row in place (the data module's
// qrySys_LocalConfig), so that every reader of the run sees a saved change at its next read.
class TSys_LocalConfigfrm : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSys_LocalConfigfrm(QWidget *owner = nullptr);

    QTabWidget *pgcMain;
    // Tab "操作选项".
    QLineEdit *edtItemCode;
    QToolButton *btnItemCode;
    QCheckBox *chbxisRCDYXP, *chbxisJCKRCDYXP, *chbxisSDKRCDYXP, *chbxisKSKRCDYXP, *chbxisRCSRSP, *chbxisCZDYXP;
    QComboBox *cbxisCheckOutLC, *cbxisChuWuGuiSetKX;
    QLineEdit *edtstoreCode, *edtStoreSpaceCode;
    QToolButton *btnstoreCode, *btnStoreSpaceCode;
    QLineEdit *edtSPKDRefreshRate, *edtCDKDRefreshRate, *edtCWGRefreshRate;
    QCheckBox *chbxisDYYJD, *chbxisDefaultCheckMoney, *chbxisOpenEarlyWarning, *chbxisSPStatusShow;
    QComboBox *cbxMainForm, *cbxShouPaiForm, *cbxRptPrintFormat;
    // Tab "外接设备": each group's title tick enables its fields.
    QGroupBox *grpCustomerDisplay, *grpCashBox, *grpCardInterFace;
    QComboBox *cbxCustomerDisplayModel, *cbxCustomerDisplayCom;
    QLineEdit *edtCashBoxPath;
    QToolButton *btnCashBoxPath;
    QComboBox *cbxCardInterface;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();
    virtual void btnItemCodeClick();
    virtual void btnstoreCodeClick();
    virtual void btnStoreSpaceCodeClick();
    virtual void btnCashBoxPathClick();
    // A group ticked by the user: the focus goes to its first field.
    virtual void grpCustomerDisplayClick(bool checked);
    virtual void grpCashBoxClick(bool checked);
    virtual void grpCardInterFaceClick(bool checked);
    // Closing in any way drops the changes not saved.
    void reject() override;

private:
    common::DataSet *config() const;
    // The save checks in their order; false after the message, with the focus on the field.
    bool checkCodes();
};

} // namespace workstation

#pragma once

#include "workstation/shell/BaseDialog.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// Collects a deposit ("收缴押金") on the open bill VouCode: payment lines gathered in
// mtmoreCheck (Enter in the amount box adds one), saved as one document "YJ"; the slip is
// printed when the workstation asks for it and has a default printer.
class TSY_ShouYaJinDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSY_ShouYaJinDlg(QWidget *owner = nullptr);

    QString VouCode;

    QLineEdit *edtvouCode, *edtvouDate, *edtShouPai, *edtYaJin;
    QPushButton *btnYJMX;
    QLineEdit *edtJZFS, *edtJZFSM;
    QToolButton *btnJZFS;
    QLineEdit *edtCZJE;
    common::DataSet *mtmoreCheck;
    common::DataGrid *cxgrdmoreCheck;
    QPushButton *btnAdd, *btnDel;
    QPlainTextEdit *mmMemo;

    // The number of the deposit saved last ("" before).
    QString SavedVouCode;

    void PrintDepositSlip();

public Q_SLOTS:
    void FormShow() override;
    void edtJZFSButtonClick();
    void btnAddClick();
    void btnDelClick();
    void btnYJMXClick();
    virtual void btnOKClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
};

// The deposits of a bill, or of every non-cancelled bill of its group ("已收押金"), with the
// lines of the current one below; read only.
class TSY_YaJinDetailDlg : public TBaseDialog_frm {
    Q_OBJECT
    // The checkout opens it by class name and passes these by name.
    Q_PROPERTY(QString VouCode MEMBER VouCode)
    Q_PROPERTY(QString MergevouCode MEMBER MergevouCode)
public:
    explicit TSY_YaJinDetailDlg(QWidget *owner = nullptr);

    QString VouCode;
    QString MergevouCode;

    common::DataSet *qryHead, *qryDetail;
    common::DataGrid *cxgrdHead, *cxgrdDetail;

public Q_SLOTS:
    void FormShow() override;
    void qryHeadAfterScroll();
};

} // namespace workstation

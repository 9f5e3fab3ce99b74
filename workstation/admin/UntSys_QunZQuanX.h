#pragma once

#include "workstation/shell/BasePageDetail.h"
#include "workstation/shell/BaseWorkFrm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace common {
class DataGrid;
}

namespace workstation {

// The roles ("角色资料"): number, name, disabled flag, remark and the nine function rights;
// add and edit go through the editor. A role still held by a user is not deleted.
class TSys_QunZQuanXfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSys_QunZQuanXfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    void actInsetExecute() override;
    void actEditExecute() override;
    void actDeleteExecute() override;
};

// The editor of one role on the list's data set (SourceData), with the permission button
// and the (hidden) login-hours field.
class TSys_QunZQuanXDlg : public TBase_PageDetailfrm {
    Q_OBJECT
public:
    explicit TSys_QunZQuanXDlg(QWidget *owner = nullptr);

    common::DataSet *SourceData = nullptr;
    QString Mode; // "Insert" or "Edit"

    QLineEdit *edtSR_ID, *edtSR_NM, *edtSR_TM;
    QLabel *lblSR_TM;
    QPushButton *btnSR_TM;
    QCheckBox *chkisDisabled;
    QPlainTextEdit *memSR_RF;
    QGroupBox *grpGongNQX;           // "功能权限"
    QList<QCheckBox *> chkFunctions; // one per function right, in the group's order
    QPushButton *btnQuanXFP;         // "权限分配"

public Q_SLOTS:
    void FormShow() override;
    void actInsetExecute() override;
    void actSaveExecute() override;
    void actDeleteExecute() override;
    virtual void btnQuanXFPClick();
    virtual void btnSR_TMClick();

private:
    bool roleChecks();
    bool checkAndPost();
};

} // namespace workstation

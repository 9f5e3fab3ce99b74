#pragma once

#include "workstation/shell/BasePageDetail.h"
#include "workstation/shell/BaseWorkFrm.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace common {
class DataGrid;
}

namespace workstation {

// The users who may sign in ("用户资料"). Add and edit go through the editor; the built-in
// user "admin" is drawn apart, edited only by himself and never deleted.
class TSys_YongHQuanXfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSys_YongHQuanXfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    void actInsetExecute() override;
    void actEditExecute() override;
    void actDeleteExecute() override;
};

// The editor of one user, working on the list's data set (SourceData) so the list shows
// each change at once. The password box never shows the stored value: what is typed into
// it replaces the password by its hash; an untouched box keeps it.
class TSys_YongHQuanXDlg : public TBase_PageDetailfrm {
    Q_OBJECT
public:
    explicit TSys_YongHQuanXDlg(QWidget *owner = nullptr);
    ~TSys_YongHQuanXDlg() override;

    common::DataSet *SourceData = nullptr;
    QString Mode; // "Insert" or "Edit"

    QLineEdit *edtSU_ID, *edtSU_NM, *edtPassword, *edtSU_CardNo, *edtSR_ID, *edtSU_TM;
    QCheckBox *chkisDisabled, *chkSU_ST;
    QPushButton *btnSR_IDClear, *btnSR_IDPick;
    QListWidget *lstFace;

public Q_SLOTS:
    void FormShow() override;
    void actInsetExecute() override;
    void actSaveExecute() override;
    void actDeleteExecute() override;
    virtual void btnSR_IDPickClick();
    virtual void btnSR_IDClearClick();

private:
    bool isAdminRow() const;
    void setKeyFieldsEditable(bool editable);
    void updateControls();
    bool checkAndPost();
    bool m_passwordTyped = false;
};

} // namespace workstation

#pragma once

#include "workstation/shell/BaseWorkFrm.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;

namespace common {
class DataGrid;
}

namespace workstation {

// "系统参数": the coded club settings (Sys_iniSet), read-only, and the club row of the data
// module (qryParameter), edited in place so that the whole run sees a saved change at once.
class TSys_GSZL : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSys_GSZL(QWidget *owner = nullptr);
    ~TSys_GSZL() override;

    QTabWidget *pgcMain;
    common::DataGrid *cxgrdIniSet;   // tab "系统参数一"
    // Tab "系统参数二".
    QGroupBox *grpCompany, *grpVisualCard;
    QLineEdit *edtcm_id, *edtcm_name, *edtcm_tel, *edtcm_addr;
    QCheckBox *chbxisVisualCard;
    QList<QLineEdit *> edtVisualCardHead, edtVisualCardFoot;  // 一 to 五
    QComboBox *cbxVisualCardCom;

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    // Enables the visual-card fields exactly while "启用" is ticked.
    virtual void chbxisVisualCardClick();

protected:
    // Typing into a field of the club row puts the row into edit.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Saving the club row writes its log entry in the same transaction.
    bool SaveInTransaction(common::DataSet &ds) override;

private:
    // Puts the club row into edit as typing into one of its fields does.
    bool startParameterEdit();
    QList<QLineEdit *> m_parameterEdits;
    bool m_parameterWasReadOnly = false;
};

} // namespace workstation

#pragma once

#include "workstation/shell/BaseDialog.h"

class QLineEdit;
class QPushButton;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// "请输入手牌号": the wristband handed out at a card entry. The grid lists the free
// wristbands, narrowed by what is typed into "手牌号(F2)" (code or chip code); OK takes the
// wristband typed (by code or chip code), a double click the row's. ShouPaiCode is the
// chosen wristband's code, "NoPai" for "空牌入场", "n" when cancelled. Reads only.
class TFrmPub_ShouPaiChoiceDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TFrmPub_ShouPaiChoiceDlg(QWidget *owner = nullptr);

    QString ShouPaiCode = QStringLiteral("n");

    QLineEdit *cteInput;        // "手牌号(F2)"
    QPushButton *btnNoPaiRC;    // "空牌入场"
    common::DataGrid *DataGridDBTableView1;
    common::DataSet *qryShouPai;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();
    void btnCancelClick() override;
    void btnNoPaiRCClick();
    void cteInputChange();
    void DataGridDBTableView1DblClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
};

} // namespace workstation

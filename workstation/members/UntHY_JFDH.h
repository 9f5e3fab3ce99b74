#pragma once

#include "workstation/goods/UntSp_SupplierPickers.h"
#include "workstation/shell/BaseWorkFrm.h"

class QLineEdit;

namespace common {
class DataGrid;
class DatePicker;
class FieldBinder;
}

namespace workstation {

// "积分兑换": the redemption documents with the lines of the one in focus, a list only; its
// action "兑换" opens the redemption dialog.
class THY_JFDHfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THY_JFDHfrm(QWidget *owner = nullptr);

    common::DataSet *qryDetail;
    common::DataGrid *cxgrdMain, *cxgrdDetail;
    common::DatePicker *dtpDJRQ1, *dtpDJRQ2, *dtpDHRQ1, *dtpDHRQ2, *dtpSHRQ1, *dtpSHRQ2;
    suppliers::PickBox edtDJYH, edtSHYH;
    QLineEdit *edtCardCode, *edtMemberName;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    void actShenHeExecute() override;
    void actEditExecute() override;
    void actDeleteExecute() override;
    virtual void MainDataAfterScroll();
    virtual void edtDJYHButtonClick();
    virtual void edtSHYHButtonClick();

private:
    // A refusal of an audited document (true when refused).
    bool refuseAudited(const QString &text);
    bool m_scrollDetached = false;
};

} // namespace workstation

#pragma once

#include "UntSY_ChangDiOrderDlg.h"

namespace workstation {

// "私教预约": books one or more coaches for a stay, the venue booking dialog over the coach
// table: a coach grid in place of the venue tree, numbers "SD", the clash per coach.
class TSY_PrivateTeachOrderDlg : public TSY_ChangDiOrderDlg {
    Q_OBJECT
public:
    explicit TSY_PrivateTeachOrderDlg(QWidget *owner = nullptr);

    // All coaches (HR_Personnel with isTrainer "y").
    common::DataSet *mtPersonnel;
    common::DataGrid *cxgrdPersonnel;

public Q_SLOTS:
    void edtSPHReturn() override;
    // Adds the focused coach of the grid, with its booking of today.
    void cxgrdPersonnelDblClick();

protected:
    void loadResources() override;
    QString clashMessage(const db::venues::Booking &clash) const override;
};

} // namespace workstation

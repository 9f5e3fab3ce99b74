#pragma once

#include "CardJournalList.h"

namespace workstation {

// "会卡转账": the transfer journal rows ("ZZ"), and "转账" opening the transfer dialog.
class THY_CardTransfer : public members::TCardJournalList {
    Q_OBJECT
public:
    explicit THY_CardTransfer(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;

    void RunQuery() override;

public Q_SLOTS:
    void FormCreate() override;
    void actShenHeExecute() override;
};

} // namespace workstation

#pragma once

#include "CardJournalList.h"

class QTabWidget;

namespace workstation {

// "会卡退卡": the refund log ("06" maintenance rows) and the refund details ("TK" journal
// rows) under one set of filters, and "退卡" opening the refund dialog.
class THY_CardTK : public members::TCardJournalList {
    Q_OBJECT
public:
    explicit THY_CardTK(QWidget *owner = nullptr);

    QTabWidget *pgcMain;             // "退卡日志", "退卡明细"
    common::DataGrid *cxgrdMain;     // the log, over MainData
    common::DataGrid *cxgrdDetail;   // the details
    common::DataSet *qryDetail;

    void RunQuery() override;

public Q_SLOTS:
    void FormCreate() override;
    void actShenHeExecute() override;
};

} // namespace workstation

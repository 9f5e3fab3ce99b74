#pragma once

#include "CardJournalList.h"

class QComboBox;

namespace workstation {

// "会卡维护": the maintenance journal, and the actions that freeze ("冻结"), activate
// ("激活"), report lost ("挂失"), replace ("换卡") and renew ("续期") a card.
class THY_CardWeiHu : public members::TCardJournalList {
    Q_OBJECT
public:
    explicit THY_CardWeiHu(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;
    QComboBox *cbbWHLX;  // "维护类型"

    void RunQuery() override;
    // Opens the maintenance dialog in a mode ("DJ", "JH", "GS", "XQ").
    void OpenMaintenanceDialog(const QString &mode);

public Q_SLOTS:
    void FormCreate() override;
    void actInsetExecute() override;
    void actEditExecute() override;
    void actDeleteExecute() override;
    void actSaveExecute() override;
    void actShenHeExecute() override;
};

} // namespace workstation

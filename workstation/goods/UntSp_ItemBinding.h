#pragma once

#include "UntSp_ItemListDlg.h"

namespace workstation {

// "项目【%s】-绑定赠送": the gift items that come with an item, each with its quantity; a gift
// item is chosen in the item picker (mode "BDZS").
class TSp_ItemBindingDlg : public TSp_ItemListDlg {
    Q_OBJECT
public:
    explicit TSp_ItemBindingDlg(QWidget *owner = nullptr);

    common::DataSet *qryHead; // the list's own name
    bool qryHeadBeforePost(common::DataSet &ds);

protected:
    QString captionFor(const QString &itemName) const override;
    void openList() override;
    bool addRow() override;
};

} // namespace workstation

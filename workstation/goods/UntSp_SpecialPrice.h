#pragma once

#include "UntSp_ItemListDlg.h"

namespace workstation {

// "项目【%s】-特价设置": an item's special prices, one row per "HH:mm" window of the day with
// a price for each weekday and one for holidays.
class TSp_SpecialPriceDlg : public TSp_ItemListDlg {
    Q_OBJECT
public:
    explicit TSp_SpecialPriceDlg(QWidget *owner = nullptr);

    common::DataSet *qrySpecialPrice; // the list's own name
    bool qrySpecialPriceBeforePost(common::DataSet &ds);

protected:
    QString captionFor(const QString &itemName) const override;
    void openList() override;
    bool addRow() override;
};

} // namespace workstation

#pragma once

#include "workstation/admin/UntSys_JiChuZL.h"

class QTabWidget;

namespace workstation {

// "项目字典": the small code tables of the goods windows, one in-place grid per tab: item
// types, units, gift reasons, cancel reasons (one code space over both), supplier types and
// holidays. The toolbar acts on the list of the focused grid.
class TSP_JCZLfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSP_JCZLfrm(QWidget *owner = nullptr);

    QTabWidget *pgcMain;
    // In tab order: tsItemType, tsUnit, tsZsReason, tsTdReason, tsSupType, tsHolidays.
    QList<TSys_JiChuZLPage *> pages;
    TSys_JiChuZLPage *page(const QString &name) const;

    // The checks of every list, in order: code, name, duplicate code, a changed code in use.
    bool ListBeforePost(TSys_JiChuZLPage *page, common::DataSet &ds);
    // A code still in use is not deleted.
    bool ListBeforeDelete(TSys_JiChuZLPage *page, common::DataSet &ds);

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    virtual void pgcMainChange(int index);

};

} // namespace workstation

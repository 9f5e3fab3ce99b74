#pragma once

#include "workstation/shell/BaseMdiMain.h"

namespace workstation {

// "收银中心": the front desk's module. Under "收银中心" the settled bills, the quick checkout,
// the counter sale, the venue booking board, the locker hire board and the hire list; under
// "会员离场" swipe-out and the guests not yet gone. Pages open as tabs by class name, the quick
// checkout and the counter sale as modal dialogs. A group none of whose entries the user may
// see is hidden; "关闭" closes the hub, which frees itself with its tabs.
class TSYMain_frm : public TBaseMdiMain_frm {
    Q_OBJECT
public:
    explicit TSYMain_frm(QWidget *owner = nullptr);

    QWidget *grpSY, *grpLC, *grpClose;  // "收银中心", "会员离场", "关闭"
    QAction *actTheCheckOut, *actKSJZ, *actCSXS, *actChangDiOrder, *actCWGZhuYong, *actZhuYongQuery, *actKRLC, *actWLCKR;

public Q_SLOTS:
    void FormShow() override;
    // Closes the hub, which frees itself with its pages.
    void FormClose();
    void dxNavBar1Group4Click();
    void actKSJZExecute();
    void actCSXSExecute();
};

} // namespace workstation

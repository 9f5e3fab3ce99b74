#pragma once

#include "workstation/shell/BaseMdiMain.h"

namespace workstation {

// The members module ("会员管理"): the registers, dictionaries and pre-issue under "会员管理",
// the card operations, leave, points and warnings under "会员操作", and "关闭", which closes
// the module. Its pages are created by class name, so an entry works once its window's
// library has registered it; the early warnings open as a modal dialog.
class THYMain_frm : public TBaseMdiMain_frm {
    Q_OBJECT
public:
    explicit THYMain_frm(QWidget *owner = nullptr);

    QWidget *grpMembers;     // "会员管理"
    QWidget *grpOperations;  // "会员操作"
    QWidget *grpClose;       // "关闭"
    QAction *actCZKHY, *actJCKHY, *actSDKHY, *actKSKHY, *actGZKH, *actYuFaKa, *actHYCK, *actKCZ, *actKWH, *actKZZ,
        *actHYJCZL, *actJFLP, *actTK, *actHYQJ, *actJFDH, *actJFZJ, *actYJXX;

public Q_SLOTS:
    void FormShow() override;
    void dxNavBar1Group3Click();
    void actYJXXExecute();
};

} // namespace workstation

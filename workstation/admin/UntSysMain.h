#pragma once

#include "workstation/shell/BaseMdiMain.h"

namespace workstation {

// The administration module ("系统管理"): settings and users under "系统设置", the club's
// master data under "基础资料", and "关闭", which closes the module. Its pages are created by
// class name, so an entry works once its window's library has registered it.
class TSysMain_frm : public TBaseMdiMain_frm {
    Q_OBJECT
public:
    explicit TSysMain_frm(QWidget *owner = nullptr);
    ~TSysMain_frm() override;

    QWidget *grpSystem;    // "系统设置"
    QWidget *grpBasic;     // "基础资料"
    QWidget *grpClose;     // "关闭"
    QAction *actLocalConfig;
    QAction *actChangePassword;

public Q_SLOTS:
    void FormShow() override;
    void actLocalConfigExecute();
    void actChangePasswordExecute();
    void grpCloseClick();
};

// Registers the administration hub, the shift list and the payment-method list.
void registerSysMainForms();

} // namespace workstation

#pragma once

#include "workstation/shell/BaseMdiMain.h"

namespace workstation {

// The personnel module ("人事管理"): the staff records, the four personnel documents, the
// departments and the dictionaries under "人事管理", each opened once as a tab, and "关闭",
// which closes the module (the module frees itself, so the next press of the main window's
// button makes a new one).
class THRMain_frm : public TBaseMdiMain_frm {
    Q_OBJECT
public:
    explicit THRMain_frm(QWidget *owner = nullptr);

    QWidget *grpHR;     // "人事管理"
    QWidget *grpClose;  // "关闭"
    QAction *actRSDA, *actYGQJ, *actYGLZ, *actYGJC, *actRSYD, *actBMZL, *actRSZD;

public Q_SLOTS:
    void FormShow() override;
    void grpCloseClick();
};

} // namespace workstation

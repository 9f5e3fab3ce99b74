#pragma once

#include "workstation/shell/BaseDialog.h"

namespace workstation {

// The base of the entry dialogs of one card kind (the charge and the lesson dialogs): Enter
// takes the focus to the OK button, F5 and Enter on it run OK.
class TEntryDialog_frm : public TBaseDialog_frm {
    Q_OBJECT
public:
    using TBaseDialog_frm::TBaseDialog_frm;

public Q_SLOTS:
    virtual void btnOKClick() = 0;

protected:
    bool FormKeyDown(QKeyEvent *event) override;
};

} // namespace workstation

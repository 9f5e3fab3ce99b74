#pragma once

#include "Base.h"

class QPushButton;
class QWidget;

namespace workstation {

// A modal dialog with a content panel above "确定(F5)" and "取消(ESC)". The base gives
// btnOK no handler: each dialog connects its own. Enter moves to the next control (not in
// memos), Esc cancels, and F5 presses OK when the OK button says "(F5)".
class TBaseDialog_frm : public TBase_frm {
    Q_OBJECT
public:
    explicit TBaseDialog_frm(QWidget *owner = nullptr);

    QWidget *pnlMain;      // the content panel: descendants lay out their controls here
    QPushButton *btnOK;
    QPushButton *btnCancel;

public Q_SLOTS:
    virtual void btnCancelClick();

protected:
    virtual bool FormKeyDown(QKeyEvent *event);
    bool FormKeyPress(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

} // namespace workstation

#pragma once

#include "Base.h"
#include "common/DataSet.h"

#include <QAction>

class QPushButton;

namespace workstation {

// A record editor opened by a list window for one row of its data set (EditData):
// "连增" (Ctrl+I), "保存" (Ctrl+S) and "关闭" (Esc) at the top, delete on Ctrl+D, a content
// panel. Closing with unsaved changes asks whether to save them.
class TBase_PageDetailfrm : public TBase_frm {
    Q_OBJECT
public:
    explicit TBase_PageDetailfrm(QWidget *owner = nullptr);

    common::DataSet *EditData = nullptr;

    QAction *actInset, *actSave, *actClose, *actDelete;
    QPushButton *btnInset, *btnSave, *btnClose;
    QWidget *pnlMain;

public Q_SLOTS:
    virtual void actCloseExecute();
    virtual void actSaveExecute();
    virtual void actDeleteExecute();
    virtual void actInsetExecute();

protected:
    bool FormKeyPress(QKeyEvent *event) override;
    virtual bool FormKeyDown(QKeyEvent *event);
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closing = false;
};

} // namespace workstation

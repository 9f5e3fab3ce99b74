#pragma once

#include "Base.h"

#include <QAction>
#include <QList>

class QFrame;
class QPushButton;
class QToolBar;

namespace workstation {

// A page: a toolbar of actions governed by the user's rights, the content panel pnlMain and
// a hidden query panel. Opened in a hub's tab or as the main window's single child window.
// A page closes by deleting itself; whoever hosts it removes its tab or child on destroyed().
class TBasePage_frm : public TBase_frm {
    Q_OBJECT
public:
    explicit TBasePage_frm(QWidget *owner = nullptr);

    // The action list actlst1, in its fixed order.
    enum ActionIndex { Inset, Edit, Delete, Cancel, Save, Query, ShenHe, FanShen, Design, Export, Print, Order, ActionCount };

    QToolBar *barTools;       // "工具栏"
    QWidget *pnlMain;
    QFrame *pnlGongYChaX;     // the query panel, hidden until actQuery
    QPushButton *btnGongYOK;      // "确定"
    QPushButton *btnGongYCancel;  // "取消"
    QList<QAction *> actlst1;
    QAction *actInset, *actEdit, *actDelete, *actCancel, *actSave, *actQuery, *actShenHe, *actFanShen,
        *actDesign, *actExport, *actPrint, *actOrder;
    QAction *actClose;        // the toolbar's "关闭" (Esc)

    // Shows or hides an action as the window wants it; the rights still decide: a window can
    // hide an action the rights allow, never show one they hid.
    void SetActionVisible(QAction *action, bool wanted);
    // Hides actions the window does not use.
    void HideActions(std::initializer_list<QAction *> actions);
    // Whether the user's rights allow an action of actlst1.
    bool RightsAllow(QAction *action) const;

    // Reads the rights text of the form's caption and shows each governed action whose
    // position is "1" (position index + 2); actOrder is governed by none.
    void ApplyActionRights();
    // A hook that list windows call after their query; nothing in the base.
    virtual void AfterQuery(const QString &title);

public Q_SLOTS:
    void FormCreate() override;
    virtual void actInsetExecute();
    virtual void actEditExecute();
    virtual void actDeleteExecute();
    virtual void actCancelExecute();
    virtual void actSaveExecute();
    virtual void actQueryExecute();
    virtual void actShenHeExecute();
    virtual void actFanShenExecute();
    virtual void actDesignExecute();
    virtual void actExportExecute();
    virtual void actPrintExecute();
    virtual void actOrderExecute();
    virtual void actOKExecute();
    virtual void actCloseExecute();
    virtual void dxBarBtnShuaXinClick();

protected:
    bool FormKeyPress(QKeyEvent *event) override;

private:
    QList<bool> m_rightsAllow;
};

} // namespace workstation

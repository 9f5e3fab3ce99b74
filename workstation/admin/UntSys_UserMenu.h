#pragma once

#include "workstation/shell/BaseWorkFrm.h"

namespace common {
class DataGrid;
}

namespace workstation {

// The signed-in user's quick menu ("快捷菜单"), edited in place: the menu (picked with the
// menu choice dialog), its shortcut key, whether it is stopped and its order. A menu and a
// shortcut key appear at most once per user.
class TSys_UserMenufrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSys_UserMenufrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;

    // The keys a quick-menu entry may have, in the order the list offers them.
    static const QStringList &shortcutKeys();

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    // The button of the menu column: picks the row's menu while it is added or edited.
    virtual void btnMN_IDClick();

private:
    bool checkBeforePost(common::DataSet &ds);
};

} // namespace workstation

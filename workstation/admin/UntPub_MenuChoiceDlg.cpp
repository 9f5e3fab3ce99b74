/*
 * Lets the user pick one menu out of a module. The left grid lists the modules from the database;
 * moving in it makes LoadMenus refill the right grid, an in-memory data set, from a stored
 * procedure. OK or a double click copies the current menu into MenuID and MenuName and accepts the
 * dialog. The caller reads them after that, and they stay empty if the dialog is cancelled.
 */
#include "UntPub_MenuChoiceDlg.h"

#include "RightsAdminShared.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "database/procedures/Procedures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace workstation {

TPub_MenuChoiceDlg::TPub_MenuChoiceDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setWindowTitle(QStringLiteral("请选择菜单"));
    lblHint = new QLabel(QStringLiteral("温馨提示：这里只显示已分配了权限且未设置用户快捷的菜单"), pnlMain);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    grdMoKuai = new common::DataGrid(pnlMain);
    grdMoKuai->setObjectName(QStringLiteral("grdMoKuai"));
    grdMenu = new common::DataGrid(pnlMain);
    grdMenu->setObjectName(QStringLiteral("grdMenu"));
    qryMoKuai = new common::DataSet(this);
    qryMoKuai->setObjectName(QStringLiteral("qryMoKuai"));
    mtMenu = new common::DataSet(this);
    mtMenu->setObjectName(QStringLiteral("mtMenu"));
    mtMenu->addField(QStringLiteral("MN_ID"), common::FieldKind::Text).setLabel(QStringLiteral("菜单编码"));
    mtMenu->addField(QStringLiteral("MN_Name"), common::FieldKind::Text).setLabel(QStringLiteral("菜单名称"));
    // Has fields but no query; its rows are appended by hand in LoadMenus.
    mtMenu->open();
    connect(btnOK, &QPushButton::clicked, this, &TPub_MenuChoiceDlg::btnOKClick);
    connect(grdMenu, &QAbstractItemView::doubleClicked, this, &TPub_MenuChoiceDlg::btnOKClick);

    auto *grids = new QHBoxLayout;
    grids->addWidget(grdMoKuai, 1);
    grids->addWidget(grdMenu, 2);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(lblHint);
    layout->addLayout(grids, 1);
    resize(560, 420);
}

void TPub_MenuChoiceDlg::FormFirstShow()
{
    TBaseDialog_frm::FormFirstShow();
    MenuID.clear();
    MenuName.clear();
    rightsadmin::openModules(*qryMoKuai, grdMoKuai, this);
    common::FieldBinder(mtMenu, this).bind(grdMenu);
    // Connected after the modules are open, so the opening itself does not load menus. The direct
    // call below fills the grid for the first module.
    connect(qryMoKuai, &common::DataSet::currentRowChanged, this, &TPub_MenuChoiceDlg::LoadMenus);
    LoadMenus();
}

void TPub_MenuChoiceDlg::LoadMenus()
{
    // Closing and reopening drops the previous module's rows, also when no module is current and
    // the method returns early.
    mtMenu->close();
    mtMenu->open();
    if (!qryMoKuai->isActive() || qryMoKuai->currentRow() < 0)
        return;
    const db::proc::ResultSet menus = db::proc::call(
        common::PubDM->AdoConn, QStringLiteral("pro_GetMenuPopedom"),
        {common::PubDM->LoginUserId(), qryMoKuai->current().text(QStringLiteral("MK_ID")).trimmed()});
    // The procedure's columns are taken by position: the menu's code first, its name second.
    for (const QVariantList &row : menus.rows) {
        mtMenu->append();
        mtMenu->setValue(QStringLiteral("MN_ID"), row.value(0));
        mtMenu->setValue(QStringLiteral("MN_Name"), row.value(1));
        mtMenu->post();
    }
    if (!mtMenu->isEmpty())
        mtMenu->setCurrentRow(0);
}

void TPub_MenuChoiceDlg::btnOKClick()
{
    // With an empty menu list there is no current row, so the dialog stays open and tells the
    // user.
    if (mtMenu->currentRow() < 0) {
        ShowInfoBox(QStringLiteral("请选择菜单!"));
        return;
    }
    MenuID = mtMenu->current().text(QStringLiteral("MN_ID")).trimmed();
    MenuName = mtMenu->current().text(QStringLiteral("MN_Name"));
    accept();
}

} // namespace workstation

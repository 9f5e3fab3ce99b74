/*
 * Edits the rights one role holds on the menus of one module at a time. Choosing a module reloads
 * an in-memory table with one row per menu, into which the role's stored flags are merged; clicks
 * on check marks and the two bulk buttons change that table only. Saving collects the whole table
 * and hands it to the database layer in one transaction, together with a log entry. RoleID and
 * RoleName have to be set before the first show, because the heading, the load and the save read
 * them.
 */
#include "UntSys_SystemConfig.h"

#include "RightsAdminShared.h"

#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "database/Transaction.h"
#include "database/admin/Rights.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPopedom, "zur.admin.popedom")

namespace workstation {

// The order of this list ties together the working table's columns, the SELECT in LoadPopedom and
// the flags handed over by btnOKClick. A change in rightColumns() therefore needs a matching
// change of the captions in the constructor.
const QStringList &TSys_SystemConfigfrm::flagFields()
{
    return db::admin::rightColumns();
}

TSys_SystemConfigfrm::TSys_SystemConfigfrm(QWidget *owner) : TBaseDialog_frm(owner)
{
    setWindowTitle(QStringLiteral("权限分配"));
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("关闭(ESC)"));
    connect(btnOK, &QPushButton::clicked, this, &TSys_SystemConfigfrm::btnOKClick);

    lblRole = new QLabel(pnlMain);
    lblRole->setObjectName(QStringLiteral("lblRole"));
    grdMoKuai = new common::DataGrid(pnlMain);
    grdMoKuai->setObjectName(QStringLiteral("grdMoKuai"));
    grdPopedom = new common::DataGrid(pnlMain);
    grdPopedom->setObjectName(QStringLiteral("grdPopedom"));
    btnSelectAll = new QPushButton(QStringLiteral("全选"), pnlMain);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnSelectNone = new QPushButton(QStringLiteral("全不选"), pnlMain);
    btnSelectNone->setObjectName(QStringLiteral("btnSelectNone"));
    for (QPushButton *b : {btnSelectAll, btnSelectNone})
        b->setAutoDefault(false);
    connect(btnSelectAll, &QPushButton::clicked, this, &TSys_SystemConfigfrm::btnSelectAllClick);
    connect(btnSelectNone, &QPushButton::clicked, this, &TSys_SystemConfigfrm::btnSelectNoneClick);

    qryMoKuai = new common::DataSet(this);
    qryMoKuai->setObjectName(QStringLiteral("qryMoKuai"));
    mtPopedom = new common::DataSet(this);
    mtPopedom->setObjectName(QStringLiteral("mtPopedom"));
    mtPopedom->addField(QStringLiteral("MN_ID"), common::FieldKind::Text).setVisible(false);
    mtPopedom->addField(QStringLiteral("MN_Name"), common::FieldKind::Text).setLabel(QStringLiteral("菜单名称")).setReadOnly(true);
    // Paired by position with flagFields(): captions[i] names flagFields()[i], so there must be at
    // least as many captions as flags.
    const QStringList captions{QStringLiteral("进入界面"), QStringLiteral("新增"), QStringLiteral("编辑"), QStringLiteral("删除"),
                               QStringLiteral("取消"), QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("审核"),
                               QStringLiteral("反审"), QStringLiteral("报表设计"), QStringLiteral("报表导出"), QStringLiteral("报表打印")};
    // A flag is the text "1" or "0" throughout; the load, the toggle and the save write the same
    // two values that are declared here.
    for (int i = 0; i < flagFields().size(); ++i)
        mtPopedom->addField(flagFields()[i], common::FieldKind::Text)
            .setLabel(captions[i])
            .setCheckValues(QStringLiteral("1"), QStringLiteral("0"))
            .setShowAsCheck(true);
    mtPopedom->open();

    // A click on a check mark ticks or unticks it at once.
    connect(grdPopedom, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // The clicked grid column is translated to a field index first. A click on the menu name
        // changes nothing, since that field is not shown as a check mark.
        const int field = mtPopedom->model()->fieldAt(index.column());
        if (field >= 0 && mtPopedom->field(field).showsAsCheck())
            toggleFlag(index.row(), mtPopedom->field(field).name());
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSelectAll);
    buttons->addWidget(btnSelectNone);
    buttons->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(grdPopedom, 1);
    right->addLayout(buttons);
    auto *grids = new QHBoxLayout;
    grids->addWidget(grdMoKuai, 1);
    grids->addLayout(right, 5);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(lblRole);
    layout->addLayout(grids, 1);
    resize(900, 560);
}

void TSys_SystemConfigfrm::FormFirstShow()
{
    TBaseDialog_frm::FormFirstShow();
    lblRole->setText(QStringLiteral("角色ID:   %1         角色名称: %2    ").arg(RoleID, RoleName));
    rightsadmin::openModules(*qryMoKuai, grdMoKuai, this);
    common::FieldBinder(mtPopedom, this).bind(grdPopedom);
    grdPopedom->addSummary(QStringLiteral("MN_Name"), common::DataGrid::Summary::Count, QStringLiteral("<数据: ######条>"));
    // Later module changes arrive through this signal. It is connected only after openModules, so
    // the first load is called directly below.
    connect(qryMoKuai, &common::DataSet::currentRowChanged, this, &TSys_SystemConfigfrm::LoadPopedom);
    LoadPopedom();
    grdPopedom->sizeColumnsToContent();
}

// Sets all flags of one row within a single edit and post. The values must hold one entry per
// flag, in the order of flagFields(); the row stays current afterwards.
void TSys_SystemConfigfrm::setFlags(int row, const QStringList &values)
{
    mtPopedom->setCurrentRow(row);
    mtPopedom->edit();
    for (int i = 0; i < flagFields().size(); ++i)
        mtPopedom->setValue(flagFields()[i], values[i]);
    mtPopedom->post();
}

// Merges two queries in memory: the role's rights are hashed by menu id, then the module's menus
// are walked in id order and each takes its flags from the hash. A menu without stored rights
// still gets a row, with every flag at "0", while a stored right whose menu is not in Sys_Menu is
// not shown.
void TSys_SystemConfigfrm::LoadPopedom()
{
    // Unsaved ticks of the module left behind are dropped.
    mtPopedom->close();
    mtPopedom->open();
    // Without a current module the table stays empty and both bulk buttons are off; btnOKClick
    // returns early on an empty table as well.
    const bool hasModule = qryMoKuai->isActive() && qryMoKuai->currentRow() >= 0;
    btnSelectAll->setEnabled(hasModule);
    btnSelectNone->setEnabled(hasModule);
    if (!hasModule)
        return;
    const db::Database &db = common::PubDM->AdoConn;
    // A menu belongs to the module whose id equals its first three characters: for module "012"
    // the menu "01205" is loaded and "01305" is not.
    const QString moduleId = qryMoKuai->current().text(QStringLiteral("MK_ID")).trimmed();
    QHash<QString, QStringList> granted;
    QSqlQuery p = db.run(QStringLiteral("SELECT MN_ID, ") + flagFields().join(QStringLiteral(", "))
                             + QStringLiteral(" FROM SYS_PRIVILEGES WHERE SR_ID = ? AND substr(MN_ID, 1, 3) = ?"),
                         {RoleID, moduleId});
    while (p.next()) {
        QStringList flags;
        // Column 0 of the query is the menu id, so flag i is read from column i + 1. Anything
        // other than "1" after trimming counts as not granted.
        for (int i = 0; i < flagFields().size(); ++i)
            flags << (db::value::trimmed(p.value(i + 1)) == u"1" ? QStringLiteral("1") : QStringLiteral("0"));
        // The id is trimmed here and in the menu loop below, so that padding in one table does not
        // keep a menu from finding its rights.
        granted.insert(db::value::trimmed(p.value(0)), flags);
    }
    QSqlQuery m = db.run(QStringLiteral("SELECT MN_ID, MN_Name FROM Sys_Menu WHERE substr(MN_ID, 1, 3) = ? ORDER BY MN_ID"),
                         {moduleId});
    const QStringList none(flagFields().size(), QStringLiteral("0"));
    while (m.next()) {
        const QString menuId = db::value::trimmed(m.value(0));
        mtPopedom->append();
        mtPopedom->setValue(QStringLiteral("MN_ID"), menuId);
        mtPopedom->setValue(QStringLiteral("MN_Name"), db::value::text(m.value(1)));
        const QStringList flags = granted.value(menuId, none);
        for (int i = 0; i < flagFields().size(); ++i)
            mtPopedom->setValue(flagFields()[i], flags[i]);
        mtPopedom->post();
    }
    // The appends leave a later row current, so the view is put back to the first menu.
    if (!mtPopedom->isEmpty())
        mtPopedom->setCurrentRow(0);
}

// A row outside the table is ignored. The row is made current first because edit() and setValue()
// work on the current row.
void TSys_SystemConfigfrm::toggleFlag(int row, const QString &field)
{
    if (row < 0 || row >= mtPopedom->rowCount())
        return;
    mtPopedom->setCurrentRow(row);
    mtPopedom->edit();
    mtPopedom->setValue(field, mtPopedom->current().isChecked(field) ? QStringLiteral("0") : QStringLiteral("1"));
    mtPopedom->post();
}

void TSys_SystemConfigfrm::setAllFlags(const QString &value)
{
    // setFlags makes each row current in turn, so the user's row is remembered and restored at the
    // end.
    const int current = mtPopedom->currentRow();
    const QStringList all(flagFields().size(), value);
    for (int r = 0; r < mtPopedom->rowCount(); ++r)
        setFlags(r, all);
    if (current >= 0)
        mtPopedom->setCurrentRow(current);
}

void TSys_SystemConfigfrm::btnSelectAllClick() { setAllFlags(QStringLiteral("1")); }
void TSys_SystemConfigfrm::btnSelectNoneClick() { setAllFlags(QStringLiteral("0")); }

void TSys_SystemConfigfrm::btnOKClick()
{
    if (mtPopedom->isEmpty() || qryMoKuai->currentRow() < 0)
        return;
    const db::Database &db = common::PubDM->AdoConn;
    const QString moduleId = qryMoKuai->current().text(QStringLiteral("MK_ID")).trimmed();
    QList<db::admin::MenuRights> menus;
    for (int r = 0; r < mtPopedom->rowCount(); ++r) {
        // Each menu of the module goes into the list, including those with all flags at "0".
        const common::Record row = mtPopedom->row(r);
        db::admin::MenuRights menu{row.text(QStringLiteral("MN_ID")), {}};
        for (const QString &flag : flagFields())
            menu.flags << (row.isChecked(flag) ? QStringLiteral("1") : QStringLiteral("0"));
        menus << menu;
    }
    try {
        // The log entry is written before the commit, so a DbError from the save or from the log
        // skips the commit and ends in the same message.
        db::Transaction t(db);
        db::admin::saveModuleRights(db, RoleID, moduleId, menus);
        WriteLog(QStringLiteral("权限分配"), QStringLiteral("4"),
                 QStringLiteral("角色[") + RoleID + QStringLiteral("]模块[") + moduleId + u']');
        t.commit();
    } catch (const db::DbError &e) {
        // Rolled back as a whole; the ticks stay on screen for another try.
        qCWarning(lcPopedom).noquote() << "saving rights failed:" << e.what();
        ShowErrorBox(QStringLiteral("保存失败!"));
        return;
    }
    ShowInfoBox(QStringLiteral("保存成功!"));
}

} // namespace workstation

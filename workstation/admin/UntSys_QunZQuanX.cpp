/*
 * Lists the roles and edits them one at a time, with list and editor working on the same data set:
 * the list's MainData is the editor's SourceData. The table functionTicks feeds the query, the
 * defaults of a new row, the check boxes and their bindings, so these four stay in step. Both ways
 * of saving in the editor go through checkAndPost, and deleting a stored role from either window
 * ends in deleteRole. The list keeps its data set read-only and lifts that only around a delete,
 * while the editor lifts it when shown.
 */
#include "UntSys_QunZQuanX.h"

#include "RightsAdminShared.h"
#include "UntSys_LoginTimes.h"
#include "UntSys_SystemConfig.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "database/Transaction.h"
#include "database/admin/Rights.h"
#include "workstation/shell/MasterData.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcRoles, "zur.admin.roles")

namespace workstation {

namespace {

// The function-right ticks of the editor, in their order.
const QList<std::pair<const char *, const char *>> functionTicks{
    {"isItemXiaDan", "项目下单"}, {"isItemCancel", "项目取消"}, {"isItemGive", "项目赠送"},
    {"isBillCancel", "开单取消"}, {"isTheCheckOut", "反结账"},  {"isShouYaJin", "收押金"},
    {"isDiscount", "修改项目折扣"}, {"isEditPrice", "修改项目单价"}, {"isCheckOut", "结账"}};

// Deletes the current role together with its menu rights, so that a later role with the
// same number starts with none.
void deleteRole(common::DataSet &ds)
{
    const db::Database &db = ds.database();
    // Read before remove, after which the current row is no longer this role.
    const QString roleId = ds.current().text(QStringLiteral("SR_ID")).trimmed();
    try {
        // Both deletes succeed or fail together. A failure in the second one must not leave a role
        // that has lost its menu rights.
        db::Transaction t(db);
        db::admin::deleteRoleRights(db, roleId);
        ds.remove();
        t.commit();
    } catch (const db::DbError &e) {
        qCWarning(lcRoles).noquote() << "delete failed:" << e.what();
        ds.refresh(); // the rows as they are after the rollback
        ShowErrorBox(QStringLiteral("删除失败!"));
    }
}

} // namespace

// ---------------------------------------------------------------- list

TSys_QunZQuanXfrm::TSys_QunZQuanXfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setWindowTitle(QStringLiteral("角色资料"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
    rightsadmin::editOnDoubleClick(*this, cxgrdMain);
}

void TSys_QunZQuanXfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    QString columns = QStringLiteral("SR_ID, SR_NM, isDisabled, SR_RF, SR_UR, SR_MA, SR_TM, isGuaZhang, isQianDan, "
                                     "isPaoDan, DiscountRate, isChangeNumber");
    // The editor binds its check boxes to these fields by name, so a right missing from the query
    // would have no field to bind to.
    for (const auto &[name, caption] : functionTicks)
        columns += QStringLiteral(", ") + QString::fromLatin1(name);
    MainData->setQuery(common::PubDM->AdoConn, QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Sys_Roles ORDER BY SR_ID"));
    MainData->setUpdateTable(QStringLiteral("Sys_Roles"), {QStringLiteral("SR_ID")});
    // Runs for a new row: the role starts enabled and with each function right off, so a right is
    // granted only by ticking it. Without the defaults these fields would start without a value.
    MainData->setOnNewRow([](common::DataSet &ds) {
        ds.setValue(QStringLiteral("isDisabled"), QStringLiteral("n"));
        for (const auto &[name, caption] : functionTicks)
            ds.setValue(QString::fromLatin1(name), QStringLiteral("n"));
    });
    MainData->open();
    MainData->field(QStringLiteral("isDisabled")).setShowAsCheck(true);
    rightsadmin::showColumns(*MainData, cxgrdMain,
                             {{"SR_ID", "角色ID"}, {"SR_NM", "角色名称"}, {"isDisabled", "是否禁用"}, {"SR_RF", "备注"}}, this);
    cxgrdMain->sizeColumnsToContent();
}

void TSys_QunZQuanXfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    rightsadmin::hideEditingActions(*this);
}

void TSys_QunZQuanXfrm::actInsetExecute()
{
    TBasePage_frm::actInsetExecute(); // the editor appends
    // The text becomes the editor's Mode, which its FormShow compares literally; any other
    // spelling would open the editor without starting a new row.
    rightsadmin::openEditor<TSys_QunZQuanXDlg>(*this, QStringLiteral("Insert"));
}

void TSys_QunZQuanXfrm::actEditExecute()
{
    TBasePage_frm::actEditExecute();
    if (MainData->isEmpty()) {
        ShowInfoBox(QStringLiteral("没有可编辑数据!"));
        return;
    }
    rightsadmin::openEditor<TSys_QunZQuanXDlg>(*this, QStringLiteral("Edit"));
}

void TSys_QunZQuanXfrm::actDeleteExecute()
{
    TBasePage_frm::actDeleteExecute();
    if (MainData->isEmpty()) {
        ShowWarningBox(QStringLiteral("没有可删除数据!"));
        return;
    }
    const QString roleId = MainData->current().text(QStringLiteral("SR_ID")).trimmed();
    // Tested before the question below, so that the user is not asked to confirm a deletion that
    // cannot take place.
    if (!masterdata::refuseUsedCode(MainData->database(), roleId,
                                    {{QStringLiteral("Sys_user"), QStringLiteral("SR_ID"), QStringLiteral("用户资料")}}))
        return;
    if (!AskConfirm(QStringLiteral("是否删除此数据？")))
        return;
    // deleteRole handles database errors itself and returns normally, so the list becomes
    // read-only again after a failed delete too.
    MainData->setReadOnly(false);
    deleteRole(*MainData);
    MainData->setReadOnly(true);
}

// ---------------------------------------------------------------- editor

TSys_QunZQuanXDlg::TSys_QunZQuanXDlg(QWidget *owner) : TBase_PageDetailfrm(owner)
{
    setWindowTitle(QStringLiteral("角色资料"));
    const auto edit = [this](QLineEdit *&e, const char *name) {
        e = new QLineEdit(pnlMain);
        e->setObjectName(QString::fromLatin1(name));
    };
    edit(edtSR_ID, "edtSR_ID");
    edit(edtSR_NM, "edtSR_NM");
    edit(edtSR_TM, "edtSR_TM");
    chkisDisabled = new QCheckBox(QStringLiteral("是否禁用"), pnlMain);
    chkisDisabled->setObjectName(QStringLiteral("chkisDisabled"));
    memSR_RF = new QPlainTextEdit(pnlMain);
    memSR_RF->setObjectName(QStringLiteral("memSR_RF"));
    lblSR_TM = new QLabel(QStringLiteral("有效时间"), pnlMain);
    lblSR_TM->setObjectName(QStringLiteral("lblSR_TM"));
    btnSR_TM = new QPushButton(QStringLiteral("..."), pnlMain);
    btnSR_TM->setObjectName(QStringLiteral("btnSR_TM"));
    btnSR_TM->setAutoDefault(false);
    connect(btnSR_TM, &QPushButton::clicked, this, &TSys_QunZQuanXDlg::btnSR_TMClick);
    // The login hours are kept but not offered: nothing enforces them.
    for (QWidget *w : std::initializer_list<QWidget *>{edtSR_TM, lblSR_TM, btnSR_TM})
        w->hide();

    grpGongNQX = new QGroupBox(QStringLiteral("功能权限"), pnlMain);
    grpGongNQX->setObjectName(QStringLiteral("grpGongNQX"));
    auto *ticks = new QGridLayout(grpGongNQX);
    for (const auto &[name, caption] : functionTicks) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), grpGongNQX);
        box->setObjectName(QStringLiteral("chk") + QString::fromLatin1(name));
        // The number of boxes so far gives the next cell, three to a row: the fifth box finds a
        // size of 4 and lands in row 1, column 1. The box must therefore be appended after it is
        // placed.
        ticks->addWidget(box, int(chkFunctions.size()) / 3, int(chkFunctions.size()) % 3);
        chkFunctions << box;
    }
    btnQuanXFP = new QPushButton(QStringLiteral("权限分配"), pnlMain);
    btnQuanXFP->setObjectName(QStringLiteral("btnQuanXFP"));
    btnQuanXFP->setAutoDefault(false);
    connect(btnQuanXFP, &QPushButton::clicked, this, &TSys_QunZQuanXDlg::btnQuanXFPClick);

    auto *grid = new QGridLayout(pnlMain);
    const auto required = [this] {
        auto *mark = new QLabel(QStringLiteral("*"), pnlMain);
        mark->setStyleSheet(QStringLiteral("color: red"));
        return mark;
    };
    grid->addWidget(new QLabel(QStringLiteral("角色ID"), pnlMain), 0, 0);
    grid->addWidget(edtSR_ID, 0, 1);
    grid->addWidget(required(), 0, 2);
    grid->addWidget(chkisDisabled, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("角色名称"), pnlMain), 1, 0);
    grid->addWidget(edtSR_NM, 1, 1);
    grid->addWidget(required(), 1, 2);
    grid->addWidget(lblSR_TM, 2, 0);
    grid->addWidget(edtSR_TM, 2, 1);
    grid->addWidget(btnSR_TM, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("备注"), pnlMain), 3, 0);
    grid->addWidget(memSR_RF, 3, 1, 1, 3);
    grid->addWidget(grpGongNQX, 4, 0, 1, 4);
    grid->addWidget(btnQuanXFP, 5, 3);
}

void TSys_QunZQuanXDlg::FormShow()
{
    TBase_PageDetailfrm::FormShow();
    EditData = SourceData;
    // The list's data set is read-only outside a delete; without this the append or edit below
    // could not change it.
    SourceData->setReadOnly(false);
    auto *binder = new common::FieldBinder(SourceData, this);
    binder->bind(edtSR_ID, QStringLiteral("SR_ID"));
    binder->bind(edtSR_NM, QStringLiteral("SR_NM"));
    binder->bind(edtSR_TM, QStringLiteral("SR_TM"));
    binder->bind(chkisDisabled, QStringLiteral("isDisabled"));
    binder->bind(memSR_RF, QStringLiteral("SR_RF"));
    // The constructor appended the boxes in the order of functionTicks, so one index means the
    // same right in both lists. Sorting only one of them would store ticks under the wrong right.
    for (int i = 0; i < chkFunctions.size(); ++i)
        binder->bind(chkFunctions[i], QString::fromLatin1(functionTicks[i].first));
    // Insert starts a new row through the same action the user can trigger. Edit needs an existing
    // row; on an empty data set the editor opens with nothing in edit.
    if (Mode == u"Insert") {
        actInsetExecute();
    } else if (Mode == u"Edit" && !SourceData->isEmpty()) {
        SourceData->edit();
        edtSR_NM->setFocus();
    }
}

void TSys_QunZQuanXDlg::actInsetExecute()
{
    TBase_PageDetailfrm::actInsetExecute();
    // A row still in edit holds unsaved input that an append would disturb, so the user has to
    // save it first.
    if (SourceData->isEditing()) {
        ShowInfoBox(QStringLiteral("请先保存!"));
        return;
    }
    SourceData->append();
    edtSR_ID->setFocus();
}

// Tests the row in edit and stops at the first failure: number filled, name filled, number not
// used by another role.
bool TSys_QunZQuanXDlg::roleChecks()
{
    common::DataSet &ds = *SourceData;
    if (!masterdata::requireFilled(ds, QStringLiteral("SR_ID"), QStringLiteral("角色ID"))
        || !masterdata::requireFilled(ds, QStringLiteral("SR_NM"), QStringLiteral("角色名称")))
        return false;
    // Written back before the duplicate test, so that " 12" is compared and stored as "12" and
    // cannot pass as a different number.
    ds.setValue(QStringLiteral("SR_ID"), ds.current().text(QStringLiteral("SR_ID")).trimmed());
    return masterdata::refuseDuplicateCode(ds, QStringLiteral("Sys_Roles"), QStringLiteral("SR_ID"));
}

// Shared by the save action and the permission button. It returns true only once the row is
// posted; exceptions derived from std::exception become a message and false, so the callers need
// only test the result.
bool TSys_QunZQuanXDlg::checkAndPost()
{
    try {
        common::DataSet &ds = *SourceData;
        if (!roleChecks())
            return false;
        return rightsadmin::postLogged(*this, ds, QStringLiteral("角色资料"), QStringLiteral("SR_ID"));
    } catch (const std::exception &e) {
        // Whatever failed, the row stays in edit with what was typed.
        qCWarning(lcRoles).noquote() << "save failed:" << e.what();
        ShowWarningBox(QStringLiteral("保存失败!"));
        return false;
    }
}

void TSys_QunZQuanXDlg::actSaveExecute()
{
    TBase_PageDetailfrm::actSaveExecute();
    // With no row in edit there is nothing to post, and no success message appears.
    if (SourceData->isEditing() && checkAndPost())
        ShowInfoBox(QStringLiteral("保存成功!"));
}

void TSys_QunZQuanXDlg::btnQuanXFPClick()
{
    // Menu rights belong to a role number, so a new or changed role is stored before its rights
    // are edited. If saving fails, the editor stays open with the input.
    if (SourceData->isEditing() && !checkAndPost())
        return;
    if (SourceData->isEmpty())
        return;
    // The editor makes way for the permission window and is closed afterwards instead of coming
    // back.
    hide();
    TSys_SystemConfigfrm dialog(this);
    dialog.RoleID = SourceData->current().text(QStringLiteral("SR_ID")).trimmed();
    dialog.RoleName = SourceData->current().text(QStringLiteral("SR_NM"));
    // Called after RoleID and RoleName are set, so that both are in place when the dialog is
    // created.
    dialog.ensureCreated();
    common::execModal(dialog);
    actCloseExecute();
}

void TSys_QunZQuanXDlg::btnSR_TMClick()
{
    // Accepted hours are written into the current row, so that row must be in edit before the
    // dialog opens; an empty data set has none to offer.
    if (!SourceData->isEditing()) {
        if (SourceData->isEmpty())
            return;
        SourceData->edit();
    }
    if (!masterdata::requireFilled(*SourceData, QStringLiteral("SR_ID"), QStringLiteral("组ID"))
        || !masterdata::requireFilled(*SourceData, QStringLiteral("SR_NM"), QStringLiteral("组名称")))
        return;
    TSys_LoginTimes dialog(this);
    dialog.RoleID = SourceData->current().text(QStringLiteral("SR_ID")).trimmed();
    dialog.RoleName = SourceData->current().text(QStringLiteral("SR_NM"));
    dialog.HoursText = SourceData->current().text(QStringLiteral("SR_TM"));
    dialog.ensureCreated();
    // OK only changes the row in edit; the hours reach the database with the next save. Cancelling
    // leaves SR_TM as it was.
    if (common::execModal(dialog) == QDialog::Accepted)
        SourceData->setValue(QStringLiteral("SR_TM"), dialog.HoursText);
}

void TSys_QunZQuanXDlg::actDeleteExecute()
{
    TBase_PageDetailfrm::actDeleteExecute();
    if (SourceData->isEmpty() || SourceData->currentRow() < 0) {
        ShowWarningBox(QStringLiteral("没有可删除数据!"));
        return;
    }
    if (SourceData->state() == common::DataSet::State::Insert) {
        SourceData->cancel(); // never stored: the new row just goes
        return;
    }
    // Restores the stored values first, because deleteRole reads SR_ID from the current row. If 5
    // had been retyped as 7 without saving, the rights of role 7 would be deleted instead.
    if (SourceData->isEditing())
        SourceData->cancel();
    deleteRole(*SourceData);
}

} // namespace workstation

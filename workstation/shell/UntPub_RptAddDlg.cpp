/*
 * Maintains the report templates of one menu, found by MenuName, and runs them for design, preview
 * or printing. One data set feeds the grid and the bound boxes. It stays read-only except while a
 * row is added, designed or deleted, and its state decides which buttons are enabled. Every save
 * passes through postEdits, and the data set calls checkBeforePost before writing. MenuName and
 * OwnerForm must be set before the dialog is shown, since FormShow loads the list and the runner
 * needs the owner.
 */
#include "UntPub_RptAddDlg.h"

#include "Application.h"
#include "UntPub_RptDesignfrm.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/schema/DefaultReports.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRptAdd, "zur.reports")

namespace workstation {

namespace {
// Fetched from the shared data module at each call, so that module must exist before the dialog
// uses the database.
const db::Database &connection()
{
    return common::PubDM->AdoConn;
}
} // namespace

TPub_RptAddDlg::TPub_RptAddDlg(QWidget *owner) : TBase_frm(owner)
{
    setObjectName(QStringLiteral("Pub_RptAddDlg"));
    setWindowTitle(QStringLiteral("报表"));
    resize(640, 420);

    qryReport = new common::DataSet(this);
    qryReport->setObjectName(QStringLiteral("qryReport"));
    // A false result from the check stops the post and leaves the row unsaved.
    qryReport->setBeforePost([this](common::DataSet &ds) { return checkBeforePost(ds); });
    // A new row starts as not default, so the field holds a definite "n" even if the box is never
    // ticked.
    qryReport->setOnNewRow([](common::DataSet &ds) { ds.setValue(QStringLiteral("isDefault"), QStringLiteral("n")); });

    cxgrdReport = new QTableView(this);
    cxgrdReport->setObjectName(QStringLiteral("cxgrdReport"));
    cxgrdReport->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgrdReport->horizontalHeader()->setStretchLastSection(true);
    edtRptCode = new QLineEdit(this);
    edtRptCode->setObjectName(QStringLiteral("edtRptCode"));
    edtRptCode->setMaxLength(6);
    edtRptName = new QLineEdit(this);
    edtRptName->setObjectName(QStringLiteral("edtRptName"));
    edtRptName->setMaxLength(30);
    edtRptMemo = new QLineEdit(this);
    edtRptMemo->setObjectName(QStringLiteral("edtRptMemo"));
    edtRptMemo->setMaxLength(300);
    chbxDefault = new QCheckBox(QStringLiteral("是否缺省打印"), this);
    chbxDefault->setObjectName(QStringLiteral("chbxDefault"));
    lblPrintFormat = new QLabel(QStringLiteral("小票格式"), this);
    cbxPrintFormat = new QComboBox(this);
    cbxPrintFormat->setObjectName(QStringLiteral("cbxPrintFormat"));
    cbxPrintFormat->setEditable(false);
    // The box shows the width's name, while its code travels as item data and is what btnAddClick
    // stores.
    for (const db::schema::ReceiptWidth &w : db::schema::receiptWidths())
        cbxPrintFormat->addItem(QString::fromLatin1(w.name), QString::fromLatin1(w.code));

    // Takes the member pointer by reference, so one call both creates the button and fills the
    // member. All eight must be made before the loop further down puts them in a row, as that loop
    // copies the pointers.
    auto button = [this](QPushButton *&b, const char *name, const QString &text, void (TPub_RptAddDlg::*slot)()) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
    };
    // Their keys (Ctrl+I, Ctrl+S, Ctrl+D, Esc) are the form's key preview.
    button(btnAdd, "btnAdd", QStringLiteral("新增"), &TPub_RptAddDlg::btnAddClick);
    button(btnSave, "btnSave", QStringLiteral("保存"), &TPub_RptAddDlg::btnSaveClick);
    button(btnDelete, "btnDelete", QStringLiteral("删除"), &TPub_RptAddDlg::btnDeleteClick);
    button(btnCancel, "btnCancel", QStringLiteral("取消"), &TPub_RptAddDlg::btnCancelClick);
    button(btnDesign, "btnDesign", QStringLiteral("设计"), &TPub_RptAddDlg::btnDesignClick);
    button(btnPreview, "btnPreview", QStringLiteral("预览"), &TPub_RptAddDlg::btnPreviewClick);
    button(btnPrint, "btnPrint", QStringLiteral("打印"), &TPub_RptAddDlg::btnPrintClick);
    button(btnClose, "btnClose", QStringLiteral("关闭"), &TPub_RptAddDlg::btnCloseClick);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("报表编码"), edtRptCode);
    fields->addRow(QStringLiteral("报表名称"), edtRptName);
    fields->addRow(QStringLiteral("备注"), edtRptMemo);
    fields->addRow(QString(), chbxDefault);
    fields->addRow(lblPrintFormat, cbxPrintFormat);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnSave, btnDelete, btnCancel, btnDesign, btnPreview, btnPrint, btnClose})
        commands->addWidget(b);
    auto *body = new QHBoxLayout;
    body->addWidget(cxgrdReport, 1);
    body->addLayout(fields, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(commands);

    // Starting, saving or cancelling an edit changes the state, and the buttons follow without
    // each handler having to update them.
    connect(qryReport, &common::DataSet::stateChanged, this, [this] { updateCommands(); });
}

void TPub_RptAddDlg::FormShow()
{
    TBase_frm::FormShow();
    setWindowTitle(MenuName + QStringLiteral(" - 报表"));
    // A list that cannot be read leaves the dialog empty; 关闭 still works.
    if (!RunReported([this] { openList(); }))
        updateCommands();
    edtRptCode->setFocus();
}

// Loads the templates and binds the boxes to them. If several menus share the name, the one with
// the lowest MN_ID decides the layout; an unknown name counts as a list menu. The kind is settled
// first because the columns and boxes shown depend on it.
void TPub_RptAddDlg::openList()
{
    // The layout follows the menu itself, so that a receipt menu's first template gets its
    // width too.
    m_receiptMenu = db::value::text(connection().scalar(
                        QStringLiteral("SELECT isPOSPrint FROM Sys_Menu WHERE MN_Name = ? ORDER BY MN_ID"), {MenuName}))
                    == QLatin1String("y");
    qryReport->setQuery(connection(),
                        QStringLiteral("SELECT r.MN_ID, r.RptCode, r.RptName, r.isDefault, r.RptMemo, r.PrintFormat, r.RptFile,"
                                       " m.isPOSPrint FROM Sys_Report r JOIN Sys_Menu m ON m.MN_ID = r.MN_ID"
                                       " WHERE m.MN_Name = ? ORDER BY r.RptCode"),
                        {MenuName});
    qryReport->addField(QStringLiteral("RptFile"), common::FieldKind::Blob);
    // The query joins two tables, so the one to write to is named, together with the key that
    // identifies a template: the menu and its code.
    qryReport->setUpdateTable(QStringLiteral("Sys_Report"), {QStringLiteral("MN_ID"), QStringLiteral("RptCode")});
    qryReport->open();
    // Everything is hidden first, then only the name and, for a list menu, the default mark are
    // shown again. A field added to the query thus stays out of the grid until it is asked for.
    for (int i = 0; i < qryReport->fieldCount(); ++i)
        qryReport->field(i).setVisible(false);
    qryReport->field(QStringLiteral("RptName")).setVisible(true).setLabel(QStringLiteral("报表名称"));
    qryReport->field(QStringLiteral("isDefault")).setVisible(!m_receiptMenu).setLabel(QStringLiteral("缺省")).setShowAsCheck(true);
    // This column comes from Sys_Menu, not from the table being updated.
    qryReport->field(QStringLiteral("isPOSPrint")).setReadOnly(true);
    // The bound boxes could otherwise start an edit by mere typing; add, design and delete lift
    // the lock for their own work.
    qryReport->setReadOnly(true);

    auto *binder = new common::FieldBinder(qryReport, this);
    binder->bind(cxgrdReport);
    binder->bind(edtRptCode, QStringLiteral("RptCode"));
    binder->bind(edtRptName, QStringLiteral("RptName"));
    binder->bind(edtRptMemo, QStringLiteral("RptMemo"));
    binder->bind(chbxDefault, QStringLiteral("isDefault"));
    binder->bind(cbxPrintFormat, QStringLiteral("PrintFormat"));

    chbxDefault->setVisible(!m_receiptMenu);
    lblPrintFormat->setVisible(m_receiptMenu);
    cbxPrintFormat->setVisible(m_receiptMenu);
    updateCommands();
}

// Returns true only when the row has been stored. A veto by checkBeforePost and a database error
// both give false and skip the lock at the end, so the user can correct the row and save again.
bool TPub_RptAddDlg::postEdits()
{
    try {
        if (!qryReport->post())
            return false;
    } catch (const db::DbError &e) {
        qCWarning(lcRptAdd).noquote() << "template not saved:" << e.technical();
        ShowErrorBox(QStringLiteral("保存失败!"));
        return false; // the row stays in edit with what was typed
    }
    qryReport->setReadOnly(true);
    return true;
}

// While a row is being edited only save and cancel are available of these five. Preview, print and
// close are not touched here; their handlers decide for themselves.
void TPub_RptAddDlg::updateCommands()
{
    const bool editing = qryReport->isEditing();
    const bool listed = qryReport->isActive(); // false when the list could not be read
    btnAdd->setEnabled(listed && !editing);
    btnDesign->setEnabled(listed && !editing);
    btnDelete->setEnabled(listed && !editing);
    btnCancel->setEnabled(editing);
    btnSave->setEnabled(editing);
}

bool TPub_RptAddDlg::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        btnCloseClick();
        return true;
    }
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+S is passed on. The key of a disabled
    // command is still consumed, just without effect.
    if (event->modifiers() == Qt::ControlModifier) {
        QPushButton *command = event->key() == Qt::Key_I ? btnAdd
                             : event->key() == Qt::Key_S ? btnSave
                             : event->key() == Qt::Key_D ? btnDelete
                                                         : nullptr;
        if (command) {
            if (command->isEnabled())
                command->click();
            return true;
        }
    }
    return TBase_frm::FormKeyPress(event);
}

// Tells whether the dialog may close. Declining to save discards the edit and allows it; agreeing
// allows it only if the save succeeds.
bool TPub_RptAddDlg::confirmClose()
{
    if (!qryReport->isEditing())
        return true;
    if (!AskConfirm(QStringLiteral("数据未保存，是否保存？"))) {
        btnCancelClick();
        return true;
    }
    return postEdits(); // refused: the dialog stays open with what was typed
}

void TPub_RptAddDlg::closeEvent(QCloseEvent *event)
{
    // The window's close box asks as 关闭 does.
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    TBase_frm::closeEvent(event);
}

// The guard matters because the slot is also called directly by btnDesignClick. The lock has to be
// lifted before the row is appended.
void TPub_RptAddDlg::btnAddClick()
{
    if (!qryReport->isActive() || qryReport->isEditing())
        return;
    qryReport->setReadOnly(false);
    qryReport->append();
    // A receipt template starts with the width the box shows at this moment.
    if (m_receiptMenu)
        qryReport->setValue(QStringLiteral("PrintFormat"), cbxPrintFormat->currentData());
    edtRptCode->setFocus();
}

void TPub_RptAddDlg::btnSaveClick()
{
    if (!qryReport->isEditing())
        return;
    postEdits();
}

// The edit is dropped first and the list locked afterwards, the same resting state as after a
// successful save.
void TPub_RptAddDlg::btnCancelClick()
{
    if (!qryReport->isEditing())
        return;
    qryReport->cancel();
    qryReport->setReadOnly(true);
}

// Needs a current row and no open edit. The list is locked again whether the delete succeeded or
// failed with a database error.
void TPub_RptAddDlg::btnDeleteClick()
{
    if (!qryReport->isActive() || qryReport->isEditing() || qryReport->currentRow() < 0)
        return;
    if (!AskConfirm(QStringLiteral("确定要删除此报表吗？")))
        return;
    qryReport->setReadOnly(false);
    try {
        qryReport->remove();
    } catch (const db::DbError &e) {
        qCWarning(lcRptAdd).noquote() << "template not deleted:" << e.technical();
        ShowErrorBox(QStringLiteral("删除失败!"));
    }
    qryReport->setReadOnly(true);
}

void TPub_RptAddDlg::btnCloseClick()
{
    // close() leads to closeEvent, which calls confirmClose again. By then the row is no longer in
    // edit, so the user is not asked twice.
    if (confirmClose())
        close();
}

// The runner lives only for this call and works on the template field of the current row, so the
// right row must be current beforehand, and in edit if the document is to change.
void TPub_RptAddDlg::runTemplate(int mode)
{
    TPub_RptDesignfrm runner(this);
    runner.OwnerForm = OwnerForm;
    runner.RunReport({qryReport, QStringLiteral("RptFile")}, OwnerForm, mode);
}

void TPub_RptAddDlg::btnDesignClick()
{
    if (!qryReport->isActive() || qryReport->isEditing())
        return;
    // The row has to be in edit before the designer opens. An empty list gets a new row through
    // btnAddClick, so design also serves to create the first template. The edit stays open
    // afterwards, with save and cancel enabled.
    qryReport->setReadOnly(false);
    if (qryReport->isEmpty())
        btnAddClick();
    else
        qryReport->edit();
    // Freeing the runner leaves the designed document in the unsaved row; 保存 stores it.
    runTemplate(TPub_RptDesignfrm::Design);
}

void TPub_RptAddDlg::btnPreviewClick()
{
    // Only a current row is required, so a template can also be previewed while its edit is still
    // unsaved.
    if (qryReport->currentRow() >= 0)
        runTemplate(TPub_RptDesignfrm::Preview);
}

void TPub_RptAddDlg::btnPrintClick()
{
    if (qryReport->currentRow() >= 0)
        runTemplate(TPub_RptDesignfrm::Print);
}

// The last check before a row is written; each refusal shows its reason and returns false. The
// menu comes first, because its id is needed by the queries that follow, and it must exist exactly
// once.
bool TPub_RptAddDlg::checkBeforePost(common::DataSet &ds)
{
    QSqlQuery menus = connection().run(QStringLiteral("SELECT MN_ID FROM Sys_Menu WHERE MN_Name = ?"), {MenuName});
    QStringList ids;
    while (menus.next())
        ids.append(db::value::text(menus.value(0)));
    if (ids.isEmpty()) {
        ShowInfoBox(QStringLiteral("菜单名称[") + MenuName + QStringLiteral("]不存在,请查证"));
        return false;
    }
    if (ids.size() > 1) {
        ShowInfoBox(QStringLiteral("菜单名称[") + MenuName + QStringLiteral("]存在多个,请查证"));
        return false;
    }
    const QString menuId = ids.first();
    const bool inserting = ds.state() == common::DataSet::State::Insert;
    const QString code = ds.current().text(QStringLiteral("RptCode")).trimmed();
    // A new row has no old code. On an edit, keeping "A01" skips the duplicate query, which would
    // find the row itself; changing it to "A02" runs the query for "A02".
    const QString oldCode = inserting ? QString() : db::value::text(ds.oldValue(QStringLiteral("RptCode")));
    // Another template of the menu with this code (on an edit, not the row's own).
    if ((inserting || code != oldCode)
        && connection().hasRows(QStringLiteral("SELECT 1 FROM Sys_Report WHERE MN_ID = ? AND RptCode = ?"), {menuId, code})) {
        ShowErrorBox(QStringLiteral("[") + code + QStringLiteral("]不能建立重复数据,请查证!"));
        edtRptCode->setFocus();
        return false;
    }
    // At most one default per list menu; a receipt menu has none.
    const bool wasDefault = !inserting && db::value::text(ds.oldValue(QStringLiteral("isDefault"))) == QLatin1String("y");
    // Only a newly set default is checked. The row is excluded by the code it still has in the
    // table: when A01 is renamed to A02 and made default in one edit, the query leaves out A01, as
    // A02 is not stored yet.
    if (!m_receiptMenu && ds.current().text(QStringLiteral("isDefault")) == QLatin1String("y") && !wasDefault
        && connection().hasRows(QStringLiteral("SELECT 1 FROM Sys_Report WHERE MN_ID = ? AND isDefault = 'y' AND RptCode <> ?"),
                                {menuId, inserting ? code : oldCode})) {
        ShowErrorBox(QStringLiteral("已存在缺省打印,不允许再设置!"));
        return false;
    }
    // The user never sees or enters the menu id, so it is filled in here, where the menu is known
    // to be unique.
    ds.setValue(QStringLiteral("MN_ID"), menuId);
    if (code.isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入报表编码!"));
        edtRptCode->setFocus();
        return false;
    }
    if (ds.current().text(QStringLiteral("RptName")).trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入报表名称!"));
        edtRptName->setFocus();
        return false;
    }
    return true;
}

} // namespace workstation

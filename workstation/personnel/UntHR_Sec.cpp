/*
 * Runs the department page: a tree built from the rows of MainData, beside two edits bound to its
 * current row. Choosing a node moves MainData to that row, and a move of MainData selects the node
 * again with the tree's signals blocked, so the two do not chase each other. FormCreate installs
 * the hooks, and FormFirstShow then opens the data, settles the root row and builds the tree. The
 * insert and edit actions set the parent and the read-only marks before the base class starts the
 * change, and the save and delete rules have the last word.
 */
#include "UntHR_Sec.h"

#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "database/Staff.h"
#include "database/staff/StaffRecords.h"
#include "workstation/shell/MasterData.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTreeWidget>

Q_LOGGING_CATEGORY(lcSec, "zur.personnel.sec")

namespace workstation {

namespace {

const QString kCode = QStringLiteral("secCode");
const QString kName = QStringLiteral("secName");
const QString kParent = QStringLiteral("parentSecCode");

// Changes a field's read-only mark only when it differs (every change redraws the page).
void setFieldReadOnly(common::DataSet &ds, const QString &field, bool readOnly)
{
    if (ds.field(field).isReadOnly() != readOnly)
        ds.field(field).setReadOnly(readOnly);
}

} // namespace

// Code "01" with the name "前台" gives "前台 (01)". The longest text the page's edits allow, a name of
// 20 and a code of 6, comes to 20 + 2 + 6 + 1 = 29 characters and is not cut.
QString calSecName(const QString &secCode, const QString &secName)
{
    const QString text = secCode == u" " ? secName : secName + QStringLiteral(" (") + secCode + u')';
    return text.left(30);
}

THR_Secfrm::THR_Secfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("HR_Secfrm"));
    setWindowTitle(QStringLiteral("部门资料"));

    tvSec = new QTreeWidget(pnlMain);
    tvSec->setObjectName(QStringLiteral("tvSec"));
    tvSec->setHeaderHidden(true);
    auto *pnlRight = new QWidget(pnlMain);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    RzDBEdit1 = new QLineEdit(pnlRight);
    RzDBEdit1->setObjectName(QStringLiteral("RzDBEdit1"));
    RzDBEdit1->setMaxLength(6);
    RzDBEdit2 = new QLineEdit(pnlRight);
    RzDBEdit2->setObjectName(QStringLiteral("RzDBEdit2"));
    RzDBEdit2->setMaxLength(20);
    auto *form = new QFormLayout(pnlRight);
    form->addRow(QStringLiteral("部门编码"), RzDBEdit1);
    form->addRow(QStringLiteral("部门名称"), RzDBEdit2);
    auto *layout = new QHBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvSec, 1);
    layout->addWidget(pnlRight);

    MainData->setReportName(QStringLiteral("部门资料"));
    MainData->setQuery(common::PubDM->AdoConn,
                       QStringLiteral("SELECT secCode, secName, parentSecCode FROM HR_Sec ORDER BY secCode"));
    MainData->setUpdateTable(QStringLiteral("HR_Sec"), {kCode});
}

void THR_Secfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setBeforePost([this](common::DataSet &ds) { return MainDataBeforePost(ds); });
    MainData->setBeforeDelete([this](common::DataSet &ds) { return MainDataBeforeDelete(ds); });
    // The new row copies m_parentOfNew, so that member must be set before an append begins. The
    // focus then goes to the code box.
    MainData->setOnNewRow([this](common::DataSet &ds) {
        ds.setValue(kParent, m_parentOfNew);
        MainDataAfterInsert();
    });
    connect(MainData, &common::DataSet::currentRowChanged, this, &THR_Secfrm::MainDataAfterScroll);
    // The tree shows the rows as stored: it is built again after each save, delete or reload.
    connect(MainData, &common::DataSet::dataChanged, this, [this] {
        if (!MainData->isEditing())
            buildTree();
    });
    // Returning to Browse, after a save or a cancel alike, rebuilds the tree from the rows. The
    // read-only marks depend on the state, so they are worked out again on every state change.
    connect(MainData, &common::DataSet::stateChanged, this, [this](common::DataSet::State s) {
        if (s == common::DataSet::State::Browse)
            buildTree();
        MainDataAfterScroll();
    });
    // Ignored during an edit, so that a click in the tree does not move MainData off the row being
    // changed. The item is null when the tree has no current node.
    connect(tvSec, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && !MainData->isEditing())
            MainData->locate({kCode}, {item->data(0, Qt::UserRole)});
    });
}

// The data is open before the edits are bound, and the root is settled before the tree is built,
// so the first tree already shows the club's current name.
void THR_Secfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actQuery, actShenHe, actFanShen, actDesign, actExport, actPrint});
    auto *binder = new common::FieldBinder(MainData, this);
    MainData->open();
    MainData->setLabels({{"secCode", "部门编码"}, {"secName", "部门名称"}, {"parentSecCode", "上级部门编码"}});
    binder->bind(RzDBEdit1, kCode);
    binder->bind(RzDBEdit2, kName);
    KeepRootInStep();
    buildTree();
    MainDataAfterScroll();
}

QString THR_Secfrm::clubCode() const
{
    return db::value::trimmed(common::PubDM->AdoConn.scalar(QStringLiteral("SELECT cm_id FROM sys_Parameter")));
}

// Ends in one of three ways: misfitting settings are reported and nothing is written, an existing
// root is renamed, or a missing root is inserted through MainData so that the save rules apply to
// it.
void THR_Secfrm::KeepRootInStep()
{
    const db::Database &db = common::PubDM->AdoConn;
    try {
        QSqlQuery club = db.run(QStringLiteral("SELECT cm_id, cm_name FROM sys_Parameter"));
        const QString code = club.next() ? db::value::trimmed(club.value(0)) : QString();
        const QString name = db::value::trimmed(club.value(1));
        // A club code or name wider than the department columns (the settings refuse them
        // now; an older database may hold one) is said as such, not as a failed save.
        const QString misfit = db::staff::clubMisfitsDepartments(db, code, name);
        if (!misfit.isEmpty()) {
            ShowWarningBox(misfit);
            MainData->setReadOnly(true);
            return;
        }
        // A root is any row whose parent code is NULL or empty. The rename goes straight to the
        // database, so MainData has to be refreshed to show it.
        if (db.hasRows(QStringLiteral("SELECT 1 FROM HR_Sec WHERE COALESCE(parentSecCode, '') = ''"))) {
            db::staff::nameRootDepartment(db, name);
            MainData->refresh();
            return;
        }
        // A table without the root gets it as a typed row would be saved.
        m_parentOfNew.clear();
        // Lets MainDataBeforePost accept a row without a parent, which it refuses for a department
        // typed by the user.
        m_makingRoot = true;
        MainData->setReadOnly(false);
        MainData->append();
        MainData->setValue(kCode, code);
        MainData->setValue(kName, name);
        // A refused save leaves the new row in edit; cancelling removes it so the page does not
        // open on a half-made root.
        if (!MainData->post())
            MainData->cancel();
    } catch (const db::DbError &e) {
        qCWarning(lcSec).noquote() << "keeping the root department in step failed:" << e.technical();
        // The error may have struck before or after the append, so cancel only if a row is still
        // open.
        if (MainData->isEditing())
            MainData->cancel();
        ShowErrorBox(QStringLiteral("保存失败!"));
    }
    // Reached after success, refusal and error alike, so the exemption for the root cannot leak
    // into a later insert. The early returns above come before the flag is set.
    m_makingRoot = false;
    MainData->setReadOnly(true);
}

// Asks the database and not the loaded rows, so sub-departments added at another desk count too.
bool THR_Secfrm::hasChildren(const QString &secCode) const
{
    return common::PubDM->AdoConn.hasRows(QStringLiteral("SELECT 1 FROM HR_Sec WHERE parentSecCode = ?"), {secCode});
}

// Works in two passes: first an item for every row, then the links. The rows come in code order,
// so a child may be read before its parent, and linking in one pass would miss it.
void THR_Secfrm::buildTree()
{
    // Clearing and filling the tree would otherwise change its current item, and the handler in
    // FormCreate would move MainData.
    QSignalBlocker block(tvSec);
    tvSec->clear();
    if (!MainData->isActive())
        return;
    QHash<QString, QTreeWidgetItem *> items;
    QHash<QString, QString> parents;
    QStringList order;
    for (int row = 0; row < MainData->rowCount(); ++row) {
        const common::Record r = MainData->row(row);
        const QString code = r.text(kCode);
        auto *item = new QTreeWidgetItem({calSecName(code, r.text(kName))});
        item->setData(0, Qt::UserRole, r.value(kCode));
        items.insert(code, item);
        parents.insert(code, r.text(kParent).trimmed());
        order << code;
    }
    // A row whose parent is missing, or that would be its own ancestor, shows at the top.
    const auto ancestorOf = [&parents](const QString &code, QString parent) {
        // The step limit ends the walk when it enters a loop that does not contain code. With A
        // under B, B under C and C under B, the walk from A goes round B and C and stops after
        // four steps with false. A then hangs under B, while B and C each find themselves and go
        // to the top.
        for (int steps = 0; !parent.isEmpty() && steps <= parents.size(); ++steps) {
            if (parent == code)
                return true;
            parent = parents.value(parent);
        }
        return false;
    };
    for (const QString &code : std::as_const(order)) {
        const QString parent = parents.value(code);
        if (!parent.isEmpty() && items.contains(parent) && !ancestorOf(code, parent))
            items.value(parent)->addChild(items.value(code));
        else
            tvSec->addTopLevelItem(items.value(code));
    }
    tvSec->expandAll();
    // The rebuilt tree has no selection of its own, so the node of the current row is chosen
    // again.
    if (MainData->current().isValid())
        selectNode(MainData->current().text(kCode));
}

// The signals are blocked because MainData is already on this row. If no node carries the code,
// the selection stays as it was.
void THR_Secfrm::selectNode(const QString &secCode)
{
    QSignalBlocker block(tvSec);
    for (QTreeWidgetItemIterator it(tvSec); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == secCode) {
            tvSec->setCurrentItem(*it);
            return;
        }
    }
}

void THR_Secfrm::MainDataAfterScroll()
{
    if (!MainData->isActive())
        return;
    if (MainData->state() == common::DataSet::State::Browse && MainData->current().isValid())
        selectNode(MainData->current().text(kCode));
    // The root's code and name are the club's; a new row is never the root.
    const bool root = MainData->state() != common::DataSet::State::Insert && MainData->current().isValid()
                      && db::value::trimmed(MainData->state() == common::DataSet::State::Edit
                                                ? MainData->oldValue(kParent)
                                                : MainData->current().value(kParent))
                             .isEmpty();
    // An edit of a department with sub-departments keeps its code (actEditExecute).
    if (MainData->state() != common::DataSet::State::Edit)
        setFieldReadOnly(*MainData, kCode, root);
    setFieldReadOnly(*MainData, kName, root);
}

// The parent must be noted before the base class inserts, because afterwards the current row is
// the new one. The code's read-only mark is lifted here too, as it is still set when the insert
// starts from the root. With no current row the parent is empty and MainDataBeforePost refuses the
// save.
void THR_Secfrm::actInsetExecute()
{
    common::DataSet *ds = genericTarget();
    if (ds == MainData && MainData->isActive() && !MainData->isEditing()) {
        m_parentOfNew = MainData->current().isValid() ? MainData->current().text(kCode).trimmed() : QString();
        setFieldReadOnly(*MainData, kCode, false);
    }
    TBase_WorkFrm::actInsetExecute();
}

void THR_Secfrm::MainDataAfterInsert()
{
    RzDBEdit1->setFocus();
}

// Sub-departments point to this row by its code, so the code is locked when there are any, and for
// the root as well. This has to happen before the base class opens the edit, since
// MainDataAfterScroll leaves the code's mark alone from then on.
void THR_Secfrm::actEditExecute()
{
    common::DataSet *ds = genericTarget();
    if (ds == MainData && MainData->isActive() && !MainData->isEditing() && MainData->current().isValid()) {
        const common::Record r = MainData->current();
        const bool root = r.text(kParent).trimmed().isEmpty();
        setFieldReadOnly(*MainData, kCode, root || hasChildren(r.text(kCode).trimmed()));
    }
    TBase_WorkFrm::actEditExecute();
}

// The checks run in sequence and stop at the first refusal, so the user sees one message at a
// time. The parent is written again here, so a new row is saved under the department noted when
// the insert began.
bool THR_Secfrm::MainDataBeforePost(common::DataSet &ds)
{
    // 1. A new department belongs to the one current when the insert began; only the root,
    //    made by the page itself, has none.
    if (ds.state() == common::DataSet::State::Insert) {
        if (m_parentOfNew.isEmpty() && !m_makingRoot) {
            ShowInfoBox(QStringLiteral("请先选择上级部门!"));
            return false;
        }
        ds.setValue(kParent, m_parentOfNew);
    }
    // 2.-5. Code and name filled in, the code unique.
    if (!masterdata::requireFilled(ds, kCode, QStringLiteral("部门编码"))
        || !masterdata::requireFilled(ds, kName, QStringLiteral("部门名称"))
        || !masterdata::refuseDuplicateCode(ds, QStringLiteral("HR_Sec"), kCode))
        return false;
    // A code that staff or sub-departments keep is not changed (a sub-department's code is
    // read-only while editing; another desk may have added one since).
    if (ds.state() == common::DataSet::State::Edit) {
        // An unchanged code skips the usage check, so renaming a department that has staff is
        // still possible. For a changed code, the parent column of HR_Sec is added to the list of
        // places searched.
        const QString old = db::value::trimmed(ds.oldValue(kCode));
        if (old != ds.current().text(kCode).trimmed()
            && !masterdata::refuseUsedCode(ds.database(), old,
                                           db::codeusage::usagesOf(QStringLiteral("Department"))
                                               + QList<masterdata::Usage>{{QStringLiteral("HR_Sec"), kParent, QStringLiteral("部门资料")}}))
            return false;
    }
    return true;
}

// Sub-departments are checked first, then the club's own row, then use of the code elsewhere. The
// club code is read from the settings at each delete, so a change there takes effect at once.
bool THR_Secfrm::MainDataBeforeDelete(common::DataSet &ds)
{
    const QString code = ds.current().text(kCode).trimmed();
    if (hasChildren(code)) {
        ShowInfoBox(QStringLiteral("请先删除下级部门"));
        return false;
    }
    if (code == clubCode()) {
        ShowInfoBox(QStringLiteral("公司资料不能删除"));
        return false;
    }
    return masterdata::refuseUsedCode(ds.database(), code, db::codeusage::usagesOf(QStringLiteral("Department")));
}

// Returning true marks the key as handled, so the base class does not see this Enter; every other
// key goes on to it.
bool THR_Secfrm::FormKeyPress(QKeyEvent *event)
{
    // RzDBEdit1KeyDown: Enter in the code goes on to the name.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && RzDBEdit1->hasFocus()) {
        RzDBEdit2->setFocus();
        return true;
    }
    return TBase_WorkFrm::FormKeyPress(event);
}

} // namespace workstation

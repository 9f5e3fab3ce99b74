/*
 * Lists the users of the system and edits one of them in a dialog over the same data set. Insert
 * and Edit open the dialog with a mode word; its FormShow binds the boxes, starts the append or
 * edit, and checkAndPost does the checks and the post. The user "admin" is treated apart: nobody
 * else may edit that row, it cannot be deleted, and it keeps its id, its group and its super-user
 * mark. The password bypasses the field binding: it is stored as a hash, and only when something
 * was typed.
 */
#include "UntSys_YongHQuanX.h"

#include "RightsAdminShared.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/PasswordScheme.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "workstation/shell/MasterData.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcUsers, "zur.admin.users")

namespace workstation {

namespace {

// Ids are trimmed before they are compared with this, and the comparison respects case, so "Admin"
// is an ordinary user.
const QString adminUser = QStringLiteral("admin");

// The six faces a user may choose from.
QIcon faceIcon(int index)
{
    // The index picks one of six colours, so callers must stay within 0 to 5, as the loop in the
    // dialog's constructor does.
    static const QColor colours[] = {QColor(70, 130, 180), QColor(205, 92, 92), QColor(60, 179, 113),
                                     QColor(218, 165, 32), QColor(147, 112, 219), QColor(112, 128, 144)};
    QPixmap pixmap(32, 32);
    // A new QPixmap has undefined contents; without this fill the area around the figure could
    // show anything.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colours[index]);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(9, 2, 14, 14));  // head
    p.drawRoundedRect(QRect(4, 18, 24, 13), 6, 6);  // shoulders
    return QIcon(pixmap);
}

QLabel *requiredMark(QWidget *parent)
{
    auto *mark = new QLabel(QStringLiteral("*"), parent);
    mark->setStyleSheet(QStringLiteral("color: red"));
    return mark;
}

} // namespace

// ---------------------------------------------------------------- list

TSys_YongHQuanXfrm::TSys_YongHQuanXfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setWindowTitle(QStringLiteral("用户资料"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    // The built-in user's row in red on the tooltip colour.
    const auto isAdmin = [](const common::Record &r) { return r.text(QStringLiteral("SU_ID")).trimmed() == adminUser; };
    // The first function gives the text colour, the second the background. For other users both
    // return an invalid QColor, which stands for no special colour.
    cxgrdMain->setRowColour([isAdmin](const common::Record &r) { return isAdmin(r) ? QColor(Qt::red) : QColor(); },
                            [isAdmin](const common::Record &r) {
                                return isAdmin(r) ? QToolTip::palette().color(QPalette::ToolTipBase) : QColor();
                            });
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
    rightsadmin::editOnDoubleClick(*this, cxgrdMain);
}

void TSys_YongHQuanXfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    // Columns that the grid does not show, such as SU_PS, SU_TM and FACE_IDX, are selected because
    // the dialog reads or writes them through this same data set.
    MainData->setQuery(common::PubDM->AdoConn,
                       QStringLiteral("SELECT SU_ID, SU_NM, SU_CardNo, SU_MA, SR_ID, SU_ST, isDisabled, SU_PS, SU_TM, "
                                      "FACE_IDX, SU_IME FROM Sys_user ORDER BY SU_ID"));
    MainData->setUpdateTable(QStringLiteral("Sys_user"), {QStringLiteral("SU_ID")});
    // Runs for the row appended by the dialog: a new user starts as neither super user nor
    // disabled, with the first face.
    MainData->setOnNewRow([](common::DataSet &ds) {
        ds.setValue(QStringLiteral("SU_ST"), QStringLiteral("n"));
        ds.setValue(QStringLiteral("isDisabled"), QStringLiteral("n"));
        ds.setValue(QStringLiteral("FACE_IDX"), 0);
    });
    MainData->open();
    MainData->field(QStringLiteral("SU_ST")).setShowAsCheck(true);
    MainData->field(QStringLiteral("isDisabled")).setShowAsCheck(true);
    rightsadmin::showColumns(*MainData, cxgrdMain,
                             {{"SU_ID", "用户ID"}, {"SU_NM", "用户名称"}, {"SU_CardNo", "用户卡号"}, {"SU_MA", "PC名"},
                              {"SR_ID", "角色ID"}, {"SU_ST", "是否超级用户"}, {"isDisabled", "是否禁用"}},
                             this);
    cxgrdMain->sizeColumnsToContent();
}

void TSys_YongHQuanXfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    rightsadmin::hideEditingActions(*this);
}

void TSys_YongHQuanXfrm::actInsetExecute()
{
    TBasePage_frm::actInsetExecute(); // the editor appends; the list writes no log rows
    // The mode word must match one of those compared in the dialog's FormShow; with another word
    // no row would go into edit there.
    rightsadmin::openEditor<TSys_YongHQuanXDlg>(*this, QStringLiteral("Insert"));
}

void TSys_YongHQuanXfrm::actEditExecute()
{
    TBasePage_frm::actEditExecute();
    if (MainData->isEmpty()) {
        ShowInfoBox(QStringLiteral("没有可编辑数据!"));
        return;
    }
    // Stops other users before the dialog opens. checkAndPost repeats the test before anything is
    // stored.
    if (MainData->current().text(QStringLiteral("SU_ID")).trimmed() == adminUser
        && common::PubDM->LoginUserId().trimmed() != adminUser) {
        ShowWarningBox(QStringLiteral("无权修改,请用admin登录!"));
        return;
    }
    rightsadmin::openEditor<TSys_YongHQuanXDlg>(*this, QStringLiteral("Edit"));
}

void TSys_YongHQuanXfrm::actDeleteExecute()
{
    TBasePage_frm::actDeleteExecute();
    if (MainData->isEmpty()) {
        ShowWarningBox(QStringLiteral("没有可删除数据!"));
        return;
    }
    if (MainData->current().text(QStringLiteral("SU_ID")).trimmed() == adminUser) {
        ShowWarningBox(QStringLiteral("默认用户不能删除!"));
        return;
    }
    if (!AskConfirm(QStringLiteral("是否删除此数据？")))
        return;
    // The list's data set is opened for writing just for this removal. Since a DbError is caught,
    // the lock below is put back after a failed deletion too.
    MainData->setReadOnly(false);
    try {
        MainData->remove();
    } catch (const db::DbError &e) {
        qCWarning(lcUsers).noquote() << "delete failed:" << e.what();
        ShowErrorBox(QStringLiteral("删除失败!"));
    }
    MainData->setReadOnly(true);
}

// ---------------------------------------------------------------- editor

TSys_YongHQuanXDlg::TSys_YongHQuanXDlg(QWidget *owner) : TBase_PageDetailfrm(owner)
{
    setWindowTitle(QStringLiteral("用户资料"));
    const auto edit = [this](QLineEdit *&e, const char *name) {
        e = new QLineEdit(pnlMain);
        e->setObjectName(QString::fromLatin1(name));
    };
    edit(edtSU_ID, "edtSU_ID");
    edit(edtSU_NM, "edtSU_NM");
    edit(edtPassword, "edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    edit(edtSU_CardNo, "edtSU_CardNo");
    edit(edtSR_ID, "edtSR_ID");
    edit(edtSU_TM, "edtSU_TM");
    // Stays hidden but is still bound to SU_TM in FormShow.
    edtSU_TM->hide();
    chkisDisabled = new QCheckBox(QStringLiteral("是否禁用"), pnlMain);
    chkisDisabled->setObjectName(QStringLiteral("chkisDisabled"));
    chkSU_ST = new QCheckBox(QStringLiteral("是否超级用户"), pnlMain);
    chkSU_ST->setObjectName(QStringLiteral("chkSU_ST"));
    btnSR_IDClear = new QPushButton(QStringLiteral("×"), pnlMain);
    btnSR_IDClear->setObjectName(QStringLiteral("btnSR_IDClear"));
    btnSR_IDPick = new QPushButton(QStringLiteral("..."), pnlMain);
    btnSR_IDPick->setObjectName(QStringLiteral("btnSR_IDPick"));
    // In a QDialog, Enter in a text box can press an auto-default button; here that would clear
    // the group or open the group choice.
    for (QPushButton *b : {btnSR_IDClear, btnSR_IDPick})
        b->setAutoDefault(false);
    connect(btnSR_IDClear, &QPushButton::clicked, this, &TSys_YongHQuanXDlg::btnSR_IDClearClick);
    connect(btnSR_IDPick, &QPushButton::clicked, this, &TSys_YongHQuanXDlg::btnSR_IDPickClick);
    // textEdited comes from typing only, not from clear() or setText(), so emptying the box in
    // updateControls does not count as a new password.
    connect(edtPassword, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
    lstFace = new QListWidget(pnlMain);
    lstFace->setObjectName(QStringLiteral("lstFace"));
    lstFace->setViewMode(QListView::IconMode);
    lstFace->setFlow(QListView::LeftToRight);
    lstFace->setIconSize(QSize(32, 32));
    lstFace->setFixedHeight(56);
    // The position in this list is the stored FACE_IDX, so the order of the faces must not change.
    for (int i = 0; i < 6; ++i)
        lstFace->addItem(new QListWidgetItem(faceIcon(i), QString()));

    auto *grid = new QGridLayout(pnlMain);
    int row = 0;
    // Adds one form row: caption in column 0, the widget across columns 1 to 3, the red star in
    // column 4 when required. It then moves on to the next row.
    const auto line = [&](const char *caption, QWidget *w, bool required) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), pnlMain), row, 0);
        grid->addWidget(w, row, 1, 1, 3);
        if (required)
            grid->addWidget(requiredMark(pnlMain), row, 4);
        ++row;
    };
    line("用户编号", edtSU_ID, true);
    line("用户名称", edtSU_NM, true);
    line("用户密码", edtPassword, false);
    line("用户卡号", edtSU_CardNo, false);
    grid->addWidget(chkisDisabled, row, 1);
    // Shares the row of the box before it; row moves on only with this second call.
    grid->addWidget(chkSU_ST, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("授权组"), pnlMain), row, 0);
    grid->addWidget(edtSR_ID, row, 1);
    grid->addWidget(btnSR_IDClear, row, 2);
    grid->addWidget(btnSR_IDPick, row++, 3);
    line("头像", lstFace, false);
    grid->addWidget(edtSU_TM, row, 1);
}

TSys_YongHQuanXDlg::~TSys_YongHQuanXDlg()
{
    // The read-only marks sit on fields of the shared data set and would outlive the dialog. SR_ID
    // was locked in FormShow, SU_ID possibly in setKeyFieldsEditable.
    if (SourceData) {
        SourceData->field(QStringLiteral("SU_ID")).setReadOnly(false);
        SourceData->field(QStringLiteral("SR_ID")).setReadOnly(false);
    }
}

// SourceData and Mode must be set before the dialog is shown, since this method uses both to
// decide what to start.
void TSys_YongHQuanXDlg::FormShow()
{
    TBase_PageDetailfrm::FormShow();
    EditData = SourceData;
    SourceData->setReadOnly(false);
    // The lock is for the bound box; the pick and clear buttons change the group through
    // setValue().
    SourceData->field(QStringLiteral("SR_ID")).setReadOnly(true); // picked, never typed
    auto *binder = new common::FieldBinder(SourceData, this);
    binder->bind(edtSU_ID, QStringLiteral("SU_ID"));
    binder->bind(edtSU_NM, QStringLiteral("SU_NM"));
    binder->bind(edtSU_CardNo, QStringLiteral("SU_CardNo"));
    binder->bind(edtSR_ID, QStringLiteral("SR_ID"));
    binder->bind(edtSU_TM, QStringLiteral("SU_TM"));
    binder->bind(chkisDisabled, QStringLiteral("isDisabled"));
    binder->bind(chkSU_ST, QStringLiteral("SU_ST"));
    // Connected before the append or edit below, so the password box also follows that first
    // change of state.
    connect(SourceData, &common::DataSet::stateChanged, this, &TSys_YongHQuanXDlg::updateControls);
    if (Mode == u"Insert") {
        actInsetExecute();
    } else if (Mode == u"Edit" && !SourceData->isEmpty()) {
        // The face list is not bound, so the stored index is applied by hand and limited to 0 to
        // 5: a stored 9 selects face 5, a stored -1 face 0.
        lstFace->setCurrentRow(int(qBound<qlonglong>(0LL, SourceData->current().integer(QStringLiteral("FACE_IDX")), 5LL)));
        const bool admin = isAdminRow();
        setKeyFieldsEditable(!admin);
        SourceData->edit();
        (admin ? edtPassword : edtSU_NM)->setFocus();
    }
    // Also covers the case where nothing went into edit, such as Edit on an empty list: the
    // password box is then closed to typing.
    updateControls();
}

// On an edit the stored id decides, not the typed one, so overwriting an id neither gives a row
// the special treatment nor takes it away. A row being added is never the built-in user's row,
// whatever id has been typed so far.
bool TSys_YongHQuanXDlg::isAdminRow() const
{
    const QVariant id = SourceData->state() == common::DataSet::State::Edit ? SourceData->oldValue(QStringLiteral("SU_ID"))
                                                                             : SourceData->current().value(QStringLiteral("SU_ID"));
    return SourceData->state() != common::DataSet::State::Insert && db::value::trimmed(id) == adminUser;
}

// Covers the id and the group. The group box is locked in any case, so its two buttons are what
// opens or closes it.
void TSys_YongHQuanXDlg::setKeyFieldsEditable(bool editable)
{
    SourceData->field(QStringLiteral("SU_ID")).setReadOnly(!editable);
    btnSR_IDClear->setEnabled(editable);
    btnSR_IDPick->setEnabled(editable);
}

void TSys_YongHQuanXDlg::updateControls()
{
    // The password box takes typing only while a row is in edit, and never shows a value.
    const bool editing = SourceData && SourceData->isEditing();
    edtPassword->setReadOnly(!editing);
    // After a post or a cancel the typed password and its mark are dropped; otherwise the next
    // save could write that password into another user's row.
    if (!editing) {
        edtPassword->clear();
        m_passwordTyped = false;
    }
}

void TSys_YongHQuanXDlg::actInsetExecute()
{
    TBase_PageDetailfrm::actInsetExecute();
    // A row still in edit has to be saved first, so its changes are not lost to the new row.
    if (SourceData->isEditing()) {
        ShowInfoBox(QStringLiteral("请先保存!"));
        return;
    }
    SourceData->append();
    // The face list is not bound to the data set and would otherwise keep the selection of the row
    // before.
    lstFace->setCurrentRow(0);
    // The fields may still be locked from the built-in user's row, and a new user needs both an id
    // and a group.
    setKeyFieldsEditable(true);
    updateControls();
    edtSU_ID->setFocus();
}

void TSys_YongHQuanXDlg::btnSR_IDPickClick()
{
    // Starts an edit if none is running, before the choice is made, so a cancelled choice leaves
    // the row in edit. With no rows there is nothing to edit.
    if (!SourceData->isEditing()) {
        if (SourceData->isEmpty())
            return;
        SourceData->edit();
    }
    // Column 0 of the result is the role id, which is what gets stored; the role name only helps
    // in choosing.
    if (SelectFromSQL(QStringLiteral("select SR_ID,SR_NM from Sys_Roles"), {QStringLiteral("角色编号"), QStringLiteral("角色名称")},
                      {0, 1}))
        SourceData->setValue(QStringLiteral("SR_ID"), SelectResult.value(0));
}

void TSys_YongHQuanXDlg::btnSR_IDClearClick()
{
    // Starts an edit like the pick button does, so the cleared group is stored only by a save.
    if (!SourceData->isEditing()) {
        if (SourceData->isEmpty())
            return;
        SourceData->edit();
    }
    SourceData->setValue(QStringLiteral("SR_ID"), QStringLiteral(""));
}

void TSys_YongHQuanXDlg::actSaveExecute()
{
    TBase_PageDetailfrm::actSaveExecute();
    // With no row in edit the button does nothing and shows no message.
    if (!SourceData->isEditing())
        return;
    checkAndPost();
}

// Returns true only after the row has been posted. The order matters: required fields, the rules
// for the built-in user, tidied values, the duplicate check, the password hash, then the post.
bool TSys_YongHQuanXDlg::checkAndPost()
{
    common::DataSet &ds = *SourceData;
    try {
        if (!masterdata::requireFilled(ds, QStringLiteral("SU_ID"), QStringLiteral("用户编号"))
            || !masterdata::requireFilled(ds, QStringLiteral("SU_NM"), QStringLiteral("用户名称")))
            return false;
        if (isAdminRow()) {
            // Only the built-in user himself edits his row (the list already refuses others).
            if (common::PubDM->LoginUserId().trimmed() != adminUser) {
                ShowWarningBox(QStringLiteral("无权修改,请用admin登录!"));
                return false;
            }
            // This check and the next put the allowed value back and still refuse the save, so the
            // user sees the corrected mark and saves again.
            if (ds.current().isChecked(QStringLiteral("isDisabled"))) {
                ShowWarningBox(QStringLiteral("系统默认用户,不允许禁用!"));
                ds.setValue(QStringLiteral("isDisabled"), QStringLiteral("n"));
                return false;
            }
            if (!ds.current().isChecked(QStringLiteral("SU_ST"))) {
                ShowWarningBox(QStringLiteral("系统默认用户,默认为超级用户!"));
                ds.setValue(QStringLiteral("SU_ST"), QStringLiteral("y"));
                return false;
            }
        }
        // Trimmed before the duplicate check, so that "li " is compared and stored as "li".
        ds.setValue(QStringLiteral("SU_ID"), ds.current().text(QStringLiteral("SU_ID")).trimmed());
        // currentRow() is -1 when no face is selected, which becomes face 0.
        ds.setValue(QStringLiteral("FACE_IDX"), qMax(0, lstFace->currentRow()));
        if (!masterdata::refuseDuplicateCode(ds, QStringLiteral("Sys_user"), QStringLiteral("SU_ID")))
            return false;
        // An untouched box leaves the stored hash as it is. Typing something and deleting it again
        // still counts as typed, and the hash of the empty text is then stored.
        if (m_passwordTyped)
            ds.setValue(QStringLiteral("SU_PS"), common::password::hash(edtPassword->text()));
        if (!ds.post())
            return false;
    } catch (const std::exception &e) {
        // Any std::exception from the checks, the hash or the post ends here with the same
        // message, and the details go to the log only.
        qCWarning(lcUsers).noquote() << "save failed:" << e.what();
        ShowWarningBox(QStringLiteral("保存失败!"));
        return false;
    }
    ShowInfoBox(QStringLiteral("保存成功!"));
    return true;
}

void TSys_YongHQuanXDlg::actDeleteExecute()
{
    TBase_PageDetailfrm::actDeleteExecute();
    if (SourceData->isEmpty() || SourceData->currentRow() < 0) {
        ShowWarningBox(QStringLiteral("没有可删除数据!"));
        return;
    }
    // isAdminRow() is false for a row being added, so a new row gets past this test and is dropped
    // below.
    if (isAdminRow()) {
        ShowWarningBox(QStringLiteral("系统默认用户,不可删除!"));
        return;
    }
    if (SourceData->state() == common::DataSet::State::Insert) {
        SourceData->cancel(); // the new row was never stored: it just goes
        return;
    }
    // Gives up unsaved changes first, so that remove() does not meet a row in the middle of an
    // edit.
    if (SourceData->isEditing())
        SourceData->cancel();
    try {
        SourceData->remove();
    } catch (const db::DbError &e) {
        qCWarning(lcUsers).noquote() << "delete failed:" << e.what();
        ShowErrorBox(QStringLiteral("删除失败!"));
    }
}

} // namespace workstation

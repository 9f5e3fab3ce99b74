/*
 * Lets the signed-in user edit their own quick menu entries in a grid. FormCreate opens the user's
 * rows joined with the menu names and sets up the editors of the columns. The menu dialog merely
 * fills values into the row being edited. Whether a number was typed or picked, checkBeforePost
 * decides at the post: the menu must exist, and neither it nor its shortcut key may belong to
 * another entry of the same user.
 */
#include "UntSys_UserMenu.h"

#include "UntPub_MenuChoiceDlg.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "workstation/shell/MasterData.h"

#include <QAction>
#include <QVBoxLayout>

namespace workstation {

// Built once, on the first call, and shared afterwards: 12 + 12 + 26 + 12 + 26 = 88 texts from
// "F1" to "Alt+Z". The text itself goes into ShortcutKey, so a changed spelling would no longer
// match rows already stored.
const QStringList &TSys_UserMenufrm::shortcutKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (int i = 1; i <= 12; ++i)
            k << QStringLiteral("F%1").arg(i);
        for (int i = 1; i <= 12; ++i)
            k << QStringLiteral("Ctrl+F%1").arg(i);
        for (char c = 'A'; c <= 'Z'; ++c)
            k << QStringLiteral("Ctrl+") + QChar::fromLatin1(c);
        for (int i = 1; i <= 12; ++i)
            k << QStringLiteral("Alt+F%1").arg(i);
        for (char c = 'A'; c <= 'Z'; ++c)
            k << QStringLiteral("Alt+") + QChar::fromLatin1(c);
        return k;
    }();
    return keys;
}

TSys_UserMenufrm::TSys_UserMenufrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setWindowTitle(QStringLiteral("快捷菜单"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdMain->setInPlaceEditing(true);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
}

void TSys_UserMenufrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    // The inner join drops entries whose menu is not in Sys_Menu. COALESCE keeps menus with a null
    // FormStyle, which a plain comparison with '2' would filter out.
    MainData->setQuery(common::PubDM->AdoConn,
                       QStringLiteral("SELECT um.MN_ID, m.MN_Name, um.ShortcutKey, um.isStop, um.OrderID, um.SU_ID "
                                      "FROM Sys_userMenu um JOIN Sys_Menu m ON m.MN_ID = um.MN_ID "
                                      "WHERE um.SU_ID = ? AND COALESCE(m.FormStyle, '') <> '2' ORDER BY um.OrderID, um.MN_ID"),
                       {common::PubDM->LoginUserId()});
    // Changes go to Sys_userMenu, where user and menu together identify a row; the menu name comes
    // from the other table.
    MainData->setUpdateTable(QStringLiteral("Sys_userMenu"), {QStringLiteral("SU_ID"), QStringLiteral("MN_ID")});
    MainData->setReportName(QStringLiteral("快捷菜单"));
    // SU_ID is hidden in the grid, so a new row gets it here; it is part of the key, and
    // checkBeforePost reads it from the row.
    MainData->setOnNewRow([](common::DataSet &ds) {
        ds.setValue(QStringLiteral("SU_ID"), common::PubDM->LoginUserId());
        masterdata::startNewRow(ds);
    });
    MainData->setBeforePost([this](common::DataSet &ds) { return checkBeforePost(ds); });
    MainData->open();
    MainData->field(QStringLiteral("MN_ID")).setLabel(QStringLiteral("系统菜单编码"));
    // Closed to typing; btnMN_IDClick and checkBeforePost fill it by code.
    MainData->field(QStringLiteral("MN_Name")).setLabel(QStringLiteral("系统菜单名称")).setReadOnly(true);
    MainData->field(QStringLiteral("ShortcutKey")).setLabel(QStringLiteral("快捷键"));
    MainData->field(QStringLiteral("isStop")).setLabel(QStringLiteral("是否停用")).setShowAsCheck(true);
    MainData->field(QStringLiteral("OrderID")).setLabel(QStringLiteral("序号"));
    MainData->field(QStringLiteral("SU_ID")).setVisible(false);
    common::FieldBinder(MainData, this).bind(cxgrdMain);
    cxgrdMain->addSummary(QStringLiteral("MN_ID"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    // The menu number may be typed, or picked with the button at the cell's end.
    cxgrdMain->setColumnEditor(QStringLiteral("MN_ID"),
                               {common::ColumnEditor::Kind::Pick, 0,
                                [this](const common::Record &) -> std::optional<QString> {
                                    // A cancelled dialog leaves the row untouched, and the number
                                    // already in it is returned.
                                    btnMN_IDClick();
                                    return MainData->current().text(QStringLiteral("MN_ID"));
                                },
                                {}});
    // The shortcut key: a choice from the fixed list, no free text (empty: no key).
    common::ColumnEditor keys{common::ColumnEditor::Kind::Combo, 0, {}, {{QString(), QString()}}};
    for (const QString &k : shortcutKeys())
        keys.choices.append({k, k});
    cxgrdMain->setColumnEditor(QStringLiteral("ShortcutKey"), keys);
    cxgrdMain->sizeColumnsToContent();
}

void TSys_UserMenufrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actQuery, actShenHe, actFanShen});
}

void TSys_UserMenufrm::btnMN_IDClick()
{
    // Outside an edit there is no row to take the choice, so the dialog is not opened.
    if (!MainData->isEditing())
        return;
    TPub_MenuChoiceDlg dialog(this);
    dialog.ensureCreated();
    if (common::execModal(dialog) != QDialog::Accepted)
        return;
    // Number and name are set together, so the row shows a matching pair before it is posted.
    MainData->setValue(QStringLiteral("MN_ID"), dialog.MenuID);
    MainData->setValue(QStringLiteral("MN_Name"), dialog.MenuName);
}

// Returns false, after a message, to refuse the post. The row's values are changed only once all
// checks have passed.
bool TSys_UserMenufrm::checkBeforePost(common::DataSet &ds)
{
    const db::Database &db = ds.database();
    const QString menuId = ds.current().text(QStringLiteral("MN_ID")).trimmed();
    const QString key = ds.current().text(QStringLiteral("ShortcutKey")).trimmed();
    const QString userId = ds.current().text(QStringLiteral("SU_ID")).trimmed();
    if (menuId.isEmpty()) {
        ShowInfoBox(QStringLiteral("请选择系统菜单!"));
        return false;
    }
    // One query does two jobs: an invalid result means that there is no such menu, a valid one is
    // the name written into the row at the end.
    const QVariant menuName = db.scalar(QStringLiteral("SELECT MN_Name FROM Sys_Menu WHERE MN_ID = ?"), {menuId});
    if (!menuName.isValid()) {
        ShowErrorBox(QStringLiteral("系统菜单编码[") + menuId + QStringLiteral("]不存在,请查证!"));
        return false;
    }
    // On an edit the row's own values from before the edit do not count.
    QString others = QStringLiteral("SU_ID = ?");
    // The parameters must follow the order of the question marks: user, then on an edit the old
    // menu number, then the value searched for.
    db::Params params{userId};
    // Editing the entry of menu "0101", the search for key "F5" leaves out the row with MN_ID
    // "0101", so keeping one's own key is no conflict. The old number is used because the edit may
    // have changed it.
    if (ds.state() == common::DataSet::State::Edit) {
        others += QStringLiteral(" AND MN_ID <> ?");
        params << db::value::trimmed(ds.oldValue(QStringLiteral("MN_ID")));
    }
    if (db.hasRows(QStringLiteral("SELECT 1 FROM Sys_userMenu WHERE ") + others + QStringLiteral(" AND MN_ID = ?"),
                   params + db::Params{menuId})) {
        ShowErrorBox(u'[' + menuId + QStringLiteral("]不能建立重复数据,请查证!"));
        return false;
    }
    // An empty key is not looked up, so several entries may go without one.
    if (!key.isEmpty()
        && db.hasRows(QStringLiteral("SELECT 1 FROM Sys_userMenu WHERE ") + others + QStringLiteral(" AND ShortcutKey = ?"),
                      params + db::Params{key})) {
        ShowErrorBox(u'[' + key + QStringLiteral("]已占用,请查证!"));
        return false;
    }
    // Stores the trimmed number and the name from Sys_Menu, so a typed number also ends up with
    // the right name.
    ds.setValue(QStringLiteral("MN_ID"), menuId);
    ds.setValue(QStringLiteral("MN_Name"), menuName);
    return true;
}

} // namespace workstation

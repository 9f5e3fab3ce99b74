/*
 * Keeps a list of general texts, each edited on a tab page of its own, and a dialog that maintains
 * the list itself. Both windows work on one data set: the main window loads it, builds the pages
 * from its rows and leaves a row in edit, the dialog edits those same rows, and the pages are
 * rebuilt after it closes. Text typed on a page stays in its text box until SaveTexts looks up the
 * row by its id and posts it. Typed text therefore has to be saved or given up before the dialog
 * opens.
 */
#include "UntSys_TongYong.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "database/Transaction.h"
#include "workstation/shell/MasterData.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

Q_LOGGING_CATEGORY(lcTongYong, "zur.admin.tongyong")

namespace workstation {

namespace {

const QString kHintId = QStringLiteral("Hint_ID");
const QString kHintName = QStringLiteral("Hint_Nm");
const QString kHintMemo = QStringLiteral("Hint_Memo");

// The rows of the list that are stored (a row being added is not yet).
int storedRows(const common::DataSet &ds)
{
    // With three stored rows and a fourth being added, rowCount() is 4 and the result 3. A stored
    // row in edit still counts, and a list holding just the blank new row counts as empty.
    return ds.rowCount() - (ds.state() == common::DataSet::State::Insert ? 1 : 0);
}

} // namespace

// ---- the window ----

TSys_TongYongfrm::TSys_TongYongfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("Sys_TongYongfrm"));
    setWindowTitle(QStringLiteral("通用信息"));
    tabTongYong = new QTabWidget(pnlMain);
    tabTongYong->setObjectName(QStringLiteral("tabTongYong"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabTongYong);

    MainData->setObjectName(QStringLiteral("qryTongYong"));
    MainData->setReportName(QStringLiteral("通用信息"));
    MainData->setQuery(common::PubDM->AdoConn,
                       QStringLiteral("SELECT Hint_ID, Hint_Nm, Hint_Memo FROM sys_TongYongHint ORDER BY Hint_ID"));
    MainData->setUpdateTable(QStringLiteral("sys_TongYongHint"), {kHintId});
    // The checks run in this order and the first refusal stops the post. They belong to the data
    // set, so they apply to rows posted by the dialog as well as to those posted by SaveTexts.
    MainData->setBeforePost([](common::DataSet &ds) {
        return masterdata::requireFilled(ds, kHintId, QStringLiteral("序号"))
            && masterdata::requireFilled(ds, kHintName, QStringLiteral("通用信息名称"))
            && masterdata::refuseDuplicateCode(ds, QStringLiteral("sys_TongYongHint"), kHintId);
    });
}

void TSys_TongYongfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actInset, actEdit, actDelete, actCancel, actQuery, actShenHe, actFanShen, actExport, actPrint, actOrder});
    // The base's design action serves as the settings button here; actDesignExecute opens the
    // dialog.
    actDesign->setText(QStringLiteral("设置"));
    BuildPages();
}

void TSys_TongYongfrm::dsActiveStateChange()
{
    // The base comes first so that its button states cannot override the two set below.
    TBase_WorkFrm::dsActiveStateChange();
    // The list stays in edit for the settings dialog: both buttons work all the same.
    actSave->setEnabled(true);
    actDesign->setEnabled(true);
}

void TSys_TongYongfrm::BuildPages()
{
    // A row still being added or edited, for instance one left behind by the dialog, is dropped
    // before the list is read again.
    if (MainData->isEditing())
        MainData->cancel();
    while (tabTongYong->count() > 0) {
        // Index 0 is taken each time because the remaining tabs move up. removeTab() only takes
        // the page out of the tab widget without deleting it, hence the delete.
        QWidget *page = tabTongYong->widget(0);
        tabTongYong->removeTab(0);
        delete page;
    }
    // The text boxes were deleted together with their pages, so the old pointers must go before
    // new ones are added.
    memos.clear();
    MainData->refresh(); // opens it the first time
    MainData->field(kHintId).setLabel(QStringLiteral("序号"));
    MainData->field(kHintName).setLabel(QStringLiteral("通用信息名称"));
    MainData->field(kHintMemo).setVisible(false);
    for (int row = 0; row < MainData->rowCount(); ++row) {
        const common::Record r = MainData->row(row);
        auto *page = new QWidget(tabTongYong);
        auto *memo = new QPlainTextEdit(page);
        memo->setObjectName(QStringLiteral("mmoHint") + r.text(kHintId));
        // The id travels with the box so that SaveTexts finds the row by key and not by position,
        // which may have changed in the meantime.
        memo->setProperty("hintId", r.value(kHintId));
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setPlainText(r.text(kHintMemo));
        // From here on the modified flag stands for typing by the user; actDesignExecute reads it
        // to decide whether to ask about saving.
        memo->document()->setModified(false);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(memo);
        tabTongYong->addTab(page, r.text(kHintName));
        memos.append(memo);
    }
    if (tabTongYong->count() > 0)
        tabTongYong->setCurrentIndex(0);
    MainData->setReadOnly(false);
    // With four rows, index 3 goes into edit. On an empty list a blank row is appended, which
    // storedRows() does not count.
    if (MainData->isEmpty()) {
        MainData->append();
    } else {
        MainData->setCurrentRow(MainData->rowCount() - 1);
        MainData->edit();
    }
}

// Posts all texts in one transaction, so either all of them are stored or none. With no stored row
// it returns true without a message.
bool TSys_TongYongfrm::SaveTexts()
{
    if (storedRows(*MainData) == 0)
        return true; // no stored row: no text to write
    const db::Database &db = common::PubDM->AdoConn;
    try {
        db::Transaction tx(db);
        if (MainData->isEditing())
            MainData->cancel(); // the row left in edit for the settings dialog holds nothing typed
        for (QPlainTextEdit *memo : std::as_const(memos)) {
            if (!MainData->locate({kHintId}, {memo->property("hintId")}))
                continue; // its row was deleted elsewhere: nothing to write it into
            MainData->edit();
            MainData->setValue(kHintMemo, memo->toPlainText());
            // A refused post returns false without throwing. It is turned into a DbError so that
            // the transaction is left without a commit and the common failure path runs.
            if (!MainData->post())
                throw db::DbError(QStringLiteral("a stored text row failed its own check"));
        }
        tx.commit();
    } catch (const db::DbError &e) {
        qCWarning(lcTongYong).noquote() << "saving the texts failed:" << e.technical();
        // The failing row may still be in edit, which has to end before the list is refreshed.
        if (MainData->isEditing())
            MainData->cancel();
        MainData->refresh(); // the rows as stored; the pages keep what was typed
        ShowErrorBox(QStringLiteral("保存失败!"));
        return false;
    }
    // Cleared only after the commit: after a failure the boxes still count as typed in, and the
    // question in actDesignExecute comes up again.
    for (QPlainTextEdit *memo : std::as_const(memos))
        memo->document()->setModified(false);
    ShowInfoBox(QStringLiteral("保存成功!"));
    return true;
}

void TSys_TongYongfrm::actSaveExecute()
{
    // The texts, not the list's row: the generic save of the list window does not apply.
    TBasePage_frm::actSaveExecute();
    SaveTexts();
}

void TSys_TongYongfrm::actDesignExecute()
{
    // "设置": the report-template design of the base does not apply here.
    TBasePage_frm::actDesignExecute();
    const bool typed = std::any_of(memos.cbegin(), memos.cend(),
                                   [](const QPlainTextEdit *m) { return m->document()->isModified(); });
    // Without a yes the dialog opens and the typed text is lost in BuildPages. With a yes and a
    // failed save the window stays on its pages.
    if (typed && AskConfirm(QStringLiteral("数据未保存,是否保存?")) && !SaveTexts())
        return;
    std::unique_ptr<TSys_HotelHintDlg> dialog(createForm<TSys_HotelHintDlg>(MainData, this));
    common::execModal(*dialog);
    // The dialog is destroyed before BuildPages, so its grid is no longer attached when the shared
    // list is cancelled and read again.
    dialog.reset();
    BuildPages();
}

// ---- the settings dialog ----

TSys_HotelHintDlg::TSys_HotelHintDlg(common::DataSet *list, QWidget *owner) : TBase_PageDetailfrm(owner)
{
    setObjectName(QStringLiteral("Sys_HotelHintDlg"));
    setWindowTitle(QStringLiteral("通用信息设置"));
    // This is the window's own data set and is not owned here, so the checks set in the window's
    // constructor also guard each post made from the dialog.
    EditData = list;
    EditData->setReadOnly(false);

    btnDelete = new QPushButton(actDelete->text(), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setAutoDefault(false);
    connect(btnDelete, &QPushButton::clicked, actDelete, &QAction::trigger);
    // Places the button just before btnClose. If btnClose were not in that layout, indexOf() would
    // give -1 and insertWidget() would add the button at the end.
    if (auto *buttons = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout()))
        buttons->insertWidget(buttons->indexOf(btnClose), btnDelete);

    cxgrdHint = new common::DataGrid(pnlMain);
    cxgrdHint->setObjectName(QStringLiteral("cxgrdHint"));
    cxgrdHint->setInPlaceEditing(true);
    (new common::FieldBinder(EditData, this))->bind(cxgrdHint);
    auto *content = new QVBoxLayout(pnlMain);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(cxgrdHint);
    // Both objects are watched because key presses reach the grid itself while mouse events go to
    // its viewport.
    cxgrdHint->installEventFilter(this);
    cxgrdHint->viewport()->installEventFilter(this);
    resize(420, 320);
}

bool TSys_HotelHintDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Typing into the grid or double-clicking a cell starts editing the current row, as a
    // grid edited in place does.
    const bool typing = watched == cxgrdHint && event->type() == QEvent::KeyPress
        && (!static_cast<QKeyEvent *>(event)->text().trimmed().isEmpty() || static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2);
    const bool doubleClick = watched == cxgrdHint->viewport() && event->type() == QEvent::MouseButtonDblClick;
    // The event is still passed on below, so the grid handles the same key or double click with
    // the row already in edit. F2 carries no text and is tested by its key code; space, Tab and
    // the arrow keys do not start an edit.
    if ((typing || doubleClick) && !EditData->isEditing() && EditData->current().isValid())
        EditData->edit();
    return TBase_PageDetailfrm::eventFilter(watched, event);
}

void TSys_HotelHintDlg::actInsetExecute()
{
    TBase_PageDetailfrm::actInsetExecute();
    // BuildPages leaves a row in edit, so this refusal can come up right after the dialog opens,
    // even when nothing has been typed.
    if (EditData->isEditing()) {
        ShowInfoBox(QStringLiteral("请先保存!"));
        return;
    }
    EditData->append();
    // Moves the grid to the first column of the appended row, so that typing goes into the new
    // row.
    cxgrdHint->setCurrentIndex(cxgrdHint->model()->index(EditData->currentRow(), 0));
    cxgrdHint->setFocus();
}

void TSys_HotelHintDlg::actSaveExecute()
{
    TBase_PageDetailfrm::actSaveExecute();
    if (!EditData->isEditing()) {
        ShowInfoBox(QStringLiteral("请新增或编辑!"));
        return;
    }
    try {
        if (!EditData->post())
            return; // a check refused with its own message; the row stays in edit
    } catch (const db::DbError &e) {
        qCWarning(lcTongYong).noquote() << "saving a text row failed:" << e.technical();
        ShowWarningBox(QStringLiteral("保存失败!"));
        return;
    }
    ShowInfoBox(QStringLiteral("保存成功!"));
}

void TSys_HotelHintDlg::actDeleteExecute()
{
    TBase_PageDetailfrm::actDeleteExecute();
    // A blank new row on its own is not a stored row, so here it leads to this message and not to
    // a deletion.
    if (storedRows(*EditData) == 0) {
        ShowWarningBox(QStringLiteral("没有可删除数据!"));
        return;
    }
    if (!AskConfirm(QStringLiteral("是否删除此数据？")))
        return;
    if (EditData->state() == common::DataSet::State::Insert) {
        EditData->cancel(); // the row was never stored
        return;
    }
    // Ends a running edit first, so its unsaved changes are dropped before the row is removed.
    EditData->cancel();
    try {
        EditData->remove();
    } catch (const db::DbError &e) {
        qCWarning(lcTongYong).noquote() << "deleting a text row failed:" << e.technical();
        ShowInfoBox(QStringLiteral("删除失败!"));
    }
}

} // namespace workstation

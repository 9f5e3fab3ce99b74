/*
 * Runs a dialog over the rows of one item, where each save and each delete has its own
 * transaction. Derived dialogs supply the caption, the query and the new row, while "增加", "保存" and
 * a move to another row all save through saveRow. The list is read-only until btnAddClick or
 * btnDelClick opens it for writing; a successful save, a given-up add and the end of a delete
 * close it again.
 */
#include "UntSp_ItemListDlg.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "database/Transaction.h"
#include "workstation/shell/MasterData.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcItemList, "zur.goods.itemlist")

namespace workstation {

TSp_ItemListDlg::TSp_ItemListDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    btnOK->hide();
    btnCancel->hide();
    resize(820, 420);
    const auto button = [this](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(QString::fromUtf8(text), pnlMain);
        b->setObjectName(QLatin1StringView(name));
        // Qt makes push buttons in a dialog auto-default, so without this Enter could click one of
        // them while the user works in the grid.
        b->setAutoDefault(false);
    };
    button(btnAdd, "btnAdd", "增加");
    button(btnDel, "btnDel", "删除");
    button(btn2, "btn2", "保存");
    button(btnClose, "btnClose", "关闭");
    // Must exist before the event filters below are installed, since eventFilter reads it on every
    // event.
    qryList = new common::DataSet(this);
    qryList->setReadOnly(true);
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdMain->setInPlaceEditing(true);
    cxgrdMain->installEventFilter(this);
    cxgrdMain->viewport()->installEventFilter(this);

    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnDel, btn2, btnClose})
        bar->addWidget(b);
    bar->addStretch();
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(cxgrdMain, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TSp_ItemListDlg::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TSp_ItemListDlg::btnDelClick);
    connect(btn2, &QPushButton::clicked, this, &TSp_ItemListDlg::btn2Click);
    connect(btnClose, &QPushButton::clicked, this, &TSp_ItemListDlg::btnCancelClick);
}

void TSp_ItemListDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    // Set at show time because the caller fills ItemName after construction, and the constructor
    // could not call the pure virtual captionFor.
    setWindowTitle(captionFor(ItemName));
}

void TSp_ItemListDlg::FormFirstShow()
{
    TBaseDialog_frm::FormFirstShow();
    try {
        // openList reads ItemCode, so the caller must have set it by now; the grid is bound only
        // once the query is open.
        openList();
        (new common::FieldBinder(qryList, this))->bind(cxgrdMain);
        cxgrdMain->sizeColumnsToContent();
    } catch (const db::DbError &e) {
        qCWarning(lcItemList).noquote() << windowTitle() << "open failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

bool TSp_ItemListDlg::saveRow(bool announce)
{
    // With nothing in edit the call counts as a success, without a message, so callers can go on.
    if (!qryList->isEditing())
        return true;
    try {
        // Opened before post(), so that the before-post check and the write run within the same
        // transaction.
        db::Transaction tx(qryList->database());
        if (!qryList->post()) {
            ShowErrorBox(QStringLiteral("保存失败!"));
            return false;
        }
        tx.commit();
    } catch (const db::DbError &e) {
        qCWarning(lcItemList).noquote() << windowTitle() << "save failed:" << e.technical();
        if (!qryList->isEditing())
            qryList->refresh(); // the commit failed: show the rows as stored
        ShowErrorBox(QStringLiteral("保存失败!"));
        return false;
    }
    qryList->setReadOnly(true);
    if (announce)
        ShowInfoBox(QStringLiteral("保存成功!"));
    return true;
}

void TSp_ItemListDlg::btnAddClick()
{
    // saveRow goes first because its success makes the list read-only, which the next step undoes
    // for the new row.
    if (!qryList->isActive() || !saveRow(true))
        return;
    qryList->setReadOnly(false);
    if (!addRow()) {
        qryList->setReadOnly(true);
        return;
    }
    cxgrdMain->setFocus();
    cxgrdMain->setCurrentIndex(cxgrdMain->model()->index(qryList->currentRow(), 0));
}

void TSp_ItemListDlg::btnDelClick()
{
    if (!qryList->isActive())
        return;
    if (qryList->state() == common::DataSet::State::Insert) {
        qryList->cancel(); // a row never saved goes without a trace
        qryList->setReadOnly(true);
        return;
    }
    // The question comes before the cancel below, so answering no keeps a stored row in edit with
    // its changes. An empty list returns without asking.
    if (!qryList->current().isValid() || !AskConfirm(QStringLiteral("是否删除此数据？")))
        return;
    if (qryList->isEditing())
        qryList->cancel();
    qryList->setReadOnly(false);
    try {
        db::Transaction tx(qryList->database());
        qryList->remove();
        tx.commit();
    } catch (const db::DbError &e) {
        qCWarning(lcItemList).noquote() << windowTitle() << "delete failed:" << e.technical();
        qryList->refresh();
        ShowErrorBox(QStringLiteral("删除失败!"));
    }
    qryList->setReadOnly(true);
}

void TSp_ItemListDlg::btn2Click()
{
    saveRow(true);
}

bool TSp_ItemListDlg::refuseDuplicate(common::DataSet &ds, const QString &table, const QString &field)
{
    // Passing "ItemCode" limits the test to one item: a gift may be bound to items A and B, but
    // only once to each.
    return masterdata::refuseDuplicateCode(ds, table, field, QStringLiteral("ItemCode"));
}

// Moving to another row saves the row in edit first, with its checks; a refused save keeps
// the cursor on the row.
bool TSp_ItemListDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (qryList->isEditing()) {
        int target = -1;
        if (watched == cxgrdMain->viewport() && event->type() == QEvent::MouseButtonPress) {
            target = cxgrdMain->rowAt(static_cast<QMouseEvent *>(event)->position().toPoint().y());
        } else if (watched == cxgrdMain && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
                target = qryList->currentRow() + (key == Qt::Key_Up || key == Qt::Key_PageUp ? -1 : 1);
        }
        // With three rows and the last (row 2) in edit, Down gives 3 and nothing is saved, while
        // Up gives 1 and saves row 2 first. A click below the rows gives -1 and is ignored too.
        // Returning true swallows the event, so the cursor stays.
        if (target >= 0 && target < qryList->rowCount() && target != qryList->currentRow() && !saveRow(false))
            return true;
    }
    return TBaseDialog_frm::eventFilter(watched, event);
}

} // namespace workstation

/*
 * Two dialogs move bills between a left and a right list, one to merge bills into a group and one
 * to split bills out of it. TBillListsDlg builds the lists and moves the rows; each subclass fills
 * them in FormShow and passes the right list to the database layer on OK. The table cells are the
 * only store of the user's choice, read back as GroupBill values through rowOf and rows. Moving a
 * row changes only the widgets, so cancelling leaves the bills as they were.
 */
#include "UntSY_BingDanDlg.h"

#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/Errors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcGroups, "zur.billing.groups")

namespace workstation {

namespace value = db::value;

// ---- the two lists ----

TBillListsDlg::TBillListsDlg(QWidget *owner, const QString &leftTitle, const QString &rightTitle, const QString &thirdTitle)
    : TBaseDialog_frm(owner)
{
    resize(760, 420);
    // Both lists come from this one lambda and so share the column order that fill, rowOf and
    // moveRow rely on: bill code, wristband, third value. Only the third heading differs between
    // the dialogs.
    auto makeList = [&](const char *name, const QString &title, QBoxLayout *into) {
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(title, pnlMain));
        auto *list = new QTableWidget(0, 3, pnlMain);
        list->setObjectName(QLatin1String(name));
        list->setHorizontalHeaderLabels({QStringLiteral("单号"), QStringLiteral("手牌号"), thirdTitle});
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->horizontalHeader()->setStretchLastSection(true);
        column->addWidget(list, 1);
        into->addLayout(column, 1);
        return list;
    };
    auto *row = new QHBoxLayout(pnlMain);
    lstLeft = makeList("lstLeft", leftTitle, row);
    auto *arrows = new QVBoxLayout;
    btnToRight = new QPushButton(QStringLiteral(">"), pnlMain);
    btnToRight->setObjectName(QStringLiteral("btnToRight"));
    btnToLeft = new QPushButton(QStringLiteral("<"), pnlMain);
    btnToLeft->setObjectName(QStringLiteral("btnToLeft"));
    arrows->addStretch();
    arrows->addWidget(btnToRight);
    arrows->addWidget(btnToLeft);
    arrows->addStretch();
    row->addLayout(arrows);
    lstRight = makeList("lstRight", rightTitle, row);
    // Arrows and double clicks both go through moveRight and moveLeft instead of calling moveRow,
    // so the two ways of moving a bill behave the same.
    connect(btnToRight, &QPushButton::clicked, this, [this] { moveRight(); });
    connect(btnToLeft, &QPushButton::clicked, this, [this] { moveLeft(); });
    connect(lstLeft, &QTableWidget::cellDoubleClicked, this, [this] { moveRight(); });
    connect(lstRight, &QTableWidget::cellDoubleClicked, this, [this] { moveLeft(); });
}

// Replaces the whole content; dropping the old rows also drops their colours. The first row
// becomes current so that an arrow works at once, while an empty list has no current row.
void TBillListsDlg::fill(QTableWidget *list, const QList<db::desk::GroupBill> &bills)
{
    list->setRowCount(0);
    for (const db::desk::GroupBill &bill : bills) {
        const int r = list->rowCount();
        list->insertRow(r);
        list->setItem(r, 0, new QTableWidgetItem(bill.vouCode));
        list->setItem(r, 1, new QTableWidgetItem(bill.wristband));
        list->setItem(r, 2, new QTableWidgetItem(bill.third));
    }
    if (list->rowCount() > 0)
        list->setCurrentCell(0, 0);
}

// Needs an item in all three cells, since item() returns null for a cell never set. fill and
// moveRow both keep to this.
db::desk::GroupBill TBillListsDlg::rowOf(const QTableWidget *list, int row)
{
    return {list->item(row, 0)->text(), list->item(row, 1)->text(), list->item(row, 2)->text()};
}

QList<db::desk::GroupBill> TBillListsDlg::rows(const QTableWidget *list)
{
    QList<db::desk::GroupBill> out;
    for (int r = 0; r < list->rowCount(); ++r)
        out.append(rowOf(list, r));
    return out;
}

void TBillListsDlg::moveRow(QTableWidget *from, QTableWidget *to)
{
    const int r = from->currentRow();
    // currentRow() is -1 when nothing is current, as in an empty list.
    if (r < 0)
        return;
    // Texts and brushes are copied out first, because removeRow deletes the items that hold them.
    const db::desk::GroupBill bill = rowOf(from, r);
    // Column 0 speaks for the whole row, as rows are coloured across all their cells.
    const QBrush text = from->item(r, 0)->foreground(), back = from->item(r, 0)->background();
    from->removeRow(r);
    const int at = to->rowCount();
    to->insertRow(at);
    for (int c = 0; c < 3; ++c) {
        auto *item = new QTableWidgetItem(c == 0 ? bill.vouCode : c == 1 ? bill.wristband : bill.third);
        item->setForeground(text);
        item->setBackground(back);
        to->setItem(at, c, item);
    }
    // The bill just moved becomes the current row of its new list. For a split this matters, as
    // btnOKClick treats the current row on the right specially.
    to->setCurrentCell(at, 0);
}

void TBillListsDlg::moveRight()
{
    moveRow(lstLeft, lstRight);
}

void TBillListsDlg::moveLeft()
{
    moveRow(lstRight, lstLeft);
}

// ---- merge ----

TSY_BingDanDlg::TSY_BingDanDlg(QWidget *owner)
    : TBillListsDlg(owner, QStringLiteral("未结手牌"), QStringLiteral("合并结账"), QStringLiteral("子单手牌号"))
{
    setObjectName(QStringLiteral("SY_BingDanDlg"));
    setWindowTitle(QStringLiteral("并单结账 - %s"));
    connect(btnOK, &QPushButton::clicked, this, &TSY_BingDanDlg::btnOKClick);
}

// The title names the group's main bill if the bill already belongs to a group, otherwise the
// wristband of the bill itself. The right list starts empty at each showing.
void TSY_BingDanDlg::FormShow()
{
    TBillListsDlg::FormShow();
    const db::Database &db = common::PubDM->AdoConn;
    try {
        const QString group = MergevouCode.trimmed();
        QString caption;
        if (!group.isEmpty()) {
            QSqlQuery main = db.run(QStringLiteral("SELECT ShouPaiCode, SubShouPaiCode FROM SY_OpenOrder WHERE MergevouCode = ? "
                                                   "AND isMainVouCode = 'y' AND COALESCE(isCancel, 'n') = 'n'"),
                                    {group});
            // If the group has no uncancelled main bill, the caption simply stays empty and the
            // lists are still loaded.
            if (main.next())
                caption = QStringLiteral("手牌号：") + value::text(main.value(0)) + QStringLiteral(" 子单手牌号：") + value::text(main.value(1));
        } else {
            caption = QStringLiteral("手牌号：") +
                      value::text(db.scalar(QStringLiteral("SELECT ShouPaiCode FROM SY_OpenOrder WHERE vouCode = ?"), {VouCode}));
        }
        setWindowTitle(QStringLiteral("并单结账 - %1").arg(caption));
        fill(lstLeft, db::desk::mergeCandidates(db, VouCode, group, common::GetMachineName()));
        fill(lstRight, {});
    } catch (const db::DbError &e) {
        qCWarning(lcGroups).noquote() << "merge candidates failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TSY_BingDanDlg::btnOKClick()
{
    // Nothing chosen means nothing to merge: OK is ignored and the dialog stays open.
    if (lstRight->rowCount() == 0)
        return;
    if (!AskConfirm(QStringLiteral("并单成功后,主单将支付所有子单的消费金额!")))
        return;
    try {
        // mergeBills gets a callback for its log text, so the entry is written through this
        // dialog's WriteLog. If it throws, NewMergevouCode keeps its old value and the dialog
        // stays open with both lists intact, ready for another try.
        NewMergevouCode = db::desk::mergeBills(common::PubDM->AdoConn, VouCode, MergevouCode.trimmed(), rows(lstRight),
                                           common::GetMachineName(),
                                           [this](const QString &memo) { WriteLog(QStringLiteral("并单结账"), QStringLiteral("BD"), memo); });
    } catch (const db::desk::DeskRefusal &r) {
        // A refusal carries its own text for the user, unlike a database error, whose technical
        // text goes to the log and is replaced by a general message.
        ShowInfoBox(r.message);
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcGroups).noquote() << "merge failed:" << e.technical();
        ShowErrorBox(QStringLiteral("并单失败!"));
        return;
    }
    accept();
}

// ---- split ----

TSY_ChaiDanDlg::TSY_ChaiDanDlg(QWidget *owner)
    : TBillListsDlg(owner, QStringLiteral("并单的手牌"), QStringLiteral("拆分出需先结账的手牌"), QStringLiteral("主单"))
{
    setObjectName(QStringLiteral("SY_ChaiDanDlg"));
    setWindowTitle(QStringLiteral(" 拆单结账 -并单单号：%s"));
    connect(btnOK, &QPushButton::clicked, this, &TSY_ChaiDanDlg::btnOKClick);
}

void TSY_ChaiDanDlg::FormShow()
{
    TBillListsDlg::FormShow();
    setWindowTitle(QStringLiteral(" 拆单结账 -并单单号：%1").arg(MergevouCode));
    // All bills start on the left, so the main one cannot have been moved yet.
    MainBandMoved = false;
    try {
        fill(lstLeft, db::desk::groupForSplit(common::PubDM->AdoConn, MergevouCode.trimmed()));
        fill(lstRight, {});
        const QColor tip = QToolTip::palette().color(QPalette::ToolTipBase);
        // Marks the bill whose third value is "y". The colours are set once here and travel with
        // the row, because moveRow copies them.
        for (int r = 0; r < lstLeft->rowCount(); ++r)
            if (rowOf(lstLeft, r).third == u"y")
                for (int c = 0; c < 3; ++c) {
                    lstLeft->item(r, c)->setBackground(tip);
                    lstLeft->item(r, c)->setForeground(Qt::red);
                }
    } catch (const db::DbError &e) {
        qCWarning(lcGroups).noquote() << "group bills failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

// One bill has to stay in the group. Of three bills two can be moved; with the last one left, the
// move is refused.
void TSY_ChaiDanDlg::moveRight()
{
    if (lstLeft->currentRow() < 0)
        return;
    if (lstLeft->rowCount() == 1) {
        ShowInfoBox(QStringLiteral("拆分结账需保留至少剩余一个手牌"));
        return;
    }
    // Tested before the base class moves the row, since afterwards the current row on the left is
    // a different one or none.
    if (rowOf(lstLeft, lstLeft->currentRow()).third == u"y")
        MainBandMoved = true;
    TBillListsDlg::moveRight();
}

// Mirrors moveRight without a minimum: the right list may be emptied again, and btnOKClick then
// asks for a bill.
void TSY_ChaiDanDlg::moveLeft()
{
    if (lstRight->currentRow() < 0)
        return;
    if (rowOf(lstRight, lstRight->currentRow()).third == u"y")
        MainBandMoved = false;
    TBillListsDlg::moveLeft();
}

void TSY_ChaiDanDlg::btnOKClick()
{
    if (lstRight->rowCount() == 0) {
        ShowInfoBox(QStringLiteral("请添加需要拆分结账的手牌号!"));
        return lstLeft->setFocus();
    }
    // The right list may have rows but no current one; max turns -1 into 0, and row 0 exists
    // because the empty list was handled above.
    const int focusedRow = std::max(0, lstRight->currentRow());
    // The current row on the right affects the outcome: its wristband goes into the question and
    // its bill code into splitBills. Unless the user clicks another row, it is the bill moved
    // there last.
    const db::desk::GroupBill focused = rowOf(lstRight, focusedRow);
    if (!AskConfirm(db::desk::splitQuestion(rows(lstRight), focused.wristband)))
        return;
    try {
        const db::desk::SplitResult result = db::desk::splitBills(common::PubDM->AdoConn, MergevouCode.trimmed(), rows(lstRight),
                                                          focused.vouCode, VouCode, common::GetMachineName());
        OutVouCode = result.outVouCode;
        OutMergevouCode = result.outMergevouCode;
    } catch (const db::DbError &e) {
        qCWarning(lcGroups).noquote() << "split failed:" << e.technical();
        ShowErrorBox(QStringLiteral("拆单失败!"));
        return;
    }
    // Replaced only after a successful split, so a failed one leaves the old group code in place
    // for a retry.
    MergevouCode = OutMergevouCode;
    accept();
}

} // namespace workstation

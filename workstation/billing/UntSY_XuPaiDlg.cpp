/*
 * Lets the user tick bills of the merged group MergevouCode and hands their numbers back in
 * Chosen. The caller must set MergevouCode before the dialog is shown, because FormShow reads the
 * group with it. Rows live in a hand-filled data set whose isCheck field holds the ticks; mouse
 * clicks toggle it and btnOKClick collects it. The dialog itself creates no new bills, and after a
 * cancel Chosen is empty.
 */
#include "UntSY_XuPaiDlg.h"

#include "database/Bills.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcContinue, "zur.billing.continue")

namespace workstation {

TSY_XuPaiDlg::TSY_XuPaiDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_XuPaiDlg"));
    setWindowTitle(QStringLiteral("续牌 - 并单号[%s]"));
    resize(520, 380);
    // This set has no query: its fields are declared here and FormShow appends the rows one by
    // one.
    qryOpenOrder = new common::DataSet(this);
    qryOpenOrder->setObjectName(QStringLiteral("qryOpenOrder"));
    qryOpenOrder->setReportName(QStringLiteral("开单信息"));
    qryOpenOrder->addField(QStringLiteral("isCheck"), common::FieldKind::Text).setLabel(QStringLiteral("选择")).setShowAsCheck(true);
    qryOpenOrder->addField(QStringLiteral("ShouPaiCode"), common::FieldKind::Text).setLabel(QStringLiteral("手牌号")).setReadOnly(true);
    qryOpenOrder->addField(QStringLiteral("SubShouPaiCode"), common::FieldKind::Text).setLabel(QStringLiteral("子手牌号")).setReadOnly(true);
    qryOpenOrder->addField(QStringLiteral("vouCode"), common::FieldKind::Text).setLabel(QStringLiteral("单号")).setReadOnly(true);
    for (const char *hidden : {"CardCode", "MemberType", "CardTypeCode"})
        qryOpenOrder->addField(QLatin1String(hidden), common::FieldKind::Text).setVisible(false);
    qryOpenOrder->open();

    auto *layout = new QVBoxLayout(pnlMain);
    DataGridDBTableView1 = new common::DataGrid;
    DataGridDBTableView1->setObjectName(QStringLiteral("DataGridDBTableView1"));
    DataGridDBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGridDBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new common::FieldBinder(qryOpenOrder, this))->bind(DataGridDBTableView1);
    // Mouse events of an item view arrive at its viewport, so a filter on the grid itself would
    // miss the clicks.
    DataGridDBTableView1->viewport()->installEventFilter(this);
    layout->addWidget(DataGridDBTableView1, 1);
    auto *note = new QLabel(QStringLiteral("温馨提示：原单号已结账,续牌后系统将重新生成新的单号！"));
    note->setObjectName(QStringLiteral("lblNote"));
    layout->addWidget(note);
    btnOK->setText(QStringLiteral("确定(F5)"));
    btnCancel->setText(QStringLiteral("取消(ESC)"));
    connect(btnOK, &QPushButton::clicked, this, &TSY_XuPaiDlg::btnOKClick);
}

void TSY_XuPaiDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    setWindowTitle(QStringLiteral("续牌 - 并单号[%1]").arg(MergevouCode));
    // Clears the result and the rows of an earlier showing, so that a reused dialog starts afresh.
    Chosen.clear();
    qryOpenOrder->close();
    qryOpenOrder->open();
    try {
        QSqlQuery q = common::PubDM->AdoConn.run(
            // Only wristbands still worn by a guest of the group go on: one whose guest was let
            // out (and perhaps handed on to a new guest) is not offered.
            QStringLiteral("SELECT o.ShouPaiCode, o.SubShouPaiCode, o.vouCode, o.CardCode, o.MemberType, o.CardTypeCode FROM SY_OpenOrder o "
                           "WHERE o.MergevouCode = ? AND COALESCE(o.isCancel, 'n') = 'n' AND ")
                + db::bills::stillWearing(QStringLiteral("o")) + QStringLiteral(" ORDER BY o.CreateDateTime, o.vouCode"),
            {MergevouCode});
        while (q.next()) {
            qryOpenOrder->append();
            qryOpenOrder->setValue(QStringLiteral("isCheck"), QStringLiteral("n"));
            // The order must match the SELECT list, because the loop index is also the column
            // position in the query.
            const char *columns[] = {"ShouPaiCode", "SubShouPaiCode", "vouCode", "CardCode", "MemberType", "CardTypeCode"};
            for (int i = 0; i < 6; ++i)
                qryOpenOrder->setValue(QLatin1String(columns[i]), db::value::trimmed(q.value(i)));
            qryOpenOrder->post();
        }
        if (qryOpenOrder->rowCount() > 0)
            qryOpenOrder->setCurrentRow(0);
    } catch (const db::DbError &e) {
        // The technical text goes to the log and the user sees a short message. The dialog stays
        // open with the rows posted before the failure.
        qCWarning(lcContinue).noquote() << "group not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    DataGridDBTableView1->setFocus();
}

// Flips the tick of the current row, so the caller must make the clicked row current first. Any
// value other than "y" counts as unticked.
void TSY_XuPaiDlg::DataGridDBTableView1MouseUp()
{
    if (!qryOpenOrder->current().isValid())
        return;
    const bool chosen = qryOpenOrder->current().text(QStringLiteral("isCheck")) == u"y";
    qryOpenOrder->edit();
    qryOpenOrder->setValue(QStringLiteral("isCheck"), chosen ? QStringLiteral("n") : QStringLiteral("y"));
    qryOpenOrder->post();
}

// Chosen is set only when at least one row is ticked; otherwise the dialog stays open. The numbers
// keep the order of the rows, which is by creation time.
void TSY_XuPaiDlg::btnOKClick()
{
    QStringList chosen;
    for (int i = 0; i < qryOpenOrder->rowCount(); ++i) {
        if (qryOpenOrder->row(i).text(QStringLiteral("isCheck")) == u"y")
            chosen << qryOpenOrder->row(i).text(QStringLiteral("vouCode"));
    }
    if (chosen.isEmpty()) {
        ShowInfoBox(QStringLiteral("如需续牌,请至少选择一个手牌!"));
        DataGridDBTableView1->setFocus();
        return;
    }
    Chosen = chosen;
    accept();
}

bool TSY_XuPaiDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DataGridDBTableView1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The event comes from the viewport, so its position is already in the coordinates indexAt
        // expects. A click below the last row gives an invalid index and toggles nothing.
        const QModelIndex at = DataGridDBTableView1->indexAt(static_cast<QMouseEvent *>(event)->pos());
        if (at.isValid()) {
            // The grid row is used directly as the data set row, which requires both to be in the
            // same order.
            qryOpenOrder->setCurrentRow(at.row());
            DataGridDBTableView1MouseUp();
        }
    }
    // The event is passed on, so the grid still does its own selection handling.
    return TBaseDialog_frm::eventFilter(watched, event);
}

// F5 takes the same path as the OK button, including the check for an empty choice; returning true
// reports the key as handled.
bool TSY_XuPaiDlg::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        btnOKClick();
        return true;
    }
    return TBaseDialog_frm::FormKeyDown(event);
}

} // namespace workstation

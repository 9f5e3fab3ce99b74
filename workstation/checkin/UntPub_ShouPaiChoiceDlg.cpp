/*
 * Picks one wristband and hands its code back through ShouPaiCode. FormShow loads the free
 * wristbands once into qryShouPai, and typing narrows those loaded rows in memory without another
 * query. OK looks the code up again in the whole table, because a wristband may have been taken or
 * stopped since the list was read, and because a code that is not in the list still deserves its
 * own message. Each way out that chooses something sets ShouPaiCode before accept(), so the caller
 * can read it as soon as the dialog returns.
 */
#include "UntPub_ShouPaiChoiceDlg.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "database/TextSearch.h"
#include "workstation/shell/Application.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace workstation {

TFrmPub_ShouPaiChoiceDlg::TFrmPub_ShouPaiChoiceDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("FrmPub_ShouPaiChoiceDlg"));
    setWindowTitle(QStringLiteral("请输入手牌号"));
    resize(360, 420);
    auto *layout = new QVBoxLayout(pnlMain);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("手牌号(F2)"), pnlMain));
    cteInput = new QLineEdit(pnlMain);
    cteInput->setObjectName(QStringLiteral("cteInput"));
    row->addWidget(cteInput, 1);
    btnNoPaiRC = new QPushButton(QStringLiteral("空牌入场"), pnlMain);
    btnNoPaiRC->setObjectName(QStringLiteral("btnNoPaiRC"));
    row->addWidget(btnNoPaiRC);
    layout->addLayout(row);
    DataGridDBTableView1 = new common::DataGrid(pnlMain);
    DataGridDBTableView1->setObjectName(QStringLiteral("DataGridDBTableView1"));
    DataGridDBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DataGridDBTableView1, 1);
    qryShouPai = new common::DataSet(this);
    qryShouPai->setObjectName(QStringLiteral("qryShouPai"));
    qryShouPai->setReadOnly(true);
    keepOwnEnter(cteInput);

    connect(btnOK, &QPushButton::clicked, this, &TFrmPub_ShouPaiChoiceDlg::btnOKClick);
    connect(btnNoPaiRC, &QPushButton::clicked, this, &TFrmPub_ShouPaiChoiceDlg::btnNoPaiRCClick);
    connect(cteInput, &QLineEdit::textChanged, this, &TFrmPub_ShouPaiChoiceDlg::cteInputChange);
    connect(DataGridDBTableView1, &QAbstractItemView::doubleClicked, this, &TFrmPub_ShouPaiChoiceDlg::DataGridDBTableView1DblClick);
}

void TFrmPub_ShouPaiChoiceDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    // Reset at each showing, so that a dialog shown a second time and then closed does not return
    // the earlier choice.
    ShouPaiCode = QStringLiteral("n");
    RunReported([this] {
        qryShouPai->close();
        // COALESCE counts a null isStop as not stopped and a null Status as free, so a wristband
        // with neither field filled in is listed.
        qryShouPai->setQuery(common::PubDM->AdoConn,
                             QStringLiteral("SELECT ShouPaiCode, ShouPaiChipCode FROM Bas_ShouPai WHERE COALESCE(isStop, 'n') = 'n' "
                                            "AND COALESCE(Status, 'KX') = 'KX' ORDER BY OrderID, ShouPaiCode"));
        qryShouPai->open();
        qryShouPai->setLabels({{"ShouPaiCode", "手牌号"}});
        // The chip code is hidden from the grid but must stay in the query, since cteInputChange
        // matches on it.
        qryShouPai->field(QStringLiteral("ShouPaiChipCode")).setVisible(false);
        // The grid is bound only at the first showing; a later one finds the data set in place and
        // would otherwise add a second binder and a second count line.
        if (!DataGridDBTableView1->dataSet()) {
            (new common::FieldBinder(qryShouPai, this))->bind(DataGridDBTableView1);
            DataGridDBTableView1->addSummary(QStringLiteral("ShouPaiCode"), common::DataGrid::Summary::Count,
                                             QStringLiteral("行数：###"));
        }
    });
    cteInput->setFocus();
}

void TFrmPub_ShouPaiChoiceDlg::cteInputChange()
{
    const QString typed = cteInput->text().trimmed();
    // The list is not open when its query failed in FormShow, and then there are no rows to
    // filter.
    if (!qryShouPai->isActive())
        return;
    if (typed.isEmpty()) {
        qryShouPai->setRowFilter({});
        return;
    }
    // A row stays when either code contains the text: typing 12 keeps wristbands 12 and 112, and
    // also one numbered 7 whose chip code contains 12. The text is captured by value because the
    // filter is used after this method has returned.
    qryShouPai->setRowFilter([typed](const common::Record &row) {
        using db::search::Match;
        return db::search::matches(row.text(QStringLiteral("ShouPaiCode")), typed, Match::Contains)
               || db::search::matches(row.text(QStringLiteral("ShouPaiChipCode")), typed, Match::Contains);
    });
}

void TFrmPub_ShouPaiChoiceDlg::btnOKClick()
{
    QString typed = cteInput->text().trimmed();
    // Nothing typed: the highlighted wristband is the one chosen.
    if (typed.isEmpty() && qryShouPai->isActive() && !qryShouPai->isEmpty())
        typed = qryShouPai->current().text(QStringLiteral("ShouPaiCode")).trimmed();
    const auto refuse = [this](const QString &text) {
        ShowInfoBox(text);
        cteInput->setFocus();
        cteInput->selectAll();
    };
    QString code, status, stop;
    bool found = false;
    if (!RunReported([&] {
            // The typed text may be either code, but the answer is the stored ShouPaiCode: a chip
            // code read for wristband 12 gives 12. If several wristbands match, the first by
            // ShouPaiCode is taken.
            QSqlQuery q = common::PubDM->AdoConn.run(
                QStringLiteral("SELECT ShouPaiCode, Status, isStop FROM Bas_ShouPai WHERE ShouPaiCode = ? OR ShouPaiChipCode = ? "
                               "ORDER BY ShouPaiCode"),
                {typed, typed});
            if ((found = q.next())) {
                code = db::value::trimmed(q.value(0));
                status = db::value::trimmed(q.value(1));
                stop = db::value::trimmed(q.value(2));
            }
        }))
        return;
    // Each refusal returns without accept(), so the dialog stays open with the text selected,
    // ready to be overwritten by the next code.
    if (!found)
        return refuse(QStringLiteral("手牌号[") + typed + QStringLiteral("]不存在!"));
    if (status == u"TY" || stop == u"y")
        return refuse(QStringLiteral("手牌号[") + typed + QStringLiteral("]已停用!"));
    if (status == u"ZY" || status == u"XP")
        return refuse(QStringLiteral("手牌号[") + typed + QStringLiteral("]已使用!"));
    ShouPaiCode = code;
    accept();
}

void TFrmPub_ShouPaiChoiceDlg::btnCancelClick()
{
    ShouPaiCode = QStringLiteral("n");
    TBaseDialog_frm::btnCancelClick();
}

void TFrmPub_ShouPaiChoiceDlg::btnNoPaiRCClick()
{
    ShouPaiCode = QStringLiteral("NoPai");
    accept();
}

// Takes the code from the current row and not from the box, so text left in the box plays no part
// beyond having narrowed the rows.
void TFrmPub_ShouPaiChoiceDlg::DataGridDBTableView1DblClick()
{
    if (!qryShouPai->isActive() || qryShouPai->isEmpty())
        return;
    ShouPaiCode = qryShouPai->current().text(QStringLiteral("ShouPaiCode"));
    accept();
}

bool TFrmPub_ShouPaiChoiceDlg::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        cteInput->setFocus();
        return true;
    case Qt::Key_F5:
        btnOKClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter means OK only while the code box has the focus; elsewhere it goes on to the base
        // dialog like other keys.
        if (cteInput->hasFocus()) {
            btnOKClick();
            return true;
        }
        break;
    default:
        break;
    }
    return TBaseDialog_frm::FormKeyDown(event);
}

} // namespace workstation

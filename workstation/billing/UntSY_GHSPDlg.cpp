/*
 * Two small desk dialogs that move an open bill from one wristband or locker to a free one. Both
 * read a resource's state through readResource, ask the user to confirm and leave the change
 * itself to one call in db::desk. They close with accept only after that call has returned, so an
 * accepted result means the move was made. The wristband dialog finds the bill itself from the old
 * code; the locker dialog works on the VouCode its caller set before showing it.
 */
#include "UntSY_GHSPDlg.h"

#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/Errors.h"
#include "database/desk/DeskChanges.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcDeskChange, "zur.billing.change")

namespace workstation {

namespace value = db::value;

namespace deskui {

// The panel gets its vertical layout on the first call, so a second call stacks its box below the
// first. Passing null for button leaves the picker out. The returned edit belongs to the group
// box, which belongs to the panel.
QLineEdit *codeBox(QWidget *panel, const QString &group, const QString &label, const char *name, QToolButton **button)
{
    auto *box = new QGroupBox(group, panel);
    auto *row = new QHBoxLayout(box);
    row->addWidget(new QLabel(label, box));
    auto *edit = new QLineEdit(box);
    edit->setObjectName(QLatin1String(name));
    row->addWidget(edit, 1);
    // The picker's object name swaps the first three letters of the edit's name: "edtXSP" gives
    // "btnXSP". Names passed here need a three-letter prefix for that to work.
    if (button) {
        *button = new QToolButton(box);
        (*button)->setObjectName(QStringLiteral("btn") + QLatin1String(name).mid(3));
        (*button)->setText(QStringLiteral("..."));
        row->addWidget(*button);
    }
    if (!panel->layout())
        new QVBoxLayout(panel);
    panel->layout()->addWidget(box);
    return edit;
}

} // namespace deskui

namespace {

// State of one wristband or locker row. The defaults describe a code with no row, so an empty
// Resource is refused as not existing.
struct Resource {
    bool exists = false;
    bool stopped = false;
    bool free = false;
    // The end of the refusal after "[code", "" when the resource may be taken.
    QString refusal() const
    {
        // The first failing test decides the text: a stopped row that is also in use is reported
        // as stopped. The caller puts the opening words and the code in front of the closing
        // bracket.
        return !exists ? QStringLiteral("]不存在,请查证!")
               : stopped ? QStringLiteral("]已停用,请查证!")
               : !free ? QStringLiteral("]不在空闲状态,请查证!")
                       : QString();
    }
};

// Table and column names go into the SQL text itself, so they must be fixed names from the code;
// the looked-up code is bound. A null isStop counts as not stopped and a null Status as free,
// matching the filters of the two picker queries.
Resource readResource(const QString &table, const QString &codeColumn, const QString &code)
{
    QSqlQuery q = common::PubDM->AdoConn.run(
        QStringLiteral("SELECT COALESCE(isStop, 'n'), COALESCE(Status, 'KX') FROM %1 WHERE %2 = ?").arg(table, codeColumn), {code});
    if (!q.next())
        return {};
    return {true, value::text(q.value(0)).trimmed() == u"y", value::text(q.value(1)).trimmed() == u"KX"};
}

// Returns nothing, so a void slot can leave with "return selectAll(box)" and the user can type
// over the refused code.
void selectAll(QLineEdit *box)
{
    box->setFocus();
    box->selectAll();
}

} // namespace

// ---- wristband change ----

TSY_GHSPDlg::TSY_GHSPDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_GHSPDlg"));
    setWindowTitle(QStringLiteral("更换手牌"));
    edtYSP = deskui::codeBox(pnlMain, QStringLiteral("原手牌"), QStringLiteral("手牌号"), "edtYSP", nullptr);
    edtXSP = deskui::codeBox(pnlMain, QStringLiteral("更换为..."), QStringLiteral("手牌号"), "edtXSP", &btnXSP);
    connect(btnXSP, &QToolButton::clicked, this, &TSY_GHSPDlg::edtXSPButtonClick);
    connect(btnOK, &QPushButton::clicked, this, &TSY_GHSPDlg::btnOKClick);
}

void TSY_GHSPDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    edtYSP->setText(OldShouPaiCode);
    (edtYSP->text().trimmed().isEmpty() ? edtYSP : edtXSP)->setFocus();
}

// Enter in the old-code box moves on to the new-code box before the base sees the key; other keys
// keep the base's handling.
bool TSY_GHSPDlg::FormKeyDown(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && edtYSP->hasFocus()) {
        edtXSP->setFocus();
        return true;
    }
    return TBaseDialog_frm::FormKeyDown(event);
}

void TSY_GHSPDlg::edtXSPButtonClick()
{
    // Offers the codes that refusal() would let through. btnOKClick still tests the chosen code
    // again, because it can also be typed by hand or be taken after the list was read.
    if (SelectFromSQL(QStringLiteral("SELECT ShouPaiCode FROM Bas_ShouPai WHERE COALESCE(isStop, 'n') = 'n' "
                                     "AND COALESCE(Status, 'KX') = 'KX' ORDER BY OrderID, ShouPaiCode"),
                      {QStringLiteral("手牌号")}, {0}))
        edtXSP->setText(value::text(SelectResult.value(0)));
}

void TSY_GHSPDlg::btnOKClick()
{
    const QString oldCode = edtYSP->text().trimmed();
    const QString newCode = edtXSP->text().trimmed();
    const db::Database &db = common::PubDM->AdoConn;
    try {
        if (!readResource(QStringLiteral("Bas_ShouPai"), QStringLiteral("ShouPaiCode"), oldCode).exists) {
            ShowInfoBox(QStringLiteral("原手牌号[") + oldCode + QStringLiteral("]不存在!"));
            return selectAll(edtYSP);
        }
        // Finds the bill still open on the old wristband. If several match, the scalar takes the
        // first in order, which is the earliest created one, with the lower vouCode deciding a
        // tie.
        const QString bill = value::text(db.scalar(
            QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE ShouPaiCode = ? AND isCheckOut = 'n' AND isCancel = 'n' "
                           "AND Status = '0' AND isLC = 'n' ORDER BY CreateDateTime, vouCode"),
            {oldCode}));
        if (bill.isEmpty()) {
            ShowInfoBox(QStringLiteral("原手牌号[") + oldCode + QStringLiteral("]没开牌!"));
            return selectAll(edtYSP);
        }
        // Set before the new code is tested, so VouCode holds the found bill even when the user
        // then stops at a refusal or at the question.
        VouCode = bill;
        if (newCode.isEmpty()) {
            ShowInfoBox(QStringLiteral("请输入手牌号!"));
            return edtXSP->setFocus();
        }
        const Resource target = readResource(QStringLiteral("Bas_ShouPai"), QStringLiteral("ShouPaiCode"), newCode);
        const QString refusal = target.refusal();
        if (!refusal.isEmpty()) {
            ShowErrorBox(QStringLiteral("手牌号[") + newCode + refusal);
            return edtXSP->setFocus();
        }
        if (!AskConfirm(QStringLiteral("确定要将手牌号[") + oldCode + QStringLiteral("]更换为[") + newCode + QStringLiteral("]吗?")))
            return;
        db::desk::changeWristband(db, VouCode, oldCode, newCode);
    } catch (const db::desk::DeskRefusal &) {
        // A refusal and a database error show the same text; the technical reason of a database
        // error goes to the log.
        ShowInfoBox(QStringLiteral("更换手牌失败!"));
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcDeskChange).noquote() << "wristband change failed:" << e.technical();
        ShowInfoBox(QStringLiteral("更换手牌失败!"));
        return;
    }
    accept();
}

// ---- locker change ----

TSY_GHCWGDlg::TSY_GHCWGDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_GHCWGDlg"));
    setWindowTitle(QStringLiteral("更换储物柜"));
    edtYCWG = deskui::codeBox(pnlMain, QStringLiteral("原储物柜"), QStringLiteral("储物柜"), "edtYCWG", nullptr);
    // The old locker is fixed by the caller through OldChuWuGuiCode, unlike the old wristband,
    // which may be typed.
    edtYCWG->setReadOnly(true);
    edtXCWG = deskui::codeBox(pnlMain, QStringLiteral("更换为..."), QStringLiteral("储物柜"), "edtXCWG", &btnXCWG);
    connect(btnXCWG, &QToolButton::clicked, this, &TSY_GHCWGDlg::edtXCWGButtonClick);
    connect(btnOK, &QPushButton::clicked, this, &TSY_GHCWGDlg::btnOKClick);
}

void TSY_GHCWGDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    edtYCWG->setText(OldChuWuGuiCode);
    edtXCWG->setFocus();
}

void TSY_GHCWGDlg::edtXCWGButtonClick()
{
    if (SelectFromSQL(QStringLiteral("SELECT ChuWuGuiCode, ChuWuGuiName FROM Bas_ChuWuGui WHERE COALESCE(isStop, 'n') = 'n' "
                                     "AND COALESCE(Status, 'KX') = 'KX' ORDER BY OrderID, ChuWuGuiCode"),
                      {QStringLiteral("储物柜编码"), QStringLiteral("储物柜名称")}, {0, 1}))
        edtXCWG->setText(value::text(SelectResult.value(0)));
}

void TSY_GHCWGDlg::btnOKClick()
{
    const QString oldCode = edtYCWG->text().trimmed();
    const QString newCode = edtXCWG->text().trimmed();
    try {
        if (oldCode.isEmpty()) {
            ShowInfoBox(QStringLiteral("请输入储物柜编码!"));
            return edtYCWG->setFocus();
        }
        // The new locker is tested before the old one. An empty new code has no message of its own
        // here: it is looked up like any other code.
        const Resource target = readResource(QStringLiteral("Bas_ChuWuGui"), QStringLiteral("ChuWuGuiCode"), newCode);
        const QString refusal = target.refusal();
        if (!refusal.isEmpty()) {
            ShowErrorBox(QStringLiteral("储物柜编码[") + newCode + refusal);
            return edtXCWG->setFocus();
        }
        // The old locker's row must still exist, but whether it is stopped or occupied is not
        // tested, since a locker in use is the normal case.
        if (!readResource(QStringLiteral("Bas_ChuWuGui"), QStringLiteral("ChuWuGuiCode"), oldCode).exists) {
            ShowInfoBox(QStringLiteral("原储物柜编码[") + oldCode + QStringLiteral("]已不存在!"));
            return;
        }
        if (!AskConfirm(QStringLiteral("确定要将储物柜[") + oldCode + QStringLiteral("]更换为[") + newCode + QStringLiteral("]吗?")))
            return;
        db::desk::changeLocker(common::PubDM->AdoConn, VouCode, oldCode, newCode);
    } catch (const db::desk::DeskRefusal &) {
        ShowInfoBox(QStringLiteral("更换储物柜失败!"));
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcDeskChange).noquote() << "locker change failed:" << e.technical();
        ShowInfoBox(QStringLiteral("更换储物柜失败!"));
        return;
    }
    accept();
}

} // namespace workstation

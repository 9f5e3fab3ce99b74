/*
 * Lets the user hand a coaching purchase over to another coach. FormShow copies OldPnl and
 * OldPname into the boxes of the old coach, so the caller must set these and VouCode before the
 * dialog is shown. The new code is typed or chosen through btnPnlClick. btnOKClick then checks it,
 * asks for confirmation and writes the change, and the dialog is accepted only after the write has
 * returned without an exception.
 */
#include "UntSY_GHSJDlg.h"

#include "CoachingBoxes.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "workstation/shell/Application.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCoachChange, "zur.services.coachchange")

namespace workstation {

namespace coaching = services::coaching;

TSY_GHSJDlg::TSY_GHSJDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_GHSJDlg"));
    setWindowTitle(QStringLiteral("私教更换"));
    auto *oldGroup = new QGroupBox(QStringLiteral("原私教"), pnlMain);
    edtOldPnl = coaching::lineBox(oldGroup, "edtOldPnl", true);
    edtOldPname = coaching::lineBox(oldGroup, "edtOldPname", true);
    auto *oldRow = new QHBoxLayout;
    oldRow->addWidget(edtOldPnl);
    oldRow->addWidget(edtOldPname);
    auto *oldForm = new QFormLayout(oldGroup);
    oldForm->addRow(QStringLiteral("私教姓名"), oldRow);

    auto *newGroup = new QGroupBox(QStringLiteral("更换为..."), pnlMain);
    edtPnl = coaching::lineBox(newGroup, "edtPnl", false);
    btnPnl = new QToolButton(newGroup);
    btnPnl->setObjectName(QStringLiteral("btnPnl"));
    btnPnl->setText(QStringLiteral("..."));
    edtPname = coaching::lineBox(newGroup, "edtPname", true);
    auto *newRow = new QHBoxLayout;
    newRow->addWidget(edtPnl);
    newRow->addWidget(btnPnl);
    newRow->addWidget(edtPname);
    auto *newForm = new QFormLayout(newGroup);
    newForm->addRow(QStringLiteral("私教姓名"), newRow);

    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(oldGroup);
    layout->addWidget(newGroup);
    connect(btnPnl, &QToolButton::clicked, this, &TSY_GHSJDlg::btnPnlClick);
    connect(btnOK, &QPushButton::clicked, this, &TSY_GHSJDlg::btnOKClick);
}

void TSY_GHSJDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    edtOldPnl->setText(OldPnl);
    edtOldPname->setText(OldPname);
    edtPnl->setFocus();
}

// The picker is given OldPnl along with the dialog. When it returns no coach, both boxes keep what
// they held.
void TSY_GHSJDlg::btnPnlClick()
{
    RunReported([&] {
        if (const auto coach = coaching::pickCoach(*this, OldPnl)) {
            edtPnl->setText(coach->pnl);
            edtPname->setText(coach->name);
        }
    });
}

void TSY_GHSJDlg::btnOKClick()
{
    const db::Database &db = common::PubDM->AdoConn;
    const QString next = edtPnl->text().trimmed();
    std::optional<coaching::Refusal> refusal;
    // Two outcomes stop here in different ways. A false result from RunReported means the check
    // itself did not complete, while a filled refusal means it ran and turned the code down, which
    // is shown against edtPnl.
    if (!RunReported([&] { refusal = coaching::changeRefusal(db, OldPnl, next); }))
        return;
    if (refusal) {
        coaching::refuse(*refusal, edtPnl);
        return;
    }
    if (!AskConfirm(QStringLiteral("确定要将私教[") + OldPnl.trimmed() + QStringLiteral("]更换为[") + next
                    + QStringLiteral("]吗?")))
        return;
    // changeCoach can still throw Refused after the check above has passed. The user sees the same
    // message for both exceptions, but only a database error is logged with its technical text.
    // Either way the dialog stays open with its input.
    try {
        coaching::changeCoach(db, VouCode, OldPnl, OldPname, next, edtPname->text(), common::PubDM->LoginUserId());
    } catch (const coaching::Refused &) {
        ShowInfoBox(QStringLiteral("更换私教失败!"));
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcCoachChange).noquote() << "coach change failed:" << e.technical();
        ShowInfoBox(QStringLiteral("更换私教失败!"));
        return;
    }
    accept();
}

} // namespace workstation

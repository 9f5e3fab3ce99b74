/*
 * Asks for a staff name and password before the program may be left, and makes the user wait after
 * too many failures. verifyStaffToLeave opens the dialog only while leavingWaitHint is empty; the
 * button or Enter then runs btnOKClick, which accepts on a successful CheckLogin and otherwise
 * goes through countFailure. The attempts left, the end of the wait and the failure count are kept
 * outside the dialog object, so they carry over from one dialog to the next.
 */
#include "UntEnter.h"

#include "common/IniFile.h"
#include "common/PlainTextInput.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "common/Seams.h"
#include "common/UserPasswords.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace terminal {

namespace {

constexpr int startingAttempts = 3;
constexpr qint64 firstWaitSeconds = 30;
constexpr qint64 longestWaitSeconds = 600;
// Failures since the attempts ran out, which set the length of the next wait.
int failuresAfterRunOut = 0;

} // namespace

int TEnter_frm::AttemptsLeft = startingAttempts;
QDateTime TEnter_frm::NotBefore;

void TEnter_frm::resetRun()
{
    AttemptsLeft = startingAttempts;
    NotBefore = QDateTime();
    // The three values must be reset together: a leftover count would make the first wait of the
    // new run longer than 30 seconds.
    failuresAfterRunOut = 0;
}

TEnter_frm::TEnter_frm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Enter_frm"));
    setWindowTitle(QStringLiteral("退出系统"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    cteEmpCode = new QLineEdit(this);
    cteEmpCode->setObjectName(QStringLiteral("cteEmpCode"));
    cteEmpCode->setPlaceholderText(QStringLiteral("请输入用户名"));
    ctePasswd = new QLineEdit(this);
    ctePasswd->setObjectName(QStringLiteral("ctePasswd"));
    ctePasswd->setPlaceholderText(QStringLiteral("请输入密码"));
    ctePasswd->setEchoMode(QLineEdit::Password);
    for (QLineEdit *e : {cteEmpCode, ctePasswd}) {
        common::keepControlCharactersOut(e);
        e->installEventFilter(this);
    }
    btnOk = new QPushButton(QStringLiteral("验证"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOk, btnCancel})
        b->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TEnter_frm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TEnter_frm::btnCancelClick);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("用户名"), this), 0, 0);
    grid->addWidget(cteEmpCode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码"), this), 1, 0);
    grid->addWidget(ctePasswd, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    setMinimumWidth(320);
}

void TEnter_frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TEnter_frm::FormShow()
{
    LoadLastUser();
    cteEmpCode->setFocus();
}

// The name last used at a workstation, from UserSet.ini beside the program; a missing file
// gets the key with an empty value.
void TEnter_frm::LoadLastUser()
{
    if (QFileInfo::exists(common::userSetPath()))
        cteEmpCode->setText(common::readUserSetValue(QStringLiteral("Emp"), QStringLiteral("LastEmpCode")));
    else
        common::writeUserSet(QStringLiteral("Emp"), QStringLiteral("LastEmpCode"), QString());
}

bool TEnter_frm::CheckLogin()
{
    // An empty result means the name and password did not match. A DbError is not caught here but
    // passes to btnOKClick, which must tell it apart from a wrong password.
    const auto user = common::findStaffToVerify(common::PubDM->AdoConn, cteEmpCode->text(), ctePasswd->text());
    if (!user)
        return false;
    common::PubDM->OpenLogin(*user);
    return true;
}

void TEnter_frm::btnOKClick()
{
    bool verified = false;
    try {
        verified = CheckLogin();
    } catch (const db::DbError &) {
        // Not the staff member's mistake: no attempt is counted.
        ShowHintBox(QStringLiteral("数据库访问失败,请稍后再试!"), common::BoxIcon::Warning);
        return;
    }
    if (verified) {
        accept();
        return;
    }
    countFailure();
    // The third failure brings the count from 1 to 0 and closes the dialog without a message box.
    // The count is never raised again in a run, so each later dialog closes at its first failure.
    if (AttemptsLeft <= 0) {
        reject();
        return;
    }
    ShowHintBox(QStringLiteral("用户名/密码错误或用户已停用,请重输!"));
    ctePasswd->setFocus();
}

void TEnter_frm::countFailure()
{
    --AttemptsLeft;
    if (AttemptsLeft > 0)
        return;
    // The waits run 30, 60, 120, 240 and 480 seconds; the next would be 960 and is cut to 600.
    // Limiting the shift to 10 keeps the number from overflowing however many failures follow.
    const qint64 wait = std::min(longestWaitSeconds, firstWaitSeconds << std::min(failuresAfterRunOut, 10));
    // Raised only after the wait was worked out, so that the first wait uses a shift of 0.
    ++failuresAfterRunOut;
    NotBefore = common::clock::now().addSecs(wait);
}

void TEnter_frm::btnCancelClick()
{
    reject();
}

// Esc does nothing here: only "取消" or a verification ends the dialog.
void TEnter_frm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

bool TEnter_frm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees Enter before the input box does. Returning true ends the key there, so that
    // one press cannot start two checks.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == ctePasswd)
                btnOKClick();
            else if (ctePasswd->text().isEmpty())
                ctePasswd->setFocus(); // nothing to check yet: no attempt is counted
            else
                btnOKClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString leavingWaitHint()
{
    // An invalid time means that the attempts have not run out yet.
    if (!TEnter_frm::NotBefore.isValid() || common::clock::now() >= TEnter_frm::NotBefore)
        return {};
    return QStringLiteral("验证失败次数过多,请于") + TEnter_frm::NotBefore.toString(QStringLiteral("HH:mm:ss"))
        + QStringLiteral("后再试");
}

bool verifyStaffToLeave(QWidget *owner)
{
    // Asked before the dialog is made, so during the wait no password can be entered at all.
    if (!leavingWaitHint().isEmpty())
        return false;
    TEnter_frm dialog(owner);
    return common::execModal(dialog) == QDialog::Accepted;
}

} // namespace terminal

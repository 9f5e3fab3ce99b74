/*
 * Signs a user in at program start and later locks the workstation or changes that user's
 * password. In the login dialog, btnOKClick and the Enter key in eventFilter both lead through
 * CheckLogin to completeLogin, which stores the shift, writes the log and accepts. The count of
 * failed presses belongs to the process, not to a dialog, so a new login dialog continues it. The
 * lock dialog serves two modes: its owner sets Mode and UserID before showing it, FormShow
 * arranges the widgets accordingly, and btnMainClick either unlocks or stores a new password.
 */
#include "Enter.h"

#include "Application.h"

#include "common/IniFile.h"
#include "common/PasswordScheme.h"
#include "common/PlainTextInput.h"
#include "common/Pub_Function.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "common/UserPasswords.h"
#include "database/admin/Users.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLogin, "zur.login")

namespace workstation {

namespace {

// Hands out a reference, so btnOKClick counts down and the test hook refills the same variable,
// which outlives every dialog.
int &attempts()
{
    static int left = 3;
    return left;
}

// Section Emp of UserSet.ini, in one write. A file that cannot be written (a full disk, a
// read-only folder) keeps its old values; the user is told, and the login goes on.
void saveEmp(const common::IniFile::Values &values)
{
    if (!common::writeUserSet(QStringLiteral("Emp"), values))
        ShowErrorBox(QStringLiteral("登录信息未能保存到设置文件UserSet.ini(磁盘已满或没有写权限),请通知管理员!"));
}

// Builds the boxes with masked input for both dialogs. The name becomes the object name, and hint
// must be UTF-8 because it holds Chinese text.
QLineEdit *passwordBox(QWidget *parent, const char *name, const char *hint)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setPlaceholderText(QString::fromUtf8(hint));
    e->setEchoMode(QLineEdit::Password);
    common::keepControlCharactersOut(e);
    return e;
}

} // namespace

// Compares the times as text, which orders them correctly only while both sides are zero-padded
// "HH:mm": "9:00" would sort after "10:00".
QString shiftAt(const QString &t, const QList<ShiftTimes> &shifts)
{
    QString found;
    for (const ShiftTimes &s : shifts) {
        // With a shift from 22:00 to 06:00, start is the greater text, so 23:30 matches by t >=
        // start and 05:59 by t < end, while 06:00 already belongs to the next shift.
        const bool match = s.start < s.end ? (s.start <= t && t < s.end)
                         : s.start > s.end ? (t >= s.start || t < s.end)
                                           : false;
        // No break here: with 08:00-16:00 followed by 12:00-20:00, 13:00 matches both and the
        // second code is kept.
        if (match)
            found = s.code;
    }
    return found;
}

// ---------------------------------------------------------------- login

TEnter_frm::TEnter_frm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Enter_frm"));
    setWindowTitle(QStringLiteral("登录"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    cteEmpCode = new QLineEdit(this);
    cteEmpCode->setObjectName(QStringLiteral("cteEmpCode"));
    cteEmpCode->setPlaceholderText(QStringLiteral("请输入用户名"));
    common::keepControlCharactersOut(cteEmpCode);
    ctePasswd = passwordBox(this, "ctePasswd", "请输入密码");
    btnOk = new QPushButton(QStringLiteral("登录"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // QDialog clicks an auto-default button on Enter; switched off, Enter in the two boxes does
    // only what eventFilter decides.
    btnOk->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TEnter_frm::btnOKClick);
    // Both boxes report their key presses to this dialog first, which is how eventFilter sees
    // Enter before the line edit or the dialog does.
    cteEmpCode->installEventFilter(this);
    ctePasswd->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("健身会所"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addWidget(cteEmpCode);
    layout->addWidget(ctePasswd);
    layout->addWidget(btnOk);
    setMinimumWidth(320);
    SetBackgroundPicture(*this);
}

int TEnter_frm::attemptsLeft()
{
    return attempts();
}

void TEnter_frm::resetAttemptsForTest()
{
    attempts() = 3;
}

void TEnter_frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Only a show made by the program loads the last user, so a name being typed is not
    // overwritten.
    if (!event->spontaneous())
        FormShow();
}

void TEnter_frm::FormShow()
{
    LoadLastUser();
    cteEmpCode->setFocus();
}

// On a first run there is no settings file, so one is created with an empty LastEmpCode and the
// name box stays as it is.
void TEnter_frm::LoadLastUser()
{
    if (QFile::exists(common::userSetPath()))
        cteEmpCode->setText(common::readUserSetValue(QStringLiteral("Emp"), QStringLiteral("LastEmpCode")));
    else
        saveEmp({{QStringLiteral("LastEmpCode"), QString()}});
}

bool TEnter_frm::CheckLogin()
{
    // Exceptions are left to the callers: btnOKClick and eventFilter both wrap this method in
    // RunReported, so a failed query is told apart from a wrong password.
    const auto user = findLoginUser(common::PubDM->AdoConn, cteEmpCode->text(), ctePasswd->text());
    // Runs for a refused login too, with an empty user, so the data module is not left with the
    // user of an earlier check.
    common::PubDM->OpenLogin(user.value_or(QString()));
    return user.has_value();
}

void TEnter_frm::SaveLoginAndShift()
{
    const db::Database &db = common::PubDM->AdoConn;
    QList<ShiftTimes> shifts;
    // The local time is the fallback: if syncWithServer throws, now keeps this value and the
    // settings are still written.
    QString now = common::clock::now().toString(QStringLiteral("HH:mm"));
    // A shift table that cannot be read leaves the shift empty; the login goes on.
    RunReported([&] {
        // The clock is synchronised before the shifts are read, so the shift is chosen by the
        // server's time even when the query after it fails.
        now = common::clock::syncWithServer(db).toString(QStringLiteral("HH:mm"));
        QSqlQuery q = db.run(QStringLiteral("SELECT BanCiCode, StartTime, EndTime FROM Sys_BanCi ORDER BY BanCiCode"));
        while (q.next())
            shifts.append({db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1)), db::value::trimmed(q.value(2))});
    });
    // Stands outside RunReported so that it runs after a database failure as well. Both values go
    // in one call, which keeps name and shift together in the file.
    saveEmp({{QStringLiteral("LastEmpCode"), cteEmpCode->text().trimmed()},
             {QStringLiteral("BanCiCode"), shiftAt(now, shifts)}});
}

// Shared end of both ways in, by button and by Enter in the name box. Saving and logging are
// wrapped separately, so a failure in the first does not skip the second, and accept() comes last
// because it closes the dialog.
void TEnter_frm::completeLogin()
{
    LoginOK = true;
    // The login is accepted whatever fails now: the failure is reported and the program goes on.
    RunReported([this] { SaveLoginAndShift(); });
    RunReported([] { WriteSysLog(QStringLiteral("用户登录"), QStringLiteral("1"), QStringLiteral("")); });
    accept();
}

void TEnter_frm::btnOKClick()
{
    bool accepted = false;
    // A database that cannot answer uses up no attempt.
    if (!RunReported([&] { accepted = CheckLogin(); }))
        return;
    if (accepted) {
        completeLogin();
        return;
    }
    // Counts down before testing: from 3, the first two failures leave 2 and 1 and show the hint,
    // the third reaches 0 and rejects.
    if (--attempts() <= 0) {
        reject(); // the third failure ends the program without a word
        return;
    }
    ShowHintBox(QStringLiteral("用户名/密码错误或用户已停用,请重输!"));
    ctePasswd->setFocus();
}

bool TEnter_frm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == cteEmpCode) {
                // Signs in silently when the password box already holds the right password
                // (or the user has none); otherwise on to the password, no attempt used.
                bool accepted = false;
                if (!RunReported([&] { accepted = CheckLogin(); }))
                    return true;
                if (accepted)
                    completeLogin();
                else
                    ctePasswd->setFocus();
                // Returning true consumes the key; passed on, the same Enter would also reach the
                // line edit and the dialog.
                return true;
            }
            if (watched == ctePasswd) {
                // Goes through the button rather than calling btnOKClick, so a disabled button
                // would block Enter as well.
                btnOk->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- lock screen

TLockScreen_frm::TLockScreen_frm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("LockScreen_frm"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    edtUser = passwordBox(this, "edtUser", "请输入用户名");
    // Shows whose session it is and cannot be edited; the text comes from UserID in FormShow and
    // is masked like the password.
    edtUser->setEnabled(false);
    edtPassword = passwordBox(this, "edtPassword", "请输入密码");
    pnlConfirm = new QWidget(this);
    pnlConfirm->setObjectName(QStringLiteral("pnlConfirm"));
    edtConfirm = passwordBox(pnlConfirm, "edtConfirm", "请再次输入密码");
    auto *confirmRow = new QHBoxLayout(pnlConfirm);
    confirmRow->setContentsMargins(0, 0, 0, 0);
    confirmRow->addWidget(new QLabel(QStringLiteral("请再次输入密码："), pnlConfirm));
    confirmRow->addWidget(edtConfirm);
    btnMain = new QPushButton(QStringLiteral("登录"), this);
    btnMain->setObjectName(QStringLiteral("btnMain"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {btnMain, btnClose})
        b->setAutoDefault(false);
    connect(btnMain, &QPushButton::clicked, this, &TLockScreen_frm::btnMainClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // isLock() is asked at the key press, not when connecting, because Mode is still at its
    // default while the constructor runs.
    connect(edtPassword, &QLineEdit::returnPressed, this, [this] {
        if (isLock())
            btnMain->click();
        else
            edtConfirm->setFocus();
    });
    // Enter in the repeat box only moves to the button, so a password change needs one more
    // deliberate press. setFocus is overloaded, and qOverload<> picks the version without
    // arguments.
    connect(edtConfirm, &QLineEdit::returnPressed, btnMain, qOverload<>(&QWidget::setFocus));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edtUser);
    layout->addWidget(edtPassword);
    layout->addWidget(pnlConfirm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnMain);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    setMinimumWidth(320);
    SetBackgroundPicture(*this);
}

void TLockScreen_frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Needs Mode and UserID set beforehand. A Mode other than "ChangePassword" counts as locked, so a
// mistyped mode locks rather than opening the password change.
void TLockScreen_frm::FormShow()
{
    edtUser->setText(UserID);
    // Locked, the form covers the whole screen: nothing of the workstation stays readable.
    if (isLock()) {
        layout()->setContentsMargins(QMargins());
        layout()->setAlignment(Qt::AlignCenter);
        // On a form as large as the screen the boxes would stretch from edge to edge; 320 matches
        // the minimum width of the dialog.
        for (QWidget *w : {static_cast<QWidget *>(edtUser), static_cast<QWidget *>(edtPassword),
                           static_cast<QWidget *>(btnMain)})
            w->setMaximumWidth(320);
        coverScreens();
    }
    btnMain->setText(isLock() ? QStringLiteral("登录") : QStringLiteral("修改密码"));
    pnlConfirm->setVisible(!isLock());
    btnClose->setVisible(!isLock());
    edtPassword->setFocus();
}

// The form takes the main window's screen and a plain cover every other screen, each of
// the screen's size and shown on top: a window manager may ignore the full-screen request, or
// there is none (a kiosk session), and the desk is covered all the same.
void TLockScreen_frm::coverScreens()
{
    // Follows the main window, so the password box appears where the user was working; without a
    // parent the dialog's own screen is used.
    QScreen *home = parentWidget() ? parentWidget()->screen() : screen();
    setGeometry(home->geometry());
    setWindowState(windowState() | Qt::WindowFullScreen);
    for (QScreen *other : QGuiApplication::screens()) {
        if (other == home)
            continue;
        // A child of this form for ownership, but Qt::Window makes it a window of its own that can
        // lie on another screen. It refuses the focus, so typing stays with the password box.
        auto *cover = new QWidget(this, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                            | Qt::WindowDoesNotAcceptFocus);
        cover->setObjectName(QStringLiteral("pnlCover"));
        cover->setAttribute(Qt::WA_ShowWithoutActivating);
        // Closing a cover deletes it, which is why m_covers holds QPointers: they turn null by
        // themselves instead of dangling.
        cover->setAttribute(Qt::WA_DeleteOnClose);
        SetBackgroundPicture(*cover);
        cover->setGeometry(other->geometry());
        cover->show();
        m_covers.append(cover);
    }
    // Comes after the loop because each cover was shown on top; the form must end up above them
    // and hold the keyboard.
    raise();
    activateWindow();
}

void TLockScreen_frm::hideEvent(QHideEvent *event)
{
    // Covers are windows of their own and are closed here explicitly; an entry may already be null
    // if its cover was closed before.
    for (QWidget *cover : std::as_const(m_covers))
        if (cover)
            cover->close();
    m_covers.clear();
    QDialog::hideEvent(event);
}

void TLockScreen_frm::keyPressEvent(QKeyEvent *event)
{
    // The lock screen offers no way out but the password; Esc closes only the change dialog.
    if (event->key() == Qt::Key_Escape && isLock())
        return;
    QDialog::keyPressEvent(event);
}

// Refuses close requests, such as Alt+F4, until btnMainClick has set m_unlocked; the password
// change dialog closes freely.
void TLockScreen_frm::closeEvent(QCloseEvent *event)
{
    if (isLock() && !m_unlocked)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TLockScreen_frm::btnMainClick()
{
    const db::Database &db = common::PubDM->AdoConn;
    if (isLock()) {
        bool match = false;
        try {
            // Read anew at each press, so a password changed elsewhere during the lock is the one
            // that counts.
            const QString stored = db::value::text(db.scalar(QStringLiteral("SELECT SU_PS FROM Sys_user WHERE SU_ID = ?"), {UserID}));
            match = common::checkUserPassword(db, UserID, stored, edtPassword->text());
        } catch (const db::DbError &e) {
            // The screen stays locked; the password can be typed again once the database answers.
            qCWarning(lcLogin).noquote() << "lock screen: password not read:" << e.technical();
            ShowHintBox(QStringLiteral("读取密码失败,请稍后再试!"));
            edtPassword->setFocus();
            return;
        }
        if (match) {
            // Must precede accept(), since closeEvent lets a locked form close only once this is
            // set.
            m_unlocked = true;
            accept();
            return;
        }
        ShowHintBox(QStringLiteral("密码错误!"));
        edtPassword->setFocus();
        return;
    }

    // Outer blanks are dropped here and in the repeat box, so " ab" and "ab " agree and "ab" is
    // what gets hashed; blanks alone count as an empty password and need the confirmation below.
    const QString password = edtPassword->text().trimmed();
    if (password.isEmpty() && !AskHintOkCancel(QStringLiteral("请确认设置为空密码吗？")))
        return;
    if (password != edtConfirm->text().trimmed()) {
        ShowHintBox(QStringLiteral("两次输入的密码不一致,请您重新输入!"));
        edtConfirm->setFocus();
        return;
    }
    try {
        // Only a non-empty password goes through hash(); the plain text itself is not handed to
        // setUserPassword.
        const QString value = password.isEmpty() ? QStringLiteral("") : common::password::hash(password);
        db::admin::setUserPassword(db, UserID, value);
        WriteSysLog(QStringLiteral("修改密码"), QStringLiteral("6"), QStringLiteral(""));
    } catch (const db::DbError &) {
        ShowHintBox(QStringLiteral("修改密码失败!"));
        edtConfirm->setFocus();
        return;
    }
    ShowHintBox(QStringLiteral("修改密码成功,下次登录将使用新的密码,请妥善保存!"));
    accept();
}

} // namespace workstation

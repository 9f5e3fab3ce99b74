#pragma once

#include "common/UserPasswords.h"
#include "database/Database.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <optional>

class QLineEdit;
class QPushButton;

namespace workstation {

// A shift row: code and its "HH:mm" start and end.
struct ShiftTimes {
    QString code, start, end;
};
// The shift of a time "HH:mm": a day shift matches start <= t < end, a shift across
// midnight t >= start or t < end, equal times never; the last match in the given order
// (the table's code order) wins. "" when none matches.
QString shiftAt(const QString &time, const QList<ShiftTimes> &shifts);

// The user a typed name and password sign in (common/UserPasswords.h).
using common::findLoginUser;

// The login: name or staff card number and password. Accepted: the data module holds the
// user, the shift is remembered in UserSet.ini and the login logged. Three failed presses of
// "登录" in one run end the program (the dialog closes rejected).
class TEnter_frm : public QDialog {
    Q_OBJECT
public:
    explicit TEnter_frm(QWidget *owner = nullptr);

    QLineEdit *cteEmpCode;
    QLineEdit *ctePasswd;
    QPushButton *btnOk;
    bool LoginOK = false;

    void LoadLastUser();
    bool CheckLogin();
    void SaveLoginAndShift();

    // Attempts left in this run (3 at program start, never reset).
    static int attemptsLeft();
    static void resetAttemptsForTest();

public Q_SLOTS:
    void FormShow();
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void completeLogin();
};

// The lock screen ("LockScreen": only the user's password opens it again) and the signed-in
// user's password change ("ChangePassword").
class TLockScreen_frm : public QDialog {
    Q_OBJECT
public:
    explicit TLockScreen_frm(QWidget *owner = nullptr);

    QString Mode = QStringLiteral("LockScreen");
    QString UserID;

    QLineEdit *edtUser;
    QLineEdit *edtPassword;
    QLineEdit *edtConfirm;
    QWidget *pnlConfirm;
    QPushButton *btnMain;
    QPushButton *btnClose;

public Q_SLOTS:
    void FormShow();
    void btnMainClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool isLock() const { return Mode != u"ChangePassword"; }
    void coverScreens();
    bool m_unlocked = false;
    QList<QPointer<QWidget>> m_covers; // the other screens' covers while locked
};

} // namespace workstation

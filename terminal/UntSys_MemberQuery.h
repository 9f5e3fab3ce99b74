#pragma once

#include "TerminalBase.h"

#include <QHash>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace common {
class DataSet;
class FieldBinder;
}

namespace terminal {

class OnScreenKeyboard;

// "会员信息": a member identifies himself with card number and card password, sees his card,
// changes his card password and opens the details of his card. Every refusal is told in the
// hint line; a member never sees a message box. The page forgets the member after more than
// five seconds without input, except while the details are open.
class TSys_MemberQueryfrm : public TBase_frm {
    Q_OBJECT
public:
    explicit TSys_MemberQueryfrm(QWidget *owner = nullptr);

    QLineEdit *edtCardCode;
    QLineEdit *EdtPassword;
    QLineEdit *EdtRNewPassword;  // the new password
    QLineEdit *EdtNewPassword;   // its repetition
    QLabel *lblRNewPassword;
    QLabel *lblNewPassword;
    QLabel *lblHint;
    QGroupBox *grp3;
    QGroupBox *GJiCi;
    QPushButton *btnHYCX;
    QPushButton *btnXGMM;
    QPushButton *btnHYMX;
    QPushButton *btnExit;
    QTimer *Timer;
    OnScreenKeyboard *keyboard;
    common::DataSet *qryMember;

    // "y" while the idle reset may run.
    QString IdleResetArmed = QStringLiteral("n");
    // The input-free time the last tick found.
    qint64 IdleMilliseconds = 0;

    // Wrong card passwords in a row per card, in memory for the run: after five, the card is
    // refused for a minute, doubling with each further wrong password up to fifteen minutes.
    static void resetCardLocks();

public Q_SLOTS:
    void FormShow() override;
    void QueryMember();
    void ResetQuery();
    void btnXGMMClick();
    void btnHYMXClick();
    void btnExitClick();
    void TimerTimer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void setHint(const QString &text);
    bool guardShownCard();
    QString shownCode() const;
    bool cardLocked(const QString &cardCode) const;
    bool passwordRight(const QString &typed);

    common::FieldBinder *m_binder;
    QLabel *m_lblCardTime;
    QLineEdit *m_edtCardTime;
    QCheckBox *m_chkOverdraft;
};

} // namespace terminal

#pragma once

#include <QDateTime>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace terminal {

// The staff check that guards leaving the terminal: a staff user's name or user card number
// and password. It verifies and nothing more: no shift, no log row, nothing written.
class TEnter_frm : public QDialog {
    Q_OBJECT
public:
    explicit TEnter_frm(QWidget *owner = nullptr);

    QLineEdit *cteEmpCode;
    QLineEdit *ctePasswd;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Failed verifications still allowed in this run of the program (3 at the start, never
    // restored). Once they are used up, every later failure closes its dialog at once.
    static int AttemptsLeft;
    // After the attempts are used up, a new dialog may open only once this time has passed:
    // 30 s after the failure that used them up, doubling with each further failure up to
    // ten minutes. Invalid while the attempts last.
    static QDateTime NotBefore;
    // Back to the start of a run (tests).
    static void resetRun();

    // Whether the typed name and password belong to an enabled user of an enabled role; on
    // success the data module's qryLogin holds him.
    bool CheckLogin();

public Q_SLOTS:
    void FormShow();
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadLastUser();
    void countFailure();
};

// Asks for the staff check when the program is to end: true only when a staff user verified
// himself. While the wait after used-up attempts lasts, nothing opens and the answer is false.
bool verifyStaffToLeave(QWidget *owner);
// While that wait lasts, the hint that tells until when; empty otherwise.
QString leavingWaitHint();

} // namespace terminal

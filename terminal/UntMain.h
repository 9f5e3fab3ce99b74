#pragma once

#include <QMainWindow>

class QLabel;
class QTimer;
class QToolButton;

namespace terminal {

// The terminal's main window: full screen, a row of large numbered buttons each opening one
// page modally, the background picture and a status bar with the clock. Leaving it needs a
// staff member's verification.
class TMain_frm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMain_frm(QWidget *owner = nullptr);

    QToolButton *btnSP;
    QToolButton *btnCD;
    QToolButton *btnChuWuGui;
    QToolButton *btnHY;
    QToolButton *btnJL;
    QToolButton *btnCardType;
    QToolButton *btnExit;
    QToolButton *btnCaoKe; // hidden; does nothing
    QLabel *imgMain;
    QList<QLabel *> MainStatusBar; // hint, date, time, weekday, keyboard, fixed text
    QTimer *tmr1;

    void InitTerminalWindow();
    // The page behind a number key ("0".."5"), shown modally; false when the key has none.
    bool openPageFor(int digit);

public Q_SLOTS:
    void ExitWithStaffLogin();
    void tmr1Timer();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void leave();
    // The keyboard-state panel, read again (each tick, and as soon as a lock key is released).
    void refreshKeyboardPanel();
    // While a leaving must wait after the staff check's attempts ran out, the exit button and
    // the hint panel say until when; afterwards the button's own hint is back.
    void showExitWait();
    bool m_exitWaitShown = false;
    // Set once a verified exit ends the program: the closing that follows asks nothing.
    bool m_leaving = false;
};

} // namespace terminal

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

private:
    void leave();
    // Set once a verified exit ends the program: the closing that follows asks nothing.
    bool m_leaving = false;
};

} // namespace terminal

/*
 * Runs the terminal's frameless main window: a row of buttons above a background picture, with a
 * status bar of six panels. The buttons and the digit keys 0 to 5 meet in openPageFor(), while 9,
 * the exit button and a request to close the window have to pass verifyStaffToLeave() first. One
 * timer keeps the date, time, weekday, lock keys and exit wait hint current, and an
 * application-wide event filter refreshes the lock keys between ticks. The panels are addressed by
 * position, so their order is shared by the constructor and the methods that write to them.
 */
#include "UntMain.h"

#include "PagedBrowsers.h"
#include "StatusBoards.h"
#include "UntEnter.h"
#include "UntSys_MemberQuery.h"

#include "common/DataSet.h"
#include "common/KeyboardState.h"
#include "common/Pub_Function.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace terminal {

TMain_frm::TMain_frm(QWidget *owner) : QMainWindow(owner)
{
    setObjectName(QStringLiteral("Main_frm"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setMinimumSize(1024, 768);

    auto *central = new QWidget(this);
    auto *row = new QWidget(central);
    row->setObjectName(QStringLiteral("RzPanel1"));
    auto *rowLayout = new QHBoxLayout(row);
    auto button = [&](const char *name, const char *caption, QStyle::StandardPixmap glyph) {
        auto *b = new QToolButton(row);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setIcon(style()->standardIcon(glyph));
        b->setIconSize(QSize(40, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(122, 85);
        // Keeps the keyboard focus off the buttons, so Space cannot press the one clicked last.
        b->setFocusPolicy(Qt::NoFocus);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        // Hovering sends this text as a StatusTip event, which event() puts in the first panel.
        b->setStatusTip(QString::fromUtf8(caption));
        rowLayout->addWidget(b);
        return b;
    };
    btnSP = button("btnSP", "0.商品项目", QStyle::SP_FileDialogDetailedView);
    btnCD = button("btnCD", "1.场地状态", QStyle::SP_DesktopIcon);
    btnChuWuGui = button("btnChuWuGui", "2.储柜状态", QStyle::SP_DriveHDIcon);
    btnHY = button("btnHY", "3.会员信息", QStyle::SP_FileDialogInfoView);
    btnJL = button("btnJL", "4.教练介绍", QStyle::SP_DirHomeIcon);
    btnCardType = button("btnCardType", "5.卡种介绍", QStyle::SP_FileDialogContentsView);
    btnExit = button("btnExit", "9.退出系统", QStyle::SP_DialogCloseButton);
    // Stays hidden and unconnected, in step with openPageFor(), which has no case 6.
    btnCaoKe = button("btnCaoKe", "6.操课信息", QStyle::SP_FileIcon);
    btnCaoKe->hide();
    rowLayout->addStretch();
    connect(btnSP, &QToolButton::clicked, this, [this] { openPageFor(0); });
    connect(btnCD, &QToolButton::clicked, this, [this] { openPageFor(1); });
    connect(btnChuWuGui, &QToolButton::clicked, this, [this] { openPageFor(2); });
    connect(btnHY, &QToolButton::clicked, this, [this] { openPageFor(3); });
    connect(btnJL, &QToolButton::clicked, this, [this] { openPageFor(4); });
    connect(btnCardType, &QToolButton::clicked, this, [this] { openPageFor(5); });
    connect(btnExit, &QToolButton::clicked, this, &TMain_frm::ExitWithStaffLogin);

    imgMain = new QLabel(central);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->setAlignment(Qt::AlignCenter);
    // With the size hint ignored, a large picture cannot force the window to grow.
    imgMain->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row);
    layout->addWidget(imgMain, 1);
    setCentralWidget(central);

    // By index: 0 status or hint, 1 date, 2 time, 3 weekday, 4 lock keys, 5 the fixed title.
    const char *panels[] = {"系统就绪", "", "", "", "", "健身会所 - 客人自助系统"};
    for (const char *text : panels) {
        auto *panel = new QLabel(QString::fromUtf8(text), this);
        panel->setObjectName(QStringLiteral("MainStatusBar%1").arg(MainStatusBar.size()));
        MainStatusBar.append(panel);
        // The panel is already appended here, so the size is 6 for the last one, which alone takes
        // the spare width.
        statusBar()->addWidget(panel, MainStatusBar.size() == 6 ? 1 : 0);
    }
    MainStatusBar.first()->setMinimumWidth(200);
    statusBar()->setSizeGripEnabled(false);

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(1000);
    connect(tmr1, &QTimer::timeout, this, &TMain_frm::tmr1Timer);
    tmr1->start();

    InitTerminalWindow();
    // Fills the panels at once instead of after the first second; it needs both the panels and
    // tmr1 to exist.
    tmr1Timer();
    // The lock keys reach whichever page has the focus.
    qApp->installEventFilter(this);
}

void TMain_frm::InitTerminalWindow()
{
    // The row is read only when the query is open and has one; otherwise the title stays empty.
    setWindowTitle(common::PubDM && common::PubDM->qryParameter->isActive() && !common::PubDM->qryParameter->isEmpty()
                       ? common::PubDM->qryParameter->current().text(QStringLiteral("cm_name"))
                       : QString());
    const QString background = QDir(pictureFolder()).filePath(QStringLiteral("系统底图.jpg"));
    QPixmap picture;
    if (QFileInfo::exists(background) && picture.load(background)) {
        // Stretched over the whole area below the buttons.
        imgMain->setScaledContents(true);
        imgMain->setPixmap(picture);
    }
}

bool TMain_frm::openPageFor(int digit)
{
    // The page types differ, so the setup callback that does nothing is generic.
    const auto none = [](auto &) {};
    switch (digit) {
    case 0: showPage<TSys_SpDetailfrm>(this, none); return true;
    case 1: showPage<TSys_CdDetailfrm>(this, none); return true;
    case 2: showPage<TSys_CWGDetailfrm>(this, none); return true;
    case 3: showPage<TSys_MemberQueryfrm>(this, none); return true;
    case 4: showPage<TSys_JLDetailfrm>(this, none); return true;
    case 5: showPage<TSys_CardTypefrm>(this, none); return true;
    default: return false; // "6" has no page
    }
}

void TMain_frm::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Testing the text rather than the key code accepts the top row and the numeric keypad alike.
    // Every digit is consumed, even one without a page: 7 makes openPageFor() return false and
    // nothing opens.
    if (text.size() == 1 && text.at(0).isDigit()) {
        const int digit = text.at(0).digitValue();
        if (digit == 9)
            ExitWithStaffLogin();
        else
            openPageFor(digit);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TMain_frm::leave()
{
    // Must be set before quit(): in Qt 6 that closes the windows first, and closeEvent() would ask
    // for the staff check again.
    m_leaving = true;
    QApplication::quit();
}

void TMain_frm::ExitWithStaffLogin()
{
    if (verifyStaffToLeave(this))
        leave();
    else
        showExitWait();
}

void TMain_frm::showExitWait()
{
    const QString hint = leavingWaitHint();
    // Without this return, each tick with no wait would overwrite the status tip of the button
    // under the mouse. When a wait ends, m_exitWaitShown is still true, so one more pass restores
    // the normal texts.
    if (hint.isEmpty() && !m_exitWaitShown)
        return;
    btnExit->setToolTip(hint);
    btnExit->setStatusTip(hint.isEmpty() ? btnExit->text() : hint);
    MainStatusBar.first()->setText(hint.isEmpty() ? QStringLiteral("系统就绪") : hint);
    m_exitWaitShown = !hint.isEmpty();
}

void TMain_frm::closeEvent(QCloseEvent *event)
{
    if (m_leaving) {
        event->accept();
        return;
    }
    if (verifyStaffToLeave(this)) {
        event->accept();
        leave();
        return;
    }
    showExitWait();
    // A refused check keeps the window open.
    event->ignore();
}

bool TMain_frm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
            refreshKeyboardPanel();
    }
    // The key is only observed and still reaches its receiver.
    return QMainWindow::eventFilter(watched, event);
}

void TMain_frm::refreshKeyboardPanel()
{
    // If the lock keys cannot be read, a default LockKeys is shown.
    MainStatusBar[4]->setText(common::keyboardPanelText(common::readLockKeys().value_or(common::LockKeys{}), false));
}

bool TMain_frm::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        MainStatusBar.first()->setText(tip.isEmpty() ? QStringLiteral("系统就绪") : tip);
        // Handled here because QMainWindow would call showMessage(), which temporarily covers the
        // panels.
        return true;
    }
    return QMainWindow::event(event);
}

// Changing the interval restarts a running timer, so a tick at 10:15:00 is followed by one at
// about 10:16:00. That suffices for a clock without seconds, and lock key changes arrive through
// eventFilter().
void TMain_frm::tmr1Timer()
{
    const QDateTime now = common::clock::now();
    MainStatusBar[1]->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    MainStatusBar[2]->setText(now.time().toString(QStringLiteral("HH:mm")));
    MainStatusBar[3]->setText(GetWeekdayName(now.date()));
    refreshKeyboardPanel();
    showExitWait(); // the wait's hint goes once the wait is over
    // Each second until the minute turns, then once a minute.
    if (now.time().second() == 0)
        tmr1->setInterval(60000);
}

} // namespace terminal

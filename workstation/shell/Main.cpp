/*
 * Runs the main window from its first show to the confirmed exit. Showing it loads the user,
 * shift, quick menu and rights, then may open a start screen. Ribbon buttons, actions and
 * quick-menu entries lead by form class name to OpenModuleForm, which replaces the current child
 * window, or to a modal dialog. The m_ready flag blocks opening before initialisation and while
 * another open is running. Rights decide which buttons are visible, and quick-menu entries are
 * checked again when clicked. A self-restarting timer and an application-wide key filter keep the
 * status bar current.
 */
#include "Main.h"

#include "Application.h"
#include "common/KeyboardState.h"

#include "BaseMdiMain.h"
#include "BasePage.h"
#include "CounterSale.h"
#include "Enter.h"
#include "FormRegistry.h"
#include "common/IniFile.h"
#include "common/Pub_Function.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Rights.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/Bills.h"
#include "database/procedures/Procedures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMain, "zur.main")

namespace workstation {

namespace {

// Resolves against the executable's directory, so the result does not depend on the directory the
// program was started from.
QString programFile(const QString &relative)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

// The client area behind the child windows, with the club's picture stretched over it.
class BackgroundMdiArea : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    void setPicture(const QPixmap &p)
    {
        m_picture = p;
        // The picture is painted on the viewport, so it is the viewport that has to be repainted.
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints its background first; drawn the other way round, it would cover
        // the picture.
        QMdiArea::paintEvent(event);
        if (m_picture.isNull())
            return;
        QPainter painter(viewport());
        painter.drawPixmap(viewport()->rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

// A ribbon group: its buttons in a row above its caption.
QWidget *ribbonGroup(QWidget *ribbon, const char *name, const char *caption, QHBoxLayout **buttons)
{
    auto *group = new QFrame(ribbon);
    group->setObjectName(QString::fromLatin1(name));
    group->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(group);
    v->setContentsMargins(4, 2, 4, 2);
    *buttons = new QHBoxLayout;
    // The button row must stay the first item of the group's layout, because BuildQuickMenu finds
    // it again with itemAt(0).
    v->addLayout(*buttons);
    auto *label = new QLabel(QString::fromUtf8(caption), group);
    label->setAlignment(Qt::AlignCenter);
    v->addWidget(label);
    // The ribbon must already have its layout when a group is added.
    ribbon->layout()->addWidget(group);
    return group;
}

QToolButton *largeButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumSize(72, 64);
    return b;
}

// Asks isHidden() rather than isVisible(): a button inside a hidden group or an unshown window is
// never visible, so a group once hidden could not come back.
bool anyVisible(const QWidget *group)
{
    const auto buttons = group->findChildren<QToolButton *>();
    return std::any_of(buttons.begin(), buttons.end(), [](QToolButton *b) { return !b->isHidden(); });
}

} // namespace

TMain_frm::TMain_frm(QWidget *owner) : QMainWindow(owner)
{
    setObjectName(QStringLiteral("Main_frm"));
    // No border icons: the program is left through "退出系统".
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(1024, 768);

    ribbon = new QWidget(this);
    ribbon->setObjectName(QStringLiteral("dxRibbon1"));
    ribbon->setAccessibleName(QStringLiteral("健身会所"));
    auto *ribbonLayout = new QHBoxLayout(ribbon);
    ribbonLayout->setContentsMargins(2, 2, 2, 2);

    QHBoxLayout *row = nullptr;
    grpKaiDan = ribbonGroup(ribbon, "grpKaiDan", "开单收银", &row);
    // Captures row by value, so the lambda has to be created after ribbonGroup has set it; the
    // variable is reused for the later groups.
    const auto screenAction = [this, row](QAction *&a, const char *name, const char *caption, const char *formClass) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, cls = QString::fromLatin1(formClass)] { OpenModuleForm(cls); });
        actlstMain << a;
        QToolButton *b = largeButton(grpKaiDan, QByteArray("dxbtn").append(name).constData());
        b->setDefaultAction(a);
        row->addWidget(b);
        // A tool button does not follow its default action's visibility by itself. This link lets
        // ApplyModuleRights switch the action alone.
        connect(a, &QAction::changed, b, [a, b] { b->setVisible(a->isVisible()); });
    };
    screenAction(actKRRC, "actKRRC", "刷卡入场", "TSY_KRRC");
    screenAction(actSPKD, "actSPKD", "手牌开单", "TSY_ShouPaiKaiDan");
    screenAction(actCDKD, "actCDKD", "场地开单", "TSY_ChangDiKaiDan");

    grpHouTai = ribbonGroup(ribbon, "grpHouTai", "系统后台", &row);
    // Module buttons have no action; they are recorded with their module id so that
    // ApplyModuleRights can show or hide them directly.
    const auto moduleButton = [this, row](QToolButton *&b, const char *name, const char *caption, const char *moduleId,
                                          const char *formClass) {
        b = largeButton(grpHouTai, name);
        b->setText(QString::fromUtf8(caption));
        connect(b, &QToolButton::clicked, this, [this, cls = QString::fromLatin1(formClass)] { OpenModuleForm(cls); });
        row->addWidget(b);
        m_moduleButtons.append({b, QString::fromLatin1(moduleId)});
    };
    moduleButton(dxBtnSYGL, "dxBtnSYGL", "收银中心", "100", "TSYMain_frm");
    moduleButton(dxbtnCKGL, "dxbtnCKGL", "操课管理", "700", "TCKMain_frm");
    moduleButton(dxbtnHYGL, "dxbtnHYGL", "会员管理", "200", "THYMain_frm");
    moduleButton(dxbtnSPGL, "dxbtnSPGL", "商品管理", "400", "TStoMain_frm");
    moduleButton(dxbtnRSGL, "dxbtnRSGL", "人事管理", "300", "THRMain_frm");
    moduleButton(dxbtnBBGL, "dxbtnBBGL", "报表管理", "500", "TRptMain_frm");
    moduleButton(dxbtnXTGL, "dxbtnXTGL", "系统管理", "600", "TSysMain_frm");

    grpQuickMenu = ribbonGroup(ribbon, "grpQuickMenu", "快捷菜单", &row);
    grpExit = ribbonGroup(ribbon, "grpExit", "退出系统", &row);
    actClose = new QAction(QStringLiteral("退出系统"), this);
    actClose->setObjectName(QStringLiteral("actClose"));
    connect(actClose, &QAction::triggered, this, &TMain_frm::actCloseExecute);
    QToolButton *exit = largeButton(grpExit, "dxbtnClose");
    exit->setDefaultAction(actClose);
    row->addWidget(exit);
    ribbonLayout->addStretch();

    barQuickAccess = new QToolBar(QStringLiteral("工具栏"), this);
    barQuickAccess->setObjectName(QStringLiteral("barQuickAccess"));
    barQuickAccess->setMovable(false);
    dxBarBtnOpenMenu = barQuickAccess->addAction(QStringLiteral("展开/折叠 菜单"), this, &TMain_frm::dxBarBtnOpenMenuClick);
    dxBarBtnOpenMenu->setObjectName(QStringLiteral("dxBarBtnOpenMenu"));
    dxBarBtnLockScreen = barQuickAccess->addAction(QStringLiteral("锁屏离开"), this, &TMain_frm::dxBarBtnLockScreenClick);
    dxBarBtnLockScreen->setObjectName(QStringLiteral("dxBarBtnLockScreen"));
    // Help has no button on the bar, only its key.
    dxBarBtnHelp = new QAction(QStringLiteral("系统帮助"), this);
    dxBarBtnHelp->setObjectName(QStringLiteral("dxBarBtnHelp"));
    dxBarBtnHelp->setShortcut(Qt::Key_F1);
    // A shortcut works only if its action belongs to a widget, and this one is on no bar or menu,
    // so the window itself takes it.
    addAction(dxBarBtnHelp);
    connect(dxBarBtnHelp, &QAction::triggered, this, &TMain_frm::dxBarBtnHelpClick);

    auto *top = new QWidget(this);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(barQuickAccess);
    topLayout->addWidget(ribbon);
    // Both bars share the menu-bar area, so folding the ribbon gives its height to the client area
    // while the quick-access bar stays.
    setMenuWidget(top);

    auto *client = new BackgroundMdiArea(this);
    client->setObjectName(QStringLiteral("imgMain"));
    mdiClient = client;
    setCentralWidget(mdiClient);

    // Panel 0 shows hints, 2 the shift, 3 the operator, 4 to 6 date, time and weekday, and 7 the
    // keyboard state. Other methods address them by these numbers.
    const char *const designTexts[9] = {"系统就绪", "", "班次", "操作员", "", "", "", "", ""};
    for (int i = 0; i < 9; ++i) {
        statusPanels[i] = new QLabel(QString::fromUtf8(designTexts[i]), this);
        statusPanels[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        statusPanels[i]->setMinimumWidth(i == 0 ? 240 : 60);
        statusBar()->addWidget(statusPanels[i], i == 0 ? 1 : 0);
    }
    updateKeyboardPanel();
    // Installed on the application because key events in child windows and dialogs do not pass
    // through this window.
    qApp->installEventFilter(this);

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    // Single shot: tmr1Timer starts it again with a newly computed interval.
    tmr1->setSingleShot(true);
    connect(tmr1, &QTimer::timeout, this, &TMain_frm::tmr1Timer);
}

TMain_frm::~TMain_frm()
{
    // Child windows go while this object's members still exist; the QObject parent cleanup would
    // delete them only after those were destroyed.
    CloseAllMdiChildren();
}

void TMain_frm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and must not initialise again. A show() by the program on a hidden window does.
    if (!event->spontaneous())
        FormShow();
}

void TMain_frm::FormShow()
{
    InitMainWindow();
}

// The order matters. UserId must be set before the menu and the rights are read, the menu must
// exist before ApplyModuleRights decides whether its group is shown, and the rights must be
// applied before the start screen's action is tested. The login and parameter data sets must
// already be loaded.
void TMain_frm::InitMainWindow()
{
    // OpenModuleForm does nothing until this is set, so it has to precede the start screen's
    // trigger below.
    m_ready = true;
    common::TPubDM &dm = *common::PubDM;
    setWindowTitle(dm.qryParameter->current().text(QStringLiteral("cm_name")));
    UserId = dm.qryLogin->current().text(QStringLiteral("SU_ID")).trimmed();
    UserName = dm.qryLogin->current().text(QStringLiteral("SU_NM"));
    statusPanels[3]->setText(UserName);

    const QString shift = ReadUserSetValue(QStringLiteral("Emp"), QStringLiteral("BanCiCode"));
    // Each step reports its own failure, so that one failing read leaves the rest working.
    RunReported([&] {
        const QVariant shiftName = dm.AdoConn.scalar(QStringLiteral("SELECT BanCiName FROM Sys_BanCi WHERE BanCiCode = ?"), {shift});
        // A shift code without a result shows the text for all shifts.
        statusPanels[2]->setText(shiftName.isValid() ? db::value::text(shiftName) : QStringLiteral("全班"));
    });

    const QString picture = programFile(QStringLiteral("TooL/系统底图.jpg"));
    if (QFile::exists(picture))
        static_cast<BackgroundMdiArea *>(mdiClient)->setPicture(QPixmap(picture));

    BuildQuickMenu();
    ApplyModuleRights();
    // Called directly to fill the clock panels at once; the call also starts the timer.
    tmr1Timer();

    const common::Record local = dm.qrySys_LocalConfig->current();
    if (local.text(QStringLiteral("isOpenEarlyWarning")) == u"y") {
        RunReported([this] {
            std::unique_ptr<QWidget> warnings(createRegisteredForm(QStringLiteral("TSys_EarlyWarningDlg")));
            if (auto *dialog = qobject_cast<QDialog *>(warnings.get())) {
                // The flags are passed along because setParent with a parent alone would turn the
                // dialog into an embedded child widget. The unique_ptr still deletes it before the
                // main window could.
                dialog->setParent(this, dialog->windowFlags());
                common::execModal(*dialog);
            }
        });
    }
    // The start screen, when the user may open it (the same check as its ribbon action).
    const QString start = local.text(QStringLiteral("MainForm"));
    // For example, "3" triggers actKRRC if the rights left it visible. A value outside the table
    // opens nothing.
    const QList<std::pair<QString, QAction *>> screens{
        {QStringLiteral("1"), actSPKD}, {QStringLiteral("2"), actCDKD}, {QStringLiteral("3"), actKRRC}};
    for (const auto &[code, action] : screens)
        if (start == code && action->isVisible())
            action->trigger();
}

void TMain_frm::BuildQuickMenu()
{
    // Deleted at once rather than later, so that quickMenuButtons does not return old buttons
    // together with the new ones.
    for (QToolButton *b : quickMenuButtons())
        delete b;
    // The entries hold pointers to the buttons just deleted, so they must go even if the following
    // read fails.
    m_quickKeys.clear();
    auto *row = static_cast<QHBoxLayout *>(static_cast<QVBoxLayout *>(grpQuickMenu->layout())->itemAt(0)->layout());
    db::proc::ResultSet menu;
    // Unreadable entries leave the quick menu empty (its group is then hidden).
    if (!RunReported([&] { menu = db::proc::call(common::PubDM->AdoConn, QStringLiteral("pro_GetUserMenuPopedom"), {UserId}); }))
        return;
    const int nameColumn = int(menu.columns.indexOf(QStringLiteral("MN_Name")));
    const int keyColumn = int(menu.columns.indexOf(QStringLiteral("ShortcutKey")));
    for (const QVariantList &entry : menu.rows) {
        auto *b = new QToolButton(grpQuickMenu);
        b->setObjectName(QStringLiteral("quickMenu"));
        b->setText(db::value::text(entry[nameColumn]));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        const QString key = db::value::trimmed(entry[keyColumn]);
        if (!key.isEmpty()) {
            const QKeySequence sequence = QKeySequence::fromString(key);
            m_quickKeys.append({b, sequence});
            b->setToolTip(key);
        }
        // The caption is the entry's only identity: openQuickMenuEntry looks up the form and the
        // right by it.
        connect(b, &QToolButton::clicked, this, [this, b] { QuickMenuClick(b->text()); });
        row->addWidget(b);
        b->show(); // added to a group that may already be on screen
    }
}

QList<QToolButton *> TMain_frm::quickMenuButtons() const
{
    return grpQuickMenu->findChildren<QToolButton *>(QStringLiteral("quickMenu"));
}

void TMain_frm::keyPressEvent(QKeyEvent *event)
{
    // A quick-menu key comes after the child window's own shortcuts: it reaches the main
    // window only when nothing in the child took the key.
    const QKeySequence pressed(event->keyCombination());
    // The first entry with the same key wins. Modifiers count: an entry for F5 does not react to
    // Ctrl+F5.
    for (const auto &[button, sequence] : m_quickKeys) {
        if (sequence == pressed) {
            button->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void TMain_frm::QuickMenuClick(const QString &caption)
{
    // Failures while opening an entry end here as a report to the user and do not escape into the
    // event loop.
    RunReported([&] { openQuickMenuEntry(caption); });
}

void TMain_frm::openQuickMenuEntry(const QString &caption)
{
    if (caption.isEmpty())
        return;
    // The counter sale is recognised by its caption and handled before the menu lookup, so neither
    // the form tables nor the rights check below apply to it.
    if (caption == u"超市销售") {
        openCounterSale();
        return;
    }
    const db::Database &db = common::PubDM->AdoConn;
    // The join on the user's own menu entries means a caption opens only what this user has in the
    // menu; entries with style 2 are left out.
    QSqlQuery q = db.run(QStringLiteral("SELECT m.FormName, m.FormStyle FROM Sys_userMenu um JOIN Sys_Menu m ON m.MN_ID = um.MN_ID "
                                        "WHERE um.SU_ID = ? AND m.MN_Name = ? AND COALESCE(m.FormStyle, '') <> '2'"),
                         {UserId, caption});
    if (!q.next())
        return;
    // The table stores the class name without its leading T: "SYMain_frm" becomes "TSYMain_frm".
    const QString className = u'T' + db::value::trimmed(q.value(0));
    const QString style = db::value::trimmed(q.value(1));
    // The rights may have changed since the menu was built.
    if (!findFormClass(className) || !common::rights::granted(GetPopedom(caption), common::rights::Open))
        return;
    // Style 0 replaces the current child window, style 1 runs a modal dialog that is freed
    // afterwards, and any other style does nothing.
    if (style == u"0") {
        OpenModuleForm(className);
    } else if (style == u"1") {
        std::unique_ptr<QWidget> form(createRegisteredForm(className));
        if (auto *dialog = qobject_cast<QDialog *>(form.get()))
            common::execModal(*dialog);
    }
}

void TMain_frm::openCounterSale()
{
    runCounterSale(nullptr);
}

void TMain_frm::ApplyModuleRights()
{
    const db::Database &db = common::PubDM->AdoConn;
    // The read may fail halfway, with some buttons already shown; the branch below therefore
    // resets both lists completely.
    const bool read = RunReported([&] {
        for (const ModuleButton &m : m_moduleButtons)
            m.button->setVisible(common::rights::canOpenModule(db, UserId, m.moduleId));
        for (QAction *a : actlstMain)
            a->setVisible(common::rights::granted(GetPopedom(a->text()), common::rights::Open));
    });
    if (!read) {
        // Rights that cannot be read grant nothing.
        for (const ModuleButton &m : m_moduleButtons)
            m.button->setVisible(false);
        for (QAction *a : actlstMain)
            a->setVisible(false);
    }
    // Runs last because it counts the buttons left visible. The exit group is not included, so
    // leaving the program does not depend on rights.
    for (QWidget *group : {grpKaiDan, grpHouTai, grpQuickMenu})
        group->setVisible(anyVisible(group));
}

void TMain_frm::OpenModuleForm(const QString &className)
{
    if (!m_ready)
        return;
    // Creating a form or closing the old one can process further clicks; they are ignored until
    // this call has finished.
    m_ready = false;
    // The old child goes first, so it is gone even if the new form then fails to open.
    CloseAllMdiChildren();
    // Painting is suspended so that the empty area does not flash between two windows; it is
    // resumed below after success and failure alike.
    mdiClient->setUpdatesEnabled(false);
    try {
        QWidget *form = createRegisteredForm(className);
        // An unregistered class takes the same path as a constructor that throws: it is logged and
        // the user sees the message.
        if (!form)
            throw std::runtime_error("no form class " + className.toStdString());
        form->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow *child = mdiClient->addSubWindow(form, Qt::FramelessWindowHint);
        child->setAttribute(Qt::WA_DeleteOnClose);
        // A page that closes itself takes its child window with it.
        connect(form, &QObject::destroyed, child, &QObject::deleteLater);
        child->showMaximized();
    } catch (const std::exception &e) {
        // A window that fails to open says so instead of silently doing nothing.
        qCWarning(lcMain) << "opening" << className << "failed:" << e.what();
        ShowErrorBox(QStringLiteral("打开窗口失败!"));
    }
    mdiClient->setUpdatesEnabled(true);
    mdiClient->update();
    m_ready = true;
}

// close() lets the window run its close handling, but its result is not used: the child is deleted
// even if it declines. The explicit delete also makes it disappear immediately, where
// delete-on-close alone would wait for the event loop.
void TMain_frm::CloseAllMdiChildren()
{
    for (QMdiSubWindow *child : mdiClient->subWindowList()) {
        child->close();
        delete child;
    }
}

void TMain_frm::tmr1Timer()
{
    const QDateTime now = common::clock::now();
    statusPanels[4]->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    statusPanels[5]->setText(now.toString(QStringLiteral("HH:mm")));
    statusPanels[6]->setText(GetWeekdayName(now.date()));
    // Next tick at the next minute boundary, measured afresh each time so it never drifts.
    const int intoMinute = now.time().second() * 1000 + now.time().msec();
    // At 10:15:42.300 intoMinute is 42300, so the timer waits 17700 ms. The wait ranges from 1 ms
    // to a full 60000 ms, never zero.
    tmr1->start(60000 - intoMinute);
}

void TMain_frm::updateKeyboardPanel()
{
    // If the lock keys cannot be read, the panel shows the default state of LockKeys.
    statusPanels[7]->setText(common::keyboardPanelText(common::readLockKeys().value_or(common::LockKeys{}), m_overwrite));
}

bool TMain_frm::eventFilter(QObject *watched, QEvent *event)
{
    // Each key event reaches the filter once per widget it passes: count it at its target.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWidgetType()
        && static_cast<QWidget *>(watched) == QApplication::focusWidget()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeat is skipped so that holding Insert down toggles the mode once. Lock keys are
        // read again on press and release.
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Insert && !key->isAutoRepeat())
            m_overwrite = !m_overwrite;
        updateKeyboardPanel();
    }
    // The filter only observes; the event goes on to its target.
    return QMainWindow::eventFilter(watched, event);
}

bool TMain_frm::event(QEvent *event)
{
    // Handled here because QMainWindow would show the tip as a temporary status bar message, which
    // hides the panels while it is displayed. An empty tip restores the ready text.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        statusPanels[0]->setText(tip.isEmpty() ? QStringLiteral("系统就绪") : tip);
        return true;
    }
    return QMainWindow::event(event);
}

void TMain_frm::dxBarBtnLockScreenClick()
{
    TLockScreen_frm lock(this);
    lock.Mode = QStringLiteral("LockScreen");
    lock.UserID = UserId;
    common::execModal(lock);
}

void TMain_frm::dxBarBtnHelpClick()
{
    const QString help = programFile(QStringLiteral("TooL/系统帮助.doc"));
    if (!QFile::exists(help)) {
        ShowAlertBox(QStringLiteral("找不到系统帮助.doc帮助文件!"));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void TMain_frm::dxBarBtnOpenMenuClick()
{
    ribbon->setVisible(!ribbon->isVisible());
}

void TMain_frm::actCloseExecute()
{
    // The question and the log entry come from closeEvent, so this action and any other way of
    // closing the window behave alike.
    close();
}

// Returns false only when the user declines. The logout is logged after the confirmation, and a
// database error there is written to the program log.
bool TMain_frm::ConfirmExit()
{
    if (!AskConfirm(QStringLiteral("确定要退出本系统吗？")))
        return false;
    try {
        WriteSysLog(QStringLiteral("用户退出"), QStringLiteral("2"), QStringLiteral(""));
    } catch (const db::DbError &e) {
        qCWarning(lcMain).noquote() << "logout not logged:" << e.technical(); // the program ends all the same
    }
    return true;
}

void TMain_frm::closeEvent(QCloseEvent *event)
{
    if (!m_exitConfirmed && !ConfirmExit()) {
        event->ignore();
        return;
    }
    // Must be set before quit(), which in Qt 6 sends close events to open windows; without the
    // flag the question and the log entry would come a second time.
    m_exitConfirmed = true;
    event->accept();
    QCoreApplication::quit();
}

// ---------------------------------------------------------------- stand-ins

namespace {

// An empty window of a hub whose own subsystem has not registered it yet.
class StandInHub : public TBaseMdiMain_frm {
public:
    explicit StandInHub(const QString &caption) { setWindowTitle(caption); }
};

class StandInDialog : public TBase_frm {
public:
    explicit StandInDialog(const QString &caption) { setWindowTitle(caption); }
};

} // namespace

void registerShellForms()
{
    const QList<std::pair<const char *, const char *>> hubs{
        {"THYMain_frm", "会员管理"}, {"TStoMain_frm", "商品管理"},
        {"THRMain_frm", "人事管理"}, {"TSysMain_frm", "系统管理"},
    };
    // Each factory keeps its own QString copy of the caption, because it is called long after this
    // list is gone.
    for (const auto &[cls, caption] : hubs)
        registerForm({QString::fromLatin1(cls), QString(), [c = QString::fromUtf8(caption)]() -> QWidget * {
                          return new StandInHub(c);
                      }});
    registerForm({QStringLiteral("TSys_EarlyWarningDlg"), QString(),
                  []() -> QWidget * { return createForm<StandInDialog>(QStringLiteral("预警信息")); }});
}

} // namespace workstation

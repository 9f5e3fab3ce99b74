#pragma once

#include <QAction>
#include <QList>
#include <QMainWindow>
#include <functional>

class QLabel;
class QMdiArea;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

namespace workstation {

// The workstation's main window after the login: a ribbon of module buttons, front-desk
// screens and the user's quick menu above the single child window it opens at a time, and a
// status bar with the shift, the operator and the server's date and time.
class TMain_frm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMain_frm(QWidget *owner = nullptr);
    ~TMain_frm() override;

    // ---- ribbon ----
    QWidget *ribbon;                 // one tab "健身会所", its header hidden
    QWidget *grpKaiDan;              // "开单收银"
    QWidget *grpHouTai;              // "系统后台"
    QWidget *grpQuickMenu;           // "快捷菜单"
    QWidget *grpExit;                // "退出系统"
    QList<QAction *> actlstMain;     // actKRRC, actSPKD, actCDKD
    QAction *actKRRC, *actSPKD, *actCDKD, *actClose;
    QToolButton *dxBtnSYGL, *dxbtnCKGL, *dxbtnHYGL, *dxbtnSPGL, *dxbtnRSGL, *dxbtnBBGL, *dxbtnXTGL;
    QToolBar *barQuickAccess;        // "工具栏"
    QAction *dxBarBtnOpenMenu, *dxBarBtnLockScreen, *dxBarBtnHelp;
    QMdiArea *mdiClient;
    QLabel *statusPanels[9];
    QTimer *tmr1;

    QString UserId;
    QString UserName;

    void InitMainWindow();
    void BuildQuickMenu();
    void QuickMenuClick(const QString &caption);
    void ApplyModuleRights();
    // Opens a new instance of a registered form class as the single maximised child.
    void OpenModuleForm(const QString &className);
    void CloseAllMdiChildren();
    bool ConfirmExit();
    // The quick menu's buttons, in order.
    QList<QToolButton *> quickMenuButtons() const;

public Q_SLOTS:
    void FormShow();
    void tmr1Timer();
    void actCloseExecute();
    void dxBarBtnLockScreenClick();
    void dxBarBtnHelpClick();
    void dxBarBtnOpenMenuClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    // Keys anywhere in the program: Insert toggles overwrite mode, and every key may have
    // changed a lock key.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openQuickMenuEntry(const QString &caption);
    void openCounterSale();
    void addModuleButton(QToolButton *&button, const char *name, const char *caption, const QString &moduleId,
                         const QString &formClass);
    struct ModuleButton {
        QToolButton *button;
        QString moduleId;
    };
    QList<ModuleButton> m_moduleButtons;
    QList<std::pair<QToolButton *, QKeySequence>> m_quickKeys;
    void updateKeyboardPanel();
    bool m_overwrite = false;
    bool m_ready = false;
    bool m_exitConfirmed = false;
};

// Registers the shell's stand-ins for the hubs, screens and dialogs the main window opens
// by name; each subsystem's own registration replaces them.
void registerShellForms();

// The counter sale ("超市销售"), as the quick menu and the front-desk hub offer it: the
// ordering dialog (class TSY_ItemXDDlg, Mode "CS") modal over owner, then the sale's bill and
// lines deleted again in one transaction when it was left without checkout. A cleanup that
// fails is logged and shown; the dialog is freed either way.
void runCounterSale(QWidget *owner);

} // namespace workstation

/*
 * Builds the common page: a toolbar of standard actions, a content panel and a floating query
 * panel, with action handlers that do little or nothing until a page extends them. Creation
 * applies the user's rights, looked up by window title, and remembers them in m_rightsAllow. Later
 * visibility changes should go through SetActionVisible or HideActions, which combine a page's
 * wish with the remembered right. Closing hides the page and defers its deletion, and the host
 * reacts to the destroyed() signal.
 */
#include "BasePage.h"

#include "common/Pub_Function.h"
#include "common/Rights.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace workstation {

namespace {

// One row of the action table. The row's position matters as much as its content: it is the index
// in actlst1 and decides which position of the rights text applies.
struct ActionSpec {
    const char *name;
    const char *caption;
    QKeySequence shortcut;
    bool visibleInBase;
};

} // namespace

TBasePage_frm::TBasePage_frm(QWidget *owner) : TBase_frm(owner)
{
    setWindowFlags(Qt::Widget);
    setWindowTitle(QStringLiteral("分页窗体基类"));
    setMinimumSize(130, 50);

    // The order must match the index constants used below (Inset, Edit and so on). A row inserted
    // or moved on its own would tie the members to other actions and shift their rights.
    const ActionSpec specs[ActionCount] = {
        {"actInset", "新增", QKeySequence(QStringLiteral("Ctrl+I")), true},
        {"actEdit", "编辑", QKeySequence(QStringLiteral("Ctrl+E")), true},
        {"actDelete", "删除", QKeySequence(QStringLiteral("Ctrl+D")), true},
        {"actCancel", "取消", QKeySequence(QStringLiteral("Ctrl+F")), true},
        {"actSave", "保存", QKeySequence(QStringLiteral("Ctrl+S")), true},
        {"actQuery", "查询", QKeySequence(QStringLiteral("Ctrl+Q")), false},
        {"actShenHe", "审核", QKeySequence(), false},
        {"actFanShen", "反审", QKeySequence(), false},
        {"actDesign", "设计", QKeySequence(), false},
        {"actExport", "导出", QKeySequence(), false},
        {"actPrint", "打印", QKeySequence(), false},
        {"actOrder", "排序", QKeySequence(), true},
    };
    for (const ActionSpec &s : specs) {
        auto *a = new QAction(QString::fromUtf8(s.caption), this);
        a->setObjectName(QString::fromLatin1(s.name));
        a->setShortcut(s.shortcut);
        // Shortcuts act inside this page only: pages open in several tabs never clash.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setVisible(s.visibleInBase);
        // A shortcut works only for an action added to a widget, and with this context it needs
        // the focus in the page or one of its children.
        addAction(a);
        actlst1 << a;
    }
    actInset = actlst1[Inset];
    actEdit = actlst1[Edit];
    actDelete = actlst1[Delete];
    actCancel = actlst1[Cancel];
    actSave = actlst1[Save];
    actQuery = actlst1[Query];
    actShenHe = actlst1[ShenHe];
    actFanShen = actlst1[FanShen];
    actDesign = actlst1[Design];
    actExport = actlst1[Export];
    actPrint = actlst1[Print];
    actOrder = actlst1[Order];
    // Everything is allowed until ApplyActionRights has run, and actOrder stays allowed after it,
    // since that loop stops before Order.
    m_rightsAllow = QList<bool>(ActionCount, true);

    // Kept out of actlst1, so no right is ever looked up for it and the page can be closed
    // whatever the user's rights.
    actClose = new QAction(QStringLiteral("关闭"), this);
    actClose->setObjectName(QStringLiteral("actClose"));
    addAction(actClose); // Esc reaches it through the key preview

    connect(actInset, &QAction::triggered, this, &TBasePage_frm::actInsetExecute);
    connect(actEdit, &QAction::triggered, this, &TBasePage_frm::actEditExecute);
    connect(actDelete, &QAction::triggered, this, &TBasePage_frm::actDeleteExecute);
    connect(actCancel, &QAction::triggered, this, &TBasePage_frm::actCancelExecute);
    connect(actSave, &QAction::triggered, this, &TBasePage_frm::actSaveExecute);
    connect(actQuery, &QAction::triggered, this, &TBasePage_frm::actQueryExecute);
    connect(actShenHe, &QAction::triggered, this, &TBasePage_frm::actShenHeExecute);
    connect(actFanShen, &QAction::triggered, this, &TBasePage_frm::actFanShenExecute);
    connect(actDesign, &QAction::triggered, this, &TBasePage_frm::actDesignExecute);
    connect(actExport, &QAction::triggered, this, &TBasePage_frm::actExportExecute);
    connect(actPrint, &QAction::triggered, this, &TBasePage_frm::actPrintExecute);
    connect(actOrder, &QAction::triggered, this, &TBasePage_frm::actOrderExecute);
    connect(actClose, &QAction::triggered, this, &TBasePage_frm::actCloseExecute);

    barTools = new QToolBar(QStringLiteral("工具栏"), this);
    barTools->setObjectName(QStringLiteral("barTools"));
    barTools->setMovable(false);
    barTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The buttons' order differs from the action list's: sort comes before print.
    for (QAction *a : {actInset, actEdit, actDelete, actCancel, actSave, actQuery, actShenHe, actFanShen, actDesign,
                       actExport, actOrder, actPrint, actClose})
        barTools->addAction(a);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));

    // The panel is in no layout of pnlMain: it floats over the content at its own size, and
    // actQueryExecute places it.
    pnlGongYChaX = new QFrame(pnlMain);
    pnlGongYChaX->setObjectName(QStringLiteral("pnlGongYChaX"));
    pnlGongYChaX->setFrameShape(QFrame::StyledPanel);
    pnlGongYChaX->setAutoFillBackground(true);
    btnGongYOK = new QPushButton(QStringLiteral("确定"), pnlGongYChaX);
    btnGongYOK->setObjectName(QStringLiteral("btnGongYOK"));
    btnGongYCancel = new QPushButton(QStringLiteral("取消"), pnlGongYChaX);
    btnGongYCancel->setObjectName(QStringLiteral("btnGongYCancel"));
    auto *queryButtons = new QHBoxLayout;
    queryButtons->addStretch();
    queryButtons->addWidget(btnGongYOK);
    queryButtons->addWidget(btnGongYCancel);
    auto *queryLayout = new QVBoxLayout(pnlGongYChaX);
    queryLayout->addStretch();
    queryLayout->addLayout(queryButtons);
    pnlGongYChaX->resize(360, 240);
    pnlGongYChaX->hide();
    connect(btnGongYOK, &QPushButton::clicked, this, &TBasePage_frm::actOKExecute);
    connect(btnGongYCancel, &QPushButton::clicked, this, &TBasePage_frm::actCancelExecute);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barTools);
    layout->addWidget(pnlMain, 1);
}

void TBasePage_frm::FormCreate()
{
    TBase_frm::FormCreate();
    // A page that hides actions in its own FormCreate must do so after calling this one, because
    // the rights step sets their visibility anew.
    ApplyActionRights();
}

void TBasePage_frm::ApplyActionRights()
{
    // The title serves as the lookup key, so calling this again after a hub has put its caption on
    // the page would read the rights of that caption.
    const QString rights = GetPopedom(windowTitle());
    for (int i = 0; i < Order; ++i) {
        // Position 1 is the right to open, so the actions start at 2: actInset, row 0, reads
        // position 2 and actEdit, row 1, reads position 3. The right alone decides here, so
        // actQuery, hidden by the table, appears once it is granted.
        m_rightsAllow[i] = common::rights::granted(rights, i + 2);
        actlst1[i]->setVisible(m_rightsAllow[i]);
    }
}

bool TBasePage_frm::RightsAllow(QAction *action) const
{
    const int i = int(actlst1.indexOf(action));
    // An action outside the list, such as actClose, has index -1 and counts as allowed.
    return i < 0 || m_rightsAllow[i];
}

void TBasePage_frm::SetActionVisible(QAction *action, bool wanted)
{
    // A page can only narrow the rights: wanted has no effect on a denied action. The stored right
    // is left alone, so a later call with true brings an allowed action back.
    action->setVisible(wanted && RightsAllow(action));
}

void TBasePage_frm::HideActions(std::initializer_list<QAction *> actions)
{
    for (QAction *a : actions)
        SetActionVisible(a, false);
}

void TBasePage_frm::AfterQuery(const QString &) {}

bool TBasePage_frm::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Triggers the action instead of closing directly, so Esc takes the same path as the
        // toolbar button.
        actClose->trigger();
        return true;
    }
    return false;
}

void TBasePage_frm::actInsetExecute() {}
void TBasePage_frm::actEditExecute() {}
void TBasePage_frm::actDeleteExecute() {}
void TBasePage_frm::actSaveExecute() {}
void TBasePage_frm::actShenHeExecute() {}
void TBasePage_frm::actFanShenExecute() {}
void TBasePage_frm::actDesignExecute() {}
void TBasePage_frm::actExportExecute() {}
void TBasePage_frm::actPrintExecute() {}
void TBasePage_frm::actOrderExecute() {}
void TBasePage_frm::dxBarBtnShuaXinClick() {}

void TBasePage_frm::actQueryExecute()
{
    // A panel already open stays where it is when the query is triggered again.
    if (pnlGongYChaX->isVisible())
        return;
    // Centres the panel at the moment of opening. With pnlMain at 1000 x 600 the centres are (499,
    // 299) and (179, 119), which puts the 360 x 240 panel at (320, 180).
    pnlGongYChaX->move(pnlMain->rect().center() - pnlGongYChaX->rect().center());
    pnlGongYChaX->raise();
    pnlGongYChaX->show();
}

// Reached from the toolbar's cancel action and from the query panel's cancel button alike, so an
// extension of it runs for both.
void TBasePage_frm::actCancelExecute()
{
    pnlGongYChaX->hide();
}

void TBasePage_frm::actOKExecute()
{
    pnlGongYChaX->hide();
}

void TBasePage_frm::actCloseExecute()
{
    // The host (a hub's tab or the main window) removes what held the page on destroyed().
    hide();
    // Deferred, because this usually runs inside a signal of actClose, a child of the page that an
    // immediate delete would destroy in the middle of its own signal. The hide() before it is also
    // what tells a hub that the page agreed to close.
    deleteLater();
}

} // namespace workstation

/*
 * Builds a hub window from a navigation bar and a tab area, and manages the life of the pages in
 * the tabs. Each page sits in a plain sheet widget, and the sheet is what the tab widget holds.
 * When a page dies, its destroyed() signal leads to closeTab, which takes the sheet out and hides
 * the area once it is empty. Entries are filtered by rights at each show the program makes;
 * hideEmptyNavGroups reads the resulting visibility, so it has to run after that.
 */
#include "BaseMdiMain.h"

#include "Application.h"
#include "BasePage.h"
#include "FormRegistry.h"
#include "common/Pub_MsgBox.h"
#include "common/Pub_Function.h"
#include "common/Rights.h"
#include "common/Seams.h"

#include <QDialog>
#include <algorithm>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcHub, "zur.hub")

namespace workstation {

TBaseMdiMain_frm::TBaseMdiMain_frm(QWidget *owner) : QWidget(owner)
{
    setWindowTitle(QStringLiteral("子窗体基类"));
    pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    dxNavBar1 = new TNavBar(pnlLeft);
    dxNavBar1->setObjectName(QStringLiteral("dxNavBar1"));
    auto *leftLayout = new QVBoxLayout(pnlLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(dxNavBar1);

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("pnlRight"));
    right->setAutoFillBackground(true);
    QPalette white = right->palette();
    white.setColor(QPalette::Window, Qt::white);
    right->setPalette(white);
    cxPCMain = new QTabWidget(right);
    cxPCMain->setObjectName(QStringLiteral("cxPCMain"));
    cxPCMain->hide();
    // Clicks are watched on the tab bar itself, because eventFilter needs the double click
    // together with the tab under it.
    cxPCMain->tabBar()->installEventFilter(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(cxPCMain);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splLeft"));
    splitter->addWidget(pnlLeft);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 800});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

TBaseMdiMain_frm::~TBaseMdiMain_frm()
{
    // The pages go first, while the page control that their tabs belong to still lives.
    while (cxPCMain->count() > 0) {
        QWidget *sheet = cxPCMain->widget(0);
        // The tab goes before its sheet: deleting the sheet deletes the page, whose destroyed()
        // handler then finds index -1 and closeTab returns without touching the sheet again.
        cxPCMain->removeTab(0);
        delete sheet;
    }
}

QAction *TBaseMdiMain_frm::addFunction(const QString &objectName, const QString &caption, int imageIndex)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(objectName);
    a->setIcon(il1.icon(imageIndex));
    a->setProperty("imageIndex", imageIndex);
    actlstMain << a;
    return a;
}

QWidget *TBaseMdiMain_frm::addNavGroup(const QString &caption)
{
    return dxNavBar1->addGroup(caption);
}

void TBaseMdiMain_frm::addNavItem(QWidget *group, QAction *action)
{
    dxNavBar1->addItem(group, action);
}

QWidget *TBaseMdiMain_frm::addNavCommandGroup(const QString &caption, std::function<void()> onClick)
{
    QWidget *group = dxNavBar1->addGroup(caption);
    // The bar has one signal for all its groups, so every command group adds its own connection
    // and compares the clicked group with the one it captured.
    connect(dxNavBar1, &TNavBar::groupClicked, this, [group, onClick = std::move(onClick)](QWidget *clicked) {
        if (clicked == group)
            onClick();
    });
    return group;
}

void TBaseMdiMain_frm::hideEmptyNavGroups()
{
    for (QWidget *group : dxNavBar1->groups()) {
        const QList<QAction *> actions = dxNavBar1->actions(group);
        if (actions.isEmpty())
            continue; // a group without entries (a hub's "关闭") is the hub's own
        setNavGroupShown(group, std::any_of(actions.begin(), actions.end(), [](QAction *a) { return a->isVisible(); }));
    }
}

void TBaseMdiMain_frm::setNavGroupShown(QWidget *group, bool shown)
{
    dxNavBar1->setGroupShown(group, shown);
}

void TBaseMdiMain_frm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; they do not evaluate the rights again.
    if (!event->spontaneous())
        FormShow();
}

void TBaseMdiMain_frm::FormShow()
{
    ApplyActionRights();
}

void TBaseMdiMain_frm::ApplyActionRights()
{
    // The action's text is the key of the rights lookup, so changing a caption also changes which
    // right is read. Entries given to neverOffer stay hidden even when the right is granted.
    for (QAction *a : actlstMain)
        a->setVisible(!m_opensNothing.contains(a) && common::rights::granted(GetPopedom(a->text()), common::rights::Open));
}

TBasePage_frm *TBaseMdiMain_frm::OpenPage(const PageFactory &createPage, int imageIndex, const QString &caption)
{
    for (int i = 0; i < cxPCMain->count(); ++i) {
        // The caption identifies the tab: two entries whose captions differ only in outer spaces
        // share one page, and the factory is not called for the second.
        if (cxPCMain->tabText(i).trimmed() == caption.trimmed()) {
            cxPCMain->setCurrentIndex(i);
            return cxPCMain->widget(i)->findChild<TBasePage_frm *>();
        }
    }
    // The page first: a page that fails to be made leaves no empty tab behind.
    TBasePage_frm *page = createPage();
    if (!page)
        return nullptr;
    auto *sheet = new QWidget;
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    const int index = cxPCMain->addTab(sheet, il1.icon(imageIndex), caption);
    cxPCMain->setCurrentIndex(index);
    // Set only after the factory has run, because the page's creation step looks its rights up
    // under the title it was constructed with.
    page->setWindowTitle(caption);
    cxPCMain->show();
    // Changing the parent or the window flags hides a widget, so the explicit show() below is
    // needed, and it comes once the page is in its layout.
    page->setParent(sheet);
    page->setWindowFlags(Qt::Widget);
    sheetLayout->addWidget(page);
    // The page's own "关闭" deletes it: its tab goes with it.
    connect(page, &QObject::destroyed, sheet, [this, sheet] { closeTab(cxPCMain->indexOf(sheet)); });
    page->show();
    return page;
}

void TBaseMdiMain_frm::OpenPageByName(const QString &className, int imageIndex, const QString &caption)
{
    if (!findFormClass(className)) {
        qCWarning(lcHub) << "no form class" << className;
        ShowErrorBox(QStringLiteral("打开窗口失败!"));
        return;
    }
    try {
        OpenPage(
            [&className]() -> TBasePage_frm * {
                // The pointer owns the form until the cast proves it a page, so a registered form
                // of another kind is freed when the throw leaves here. After release() the page
                // belongs to OpenPage, which parents it to the sheet.
                std::unique_ptr<QWidget> form(createRegisteredForm(className));
                auto *page = qobject_cast<TBasePage_frm *>(form.get());
                if (!page)
                    throw std::runtime_error(className.toStdString() + " is no page");
                form.release();
                return page;
            },
            imageIndex, caption);
    } catch (const std::exception &e) {
        qCWarning(lcHub) << "opening" << className << "failed:" << e.what();
        // The tab made for the page goes again.
        for (int i = cxPCMain->count() - 1; i >= 0; --i) {
            QWidget *sheet = cxPCMain->widget(i);
            if (cxPCMain->tabText(i).trimmed() == caption && !sheet->findChild<TBasePage_frm *>()) {
                cxPCMain->removeTab(i);
                sheet->deleteLater();
            }
        }
        if (cxPCMain->count() == 0)
            cxPCMain->hide();
        ShowErrorBox(QStringLiteral("打开窗口失败!"));
    }
}

void TBaseMdiMain_frm::OpenDialogByName(const QString &className)
{
    RunReported([&] {
        // The hub is the owner, but the pointer frees the dialog when this block ends, also by an
        // exception, so used dialogs do not pile up as children of the hub.
        const std::unique_ptr<QDialog> dialog = createRegisteredDialog(className, this);
        if (!dialog) {
            qCWarning(lcHub) << "no dialog class" << className;
            ShowErrorBox(QStringLiteral("打开窗口失败!"));
            return;
        }
        common::execModal(*dialog);
    });
}

void TBaseMdiMain_frm::closeTab(int index)
{
    // Index -1 is a normal case: the sheet was already taken out before its page died.
    if (index < 0)
        return;
    QWidget *sheet = cxPCMain->widget(index);
    cxPCMain->removeTab(index);
    // removeTab does not delete the sheet. The deletion is deferred because this can run inside
    // the destroyed() signal of the sheet's own child.
    sheet->deleteLater();
    if (cxPCMain->count() == 0)
        cxPCMain->hide();
}

void TBaseMdiMain_frm::cxPCMainMouseDown(int tabIndex, bool doubleClick)
{
    if (tabIndex >= 0 && doubleClick) {
        // The page closes as its own "关闭" closes it (a row in edit is asked about first);
        // its tab goes when the page does.
        QWidget *sheet = cxPCMain->widget(tabIndex);
        auto *page = sheet->findChild<TBasePage_frm *>(QString(), Qt::FindDirectChildrenOnly);
        if (page)
            page->actCloseExecute();
        // isHidden() tells whether the page itself was hidden, as actCloseExecute does when it
        // closes. A page that refuses to close stays shown and keeps its tab.
        if (!page || page->isHidden()) // closed: the tab goes at once
            closeTab(tabIndex);
    }
    if (cxPCMain->count() == 0)
        cxPCMain->hide();
}

bool TBaseMdiMain_frm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxPCMain->tabBar()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto *me = static_cast<QMouseEvent *>(event);
        // A double click on the third tab arrives as a press (2, false), which closes nothing, and
        // then as (2, true), which closes the page. Beside the tabs tabAt gives -1. The event is
        // passed on, so the tab bar still switches tabs.
        cxPCMainMouseDown(cxPCMain->tabBar()->tabAt(me->position().toPoint()), event->type() == QEvent::MouseButtonDblClick);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace workstation

#pragma once

#include "ImageList.h"
#include "NavBar.h"

#include <QAction>
#include <QList>
#include <QSet>
#include <QWidget>
#include <functional>

class QTabWidget;

namespace workstation {

class TBasePage_frm;

// A module hub: the module's functions in a navigation bar on the left, its pages as tabs
// on the right (hidden until the first page opens). A double click on a tab frees it;
// closing the hub frees its tabs and pages.
class TBaseMdiMain_frm : public QWidget {
    Q_OBJECT
public:
    explicit TBaseMdiMain_frm(QWidget *owner = nullptr);
    ~TBaseMdiMain_frm() override;

    QWidget *pnlLeft;
    TNavBar *dxNavBar1;
    QTabWidget *cxPCMain;
    // The images of the entries and tabs.
    TImageList il1;
    // One action per function, captioned with its menu name; filled by each hub.
    QList<QAction *> actlstMain;

    // Adds an action for a function and returns it: its caption is the menu name, its icon
    // the image of that index (also kept as its property "imageIndex").
    QAction *addFunction(const QString &objectName, const QString &caption, int imageIndex);
    // An entry with no window to open: never offered, whatever the rights.
    void neverOffer(QAction *action) { m_opensNothing.insert(action); }
    // A navigation group and its items (each item follows its action's visibility). A group
    // starts open; the user opens and folds each group by its header.
    QWidget *addNavGroup(const QString &caption);
    void addNavItem(QWidget *group, QAction *action);
    // A group without entries whose header runs the handler (a hub's "关闭").
    QWidget *addNavCommandGroup(const QString &caption, std::function<void()> onClick);
    // Hides the groups whose items are all hidden (the hubs' own step after the rights).
    void hideEmptyNavGroups();
    // Shows or hides one group with its header (a hidden group takes no place in the bar),
    // for a hub whose groups follow more than their own entries.
    void setNavGroupShown(QWidget *group, bool shown);

    using PageFactory = std::function<TBasePage_frm *()>;
    // Activates the tab whose trimmed caption equals the caption, or creates the page in a
    // new tab: the page applies its rights by its design caption, then shows the caption.
    TBasePage_frm *OpenPage(const PageFactory &createPage, int imageIndex, const QString &caption);
    template <class Page>
    TBasePage_frm *OpenPage(int imageIndex, const QString &caption)
    {
        return OpenPage([] { return createPage<Page>(); }, imageIndex, caption);
    }
    // Opens a page entry in its tab (its class by name); "打开窗口失败!" when it cannot (no
    // such class registered, or no page).
    void OpenPageByName(const QString &className, int imageIndex, const QString &caption);
    // Creates a dialog entry (its class by name) with the hub as owner, shows it modally and
    // frees it, also when it fails; "打开窗口失败!" when no such dialog class is registered.
    void OpenDialogByName(const QString &className);
    // Shows each function exactly when position 1 of its rights text is "1" (and it opens
    // something).
    void ApplyActionRights();

public Q_SLOTS:
    virtual void FormShow();
    // A double click on a tab frees it with its page; no tab left hides the page area.
    void cxPCMainMouseDown(int tabIndex, bool doubleClick);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <class Page>
    static TBasePage_frm *createPage();
    void closeTab(int index);

    QSet<const QAction *> m_opensNothing; // compared only
};

} // namespace workstation

#include "Base.h"

template <class Page>
workstation::TBasePage_frm *workstation::TBaseMdiMain_frm::createPage()
{
    return createForm<Page>();
}

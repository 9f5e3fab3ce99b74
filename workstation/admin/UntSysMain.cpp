/*
 * Builds the system administration hub: navigation groups whose entries open pages as tabs or run
 * modal dialogs. The page tables give caption and class name, and the constructor turns them into
 * actions in table order. A triggered page action passes its class name to OpenPageByName, while
 * the two dialog actions have handlers of their own. Pages are found by class name, so their
 * classes must be registered before an entry is used.
 */
#include "UntSysMain.h"

#include "UntSys_BanCiZL.h"
#include "UntSys_CheckoutType.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "workstation/shell/BasePage.h"
#include "workstation/shell/Enter.h"
#include "workstation/shell/FormRegistry.h"

#include <QLoggingCategory>
#include <QTabWidget>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSysMain, "zur.sysmain")

namespace workstation {

namespace {

struct PageEntry {
    const char *caption;
    const char *className;
};

// The system group is split into three tables so that the two dialog entries can stand between the
// pages.
const PageEntry kSystemPagesBefore[] = {{"系统参数", "TSys_GSZL"}};
const PageEntry kSystemPagesMiddle[] = {
    {"角色资料", "TSys_QunZQuanXfrm"}, {"用户资料", "TSys_YongHQuanXfrm"}, {"快捷菜单", "TSys_UserMenufrm"}};
const PageEntry kSystemPagesAfter[] = {{"操作日志", "TSys_RiZChaXfrm"}, {"系统初始化", "TSys_Init"}};
const PageEntry kBasicPages[] = {
    {"系统字典", "TSys_JiChuZLfrm"}, {"单据规则", "TSys_DanJuGuiZefrm"}, {"手牌资料", "TSys_ShouPaifrm"},
    {"场地资料", "TSys_ChangDifrm"}, {"储柜资料", "TSys_ChuWuGuifrm"}, {"班次资料", "TSys_BanCiZLfrm"},
    {"结账方式", "TSys_CheckoutTypefrm"}, {"通用信息", "TSys_TongYongfrm"},
};

} // namespace

TSysMain_frm::TSysMain_frm(QWidget *owner) : TBaseMdiMain_frm(owner)
{
    setObjectName(QStringLiteral("SysMain_frm"));
    setWindowTitle(QStringLiteral("系统管理"));
    // Closing the module frees it with its tabs.
    setAttribute(Qt::WA_DeleteOnClose);

    // One counter runs through both groups in the order of creation: 系统参数 gets 0, 本机参数 1, 角色资料 2,
    // 修改密码 5 and the first basic page 8. Inserting an entry shifts the icons of all that follow.
    int image = 0;
    const auto addPages = [this, &image](QWidget *group, const auto &entries) {
        for (const PageEntry &e : entries) {
            const QString className = QString::fromLatin1(e.className);
            const int imageIndex = image++;
            // The action is named after the class with act for its T: TSys_GSZL gives actSys_GSZL.
            QAction *a = addFunction(u"act" + className.mid(1), QString::fromUtf8(e.caption), imageIndex);
            // Class name and image index are captured by value, since the counter is gone once the
            // constructor ends. The caption is read when the action is triggered.
            connect(a, &QAction::triggered, this, [this, a, className, imageIndex] {
                OpenPageByName(className, imageIndex, a->text().trimmed());
            });
            addNavItem(group, a);
        }
    };
    const auto addDialog = [this, &image](QWidget *group, const char *name, const char *caption) {
        QAction *a = addFunction(QString::fromLatin1(name), QString::fromUtf8(caption), image++);
        addNavItem(group, a);
        return a;
    };

    grpSystem = addNavGroup(QStringLiteral("系统设置"));
    grpSystem->setObjectName(QStringLiteral("grpSystem"));
    addPages(grpSystem, kSystemPagesBefore);
    actLocalConfig = addDialog(grpSystem, "actSys_LocalConfigfrm", "本机参数");
    connect(actLocalConfig, &QAction::triggered, this, &TSysMain_frm::actLocalConfigExecute);
    addPages(grpSystem, kSystemPagesMiddle);
    actChangePassword = addDialog(grpSystem, "actChangePassword", "修改密码");
    connect(actChangePassword, &QAction::triggered, this, &TSysMain_frm::actChangePasswordExecute);
    addPages(grpSystem, kSystemPagesAfter);

    grpBasic = addNavGroup(QStringLiteral("基础资料"));
    grpBasic->setObjectName(QStringLiteral("grpBasic"));
    addPages(grpBasic, kBasicPages);

    // A click on its header closes the hub.
    grpClose = addNavCommandGroup(QStringLiteral("关闭"), [this] { grpCloseClick(); });
    grpClose->setObjectName(QStringLiteral("grpClose"));
}

TSysMain_frm::~TSysMain_frm()
{
    // The tabs go first, while the page control still stands: a page that goes tells the
    // hub to drop its tab, which must not reach a page control half destroyed.
    while (cxPCMain->count() > 0) {
        QWidget *sheet = cxPCMain->widget(0);
        // Taken out of the page control before it is deleted, so the page's own notice finds no
        // tab left to drop.
        cxPCMain->removeTab(0);
        delete sheet;
    }
}

void TSysMain_frm::FormShow()
{
    TBaseMdiMain_frm::FormShow();
    // "系统设置" and "基础资料" show when one of their entries does; "关闭" always.
    hideEmptyNavGroups();
}

void TSysMain_frm::grpCloseClick()
{
    close();
}

void TSysMain_frm::actLocalConfigExecute()
{
    std::unique_ptr<QWidget> form(createRegisteredForm(QStringLiteral("TSys_LocalConfigfrm")));
    auto *dialog = qobject_cast<QDialog *>(form.get());
    // Covers both a class that is not registered and one that is not a dialog.
    if (!dialog) {
        qCWarning(lcSysMain) << "no dialog class TSys_LocalConfigfrm";
        ShowErrorBox(QStringLiteral("打开窗口失败!"));
        return;
    }
    // The flags are passed along because setParent without them would make the dialog an embedded
    // child widget. The unique_ptr still frees it, and its destructor takes it off the hub's list
    // of children.
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    common::execModal(*dialog);
}

void TSysMain_frm::actChangePasswordExecute()
{
    TLockScreen_frm dialog(this);
    // Mode and user are set before the dialog runs, so it already has them when it shows.
    dialog.Mode = QStringLiteral("ChangePassword");
    dialog.UserID = common::PubDM->qryLogin->current().text(QStringLiteral("SU_ID")).trimmed();
    common::execModal(dialog);
}

void registerSysMainForms()
{
    // Registered without a caption, unlike the two list windows below.
    registerFormClass<TSysMain_frm>(QStringLiteral("TSysMain_frm"));
    registerFormClass<TSys_BanCiZLfrm>(QStringLiteral("TSys_BanCiZLfrm"), QStringLiteral("班次资料"));
    registerFormClass<TSys_CheckoutTypefrm>(QStringLiteral("TSys_CheckoutTypefrm"), QStringLiteral("结账方式"));
}

} // namespace workstation

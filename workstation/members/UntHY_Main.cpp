/*
 * Builds the members module's navigation from a static table. The constructor turns each table row
 * into an action, stores it in the matching member and, where the row names a class, connects it
 * to open that page. Two name arrays then decide which navigation group shows an action and in
 * what position. The early warnings entry is connected separately and opens a modal dialog.
 */
#include "UntHY_Main.h"

#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/FormRegistry.h"

#include <QDialog>

namespace workstation {

namespace {

// The pointer to member lets one loop fill all the action fields: the row for actKCZ assigns
// this->actKCZ. Captions are read as UTF-8, the other strings as Latin-1.
struct Entry {
    QAction *THYMain_frm::*action;
    const char *name, *caption, *className;  // className empty: a handler of its own
    int image;
    bool operations;                         // the group "会员操作", else "会员管理"
};

// In the order of the action list; the navigation bar shows them in its own order below.
const Entry kEntries[] = {
    {&THYMain_frm::actCZKHY, "actCZKHY", "储值卡会员", "THY_Memberfrm", 27, false},
    {&THYMain_frm::actJCKHY, "actJCKHY", "计次卡会员", "THY_JiCiCardfrm", 28, false},
    {&THYMain_frm::actSDKHY, "actSDKHY", "时段卡会员", "THY_ShiDuanCardfrm", 21, false},
    {&THYMain_frm::actKSKHY, "actKSKHY", "课时卡会员", "THY_KeShiCardfrm", 32, false},
    {&THYMain_frm::actGZKH, "actGZKH", "挂账客户", "", 21, false},
    {&THYMain_frm::actYuFaKa, "actYuFaKa", "会员卡预售", "THY_YuFaKa", 0, false},
    {&THYMain_frm::actHYCK, "actHYCK", "会卡查询", "THY_CardQuery", 31, true},
    {&THYMain_frm::actKCZ, "actKCZ", "会卡充值", "THY_CardTopUp", 31, true},
    {&THYMain_frm::actKWH, "actKWH", "会卡维护", "THY_CardWeiHu", 31, true},
    {&THYMain_frm::actKZZ, "actKZZ", "会卡转账", "THY_CardTransfer", 31, true},
    {&THYMain_frm::actHYJCZL, "actHYJCZL", "会员字典", "THY_JiChuZLfrm", 36, false},
    {&THYMain_frm::actJFLP, "actJFLP", "积分礼品", "THY_Pointsfrm", 18, false},
    {&THYMain_frm::actTK, "actTK", "会卡退卡", "THY_CardTK", 31, true},
    {&THYMain_frm::actHYQJ, "actHYQJ", "会员请假", "THY_leavefrm", 31, true},
    {&THYMain_frm::actJFDH, "actJFDH", "积分兑换", "THY_JFDHfrm", 31, true},
    {&THYMain_frm::actJFZJ, "actJFZJ", "积分增减", "THY_JiFenZJ", 31, true},
    {&THYMain_frm::actYJXX, "actYJXX", "预警信息", "", 31, true},
};

// These names are matched against the actions' object names, and a name without a match adds
// nothing and raises no error. A new entry therefore needs both a row in kEntries and its name in
// one of these arrays.
const char *const kMembersOrder[] = {"actCZKHY", "actJCKHY", "actSDKHY", "actKSKHY", "actGZKH", "actYuFaKa", "actHYJCZL", "actJFLP"};
const char *const kOperationsOrder[] = {"actHYCK", "actKCZ", "actKWH", "actKZZ", "actTK", "actHYQJ", "actJFDH", "actJFZJ", "actYJXX"};

} // namespace

THYMain_frm::THYMain_frm(QWidget *owner) : TBaseMdiMain_frm(owner)
{
    setObjectName(QStringLiteral("HYMain_frm"));
    setWindowTitle(QStringLiteral("会员管理"));
    // Closing the module frees it with its tabs.
    setAttribute(Qt::WA_DeleteOnClose);

    for (const Entry &e : kEntries) {
        QAction *a = addFunction(QString::fromLatin1(e.name), QString::fromUtf8(e.caption), e.image);
        this->*e.action = a;
        // An empty className starts with the terminating zero, so no page is connected for that
        // row. The lambda keeps its own copies of class name and image but reads the caption at
        // click time, so a changed text is picked up.
        if (*e.className) {
            connect(a, &QAction::triggered, this, [this, a, cls = QString::fromLatin1(e.className), image = e.image] {
                OpenPageByName(cls, image, a->text().trimmed());
            });
        }
    }
    // "挂账客户" has no window of its own: the entry is not offered.
    actGZKH->setVisible(false);
    neverOffer(actGZKH);
    // Must come after the loop, which is what gives actYJXX its value.
    connect(actYJXX, &QAction::triggered, this, &THYMain_frm::actYJXXExecute);

    // The outer loop runs over the names, so the bar follows the array and not the table:
    // actHYJCZL is the eleventh row of kEntries but seventh in kMembersOrder. Swapping the loops
    // would lose that order.
    const auto fill = [this](QWidget *group, const auto &order) {
        for (const char *name : order)
            for (QAction *a : actlstMain)
                if (a->objectName() == QLatin1StringView(name))
                    addNavItem(group, a);
    };
    grpMembers = addNavGroup(QStringLiteral("会员管理"));
    grpMembers->setObjectName(QStringLiteral("grpMembers"));
    fill(grpMembers, kMembersOrder);
    grpOperations = addNavGroup(QStringLiteral("会员操作"));
    grpOperations->setObjectName(QStringLiteral("grpOperations"));
    fill(grpOperations, kOperationsOrder);
    // A click on its header closes the hub.
    grpClose = addNavCommandGroup(QStringLiteral("关闭"), [this] { dxNavBar1Group3Click(); });
    grpClose->setObjectName(QStringLiteral("grpClose"));
}

void THYMain_frm::FormShow()
{
    TBaseMdiMain_frm::FormShow();
    // A group shows when one of its entries does; "关闭" always.
    hideEmptyNavGroups();
}

void THYMain_frm::dxNavBar1Group3Click()
{
    // If a close event handler refuses, the window stays open and is not freed.
    close();
}

void THYMain_frm::actYJXXExecute()
{
    RunReported([this] {
        // The dialog is created by its registered name, so this code needs no header for it. A
        // null result ends in the error box; otherwise the dialog is freed once the modal run
        // returns.
        std::unique_ptr<QDialog> dialog = createRegisteredDialog(QStringLiteral("TSys_EarlyWarningDlg"), this);
        if (!dialog) {
            ShowErrorBox(QStringLiteral("打开窗口失败!"));
            return;
        }
        common::execModal(*dialog);
    });
}

} // namespace workstation

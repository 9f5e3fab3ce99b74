/*
 * Builds the navigation hub from one constant table: the constructor turns each row into an
 * action, a navigation item in its group's box and a handler that opens a class by name. The
 * action carries its group caption in the "category" property, which FormShow compares with the
 * same caption array to decide which boxes to show. The group index of a row, the order of the
 * captions and the order of the box arrays must therefore agree.
 */
#include "UntCK_Main.h"

#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/FormRegistry.h"

#include <QDialog>

namespace workstation {

namespace {

struct Entry {
    // Names the form's field that receives the action, so one loop can fill all the named fields
    // through this->*e.action.
    QAction *TCKMain_frm::*action;
    const char *name, *caption, *className;
    int image;
    int group;    // 0 课程管理, 1 私教管理, 2 陪练管理
    bool dialog;  // a modal dialog, else a page
};

// Row order is the order in which actions are created and added to their group. The class name is
// plain text, so the compiler does not notice a misspelt one.
const Entry kEntries[] = {
    {&TCKMain_frm::actKeChengOrder, "actKeChengOrder", "预约课程", "TSY_KeChengOrder", 0, 0, true},
    {&TCKMain_frm::actKeChengOrderQuery, "actKeChengOrderQuery", "预约查询", "TSY_KeChengOrderQuery", 0, 0, false},
    {&TCKMain_frm::actKeChengAnPai, "actKeChengAnPai", "课程安排", "TSY_KeChengAnPai", 0, 0, true},
    {&TCKMain_frm::actPaiKeQuery, "actPaiKeQuery", "排课查询", "TSY_PaiKeQuery", 0, 0, false},
    {&TCKMain_frm::actKeChengSet, "actKeChengSet", "课程资料", "TSys_KeChengZLfrm", 0, 0, false},
    {&TCKMain_frm::actSJGM, "actSJGM", "私教购买", "TSY_PrivateTeachfrm", 31, 1, false},
    {&TCKMain_frm::actSJYY, "actSJYY", "私教预约", "TSY_PrivateTeachOrder", 31, 1, false},
    {&TCKMain_frm::actSJXF, "actSJXF", "私教消费", "TSY_SJXFDlg", 31, 1, true},
    {&TCKMain_frm::actXFMX, "actXFMX", "消费明细", "TSY_PrivateTeachXFfrm", 31, 1, false},
    {&TCKMain_frm::actSJJG, "actSJJG", "私教价格", "TSY_SJJGfrm", 31, 1, false},
    {&TCKMain_frm::actPLTC, "actPLTC", "陪练员提成", "TSY_PLTcDetailfrm", 32, 2, false},
    {&TCKMain_frm::actPLZT, "actPLZT", "陪练员状态", "TSY_PeiLStatus", 32, 2, false},
    {&TCKMain_frm::actPLDJ, "actPLDJ", "陪练员等级", "TSY_PLDJfrm", 32, 2, false},
    {&TCKMain_frm::actTcRule, "actTcRule", "提成规则", "TSY_PLTcRulefrm", 32, 2, false},
};

const char *const kGroups[] = {"课程管理", "私教管理", "陪练管理"};

} // namespace

TCKMain_frm::TCKMain_frm(QWidget *owner) : TBaseMdiMain_frm(owner)
{
    setObjectName(QStringLiteral("CKMain_frm"));
    setWindowTitle(QStringLiteral("操课管理"));
    // Closing the module frees it with its tabs.
    setAttribute(Qt::WA_DeleteOnClose);
    pnlLeft->setFixedWidth(150);

    // Addresses of the fields, because the boxes do not exist yet: the loop writes each new box
    // back into its field.
    QWidget **groups[] = {&grpCourses, &grpCoaching, &grpSparring};
    const char *groupNames[] = {"grpCourses", "grpCoaching", "grpSparring"};
    for (int g = 0; g < 3; ++g) {
        *groups[g] = addNavGroup(QString::fromUtf8(kGroups[g]));
        (*groups[g])->setObjectName(QLatin1StringView(groupNames[g]));
    }
    for (const Entry &e : kEntries) {
        QAction *a = addFunction(QString::fromLatin1(e.name), QString::fromUtf8(e.caption), e.image);
        this->*e.action = a;
        a->setProperty("category", QString::fromUtf8(kGroups[e.group]));
        addNavItem(*groups[e.group], a);
        // Local to this pass of the loop, so the handlers capture it by value; they run on later
        // clicks.
        const QString cls = QString::fromLatin1(e.className);
        if (e.dialog)
            connect(a, &QAction::triggered, this, [this, cls] { OpenDialogByName(cls); });
        else
            connect(a, &QAction::triggered, this, [this, a, cls, image = e.image] {
                // The caption is read at the click, so a page gets the action's current text
                // rather than the table's.
                OpenPageByName(cls, image, a->text().trimmed());
            });
    }
    // A click on its header closes the hub.
    grpClose = addNavCommandGroup(QStringLiteral("关闭"), [this] { dxNavBar1Group4Click(); });
    grpClose->setObjectName(QStringLiteral("grpClose"));
}

void TCKMain_frm::FormShow()
{
    TBaseMdiMain_frm::FormShow();
    // A group shows when one of its visible entries has its caption as category; "关闭" always.
    QWidget *groups[] = {grpCourses, grpCoaching, grpSparring};
    // One visible action is enough for a group; with none, shown stays false and the box is
    // hidden.
    for (int g = 0; g < 3; ++g) {
        bool shown = false;
        for (QAction *a : actlstMain)
            shown = shown || (a->isVisible() && a->property("category").toString() == QString::fromUtf8(kGroups[g]));
        setNavGroupShown(groups[g], shown);
    }
}

void TCKMain_frm::dxNavBar1Group4Click()
{
    close();
}

} // namespace workstation

#include "UntRpt_Main.h"

#include "database/ReportPages.h"

#include <QHash>

namespace workstation::reports {

namespace {

// The entries' actions by page class, in the centre's order; the staff record entry has no page.
struct EntryAction {
    const char *action;
    const char *className;
};
const EntryAction kActions[] = {
    {"actYYRiBaoBiao", "TRpt_RYYSRfrm"},
    {"actYYHuiZongBaoBiao", "TRpt_YYHZfrm"},
    {"actYYDuiBiBaoBiao", "TRpt_YYDBFXfrm"},
    {"actYYShouYinJiaoBan", "TRpt_SYJBfrm"},
    {"actYYXiangMuXiaoShou", "TRpt_XmXsMxfrm"},
    {"actYYXiangMuDuiBi", "TRpt_XMXSDBfrm"},
    {"actYYTuiXiaoTc", "TRpt_XMTxTcfrm"},
    {"actYYXiangMuZengSong", "TRpt_XMZSfrm"},
    {"actYYXiangMuQuXiao", "TRpt_XMQXfrm"},
    {"actYYJCFX", "TRpt_YYJCFXfrm"},
    {"actCWSSPH", "TRpt_CWSSPHfrm"},
    {"actYYYaJinMingXi", "TRpt_YaJinSRfrm"},
    {"actHYCzJzMx", "TRpt_MemberDayCzfrm"},
    {"actHYChongZhiXiaoFei", "TRpt_MemberCzXfDetailfrm"},
    {"actCzXsTc", "TRpt_CzXsTcfrm"},
    {"actHYTJFX", "TRpt_HYTongJiFenXifrm"},
    {"actHYDiDianFenXi", "TRpt_DiDianDetailfrm"},
    {"actHYCheckDetail", "TRpt_HYCheckDetailfrm"},
    {"actHYMonthXF", "TRpt_MemberMonthXFfrm"},
    {"actCardTypeFLFX", "TRpt_CardTypeFLFXfrm"},
    {"actCardTypeCzXf", "TRpt_CardTypeCzXffrm"},
    {"actCardTypeSLBB", "TRpt_CardTypeSLBBfrm"},
    {"actHRRenShiTongJiFenXi", "TRpt_HRTongJiFenXifrm"},
    {"actHRYGDanAn", ""},
    {"actHRYGLiZhiFenXI", "TRpt_HRLZYYFXfrm"},
};

const char *const kStaffRecord = "员工个人档案";

} // namespace

int TRptMain_frm::imageOf(const QString &group)
{
    if (group == u"营业报表")
        return 16;
    if (group == u"会员报表")
        return 19;
    return 32;
}

TRptMain_frm::TRptMain_frm(QWidget *owner) : TBaseMdiMain_frm(owner)
{
    setObjectName(QStringLiteral("RptMain_frm"));
    setWindowTitle(QStringLiteral("报表管理"));
    // Closing the centre frees it with its tabs; the main window's reference goes with it.
    setAttribute(Qt::WA_DeleteOnClose);

    grpYY = addNavGroup(QStringLiteral("营业报表"));
    grpYY->setObjectName(QStringLiteral("grpYY"));
    grpHY = addNavGroup(QStringLiteral("会员报表"));
    grpHY->setObjectName(QStringLiteral("grpHY"));
    grpRS = addNavGroup(QStringLiteral("人事报表"));
    grpRS->setObjectName(QStringLiteral("grpRS"));
    // A click on its header closes the centre.
    grpClose = addNavCommandGroup(QStringLiteral("关闭"), [this] { dxNavBar1Group4Click(); });
    grpClose->setObjectName(QStringLiteral("grpClose"));
    const QHash<QString, QWidget *> groups{{QStringLiteral("营业报表"), grpYY},
                                           {QStringLiteral("会员报表"), grpHY},
                                           {QStringLiteral("人事报表"), grpRS}};

    for (const EntryAction &e : kActions) {
        const QString className = QLatin1String(e.className);
        const db::reports::ReportPage *page = className.isEmpty() ? nullptr : db::reports::findReportPage(className);
        const QString group = page ? page->group : QStringLiteral("人事报表");
        const QString caption = page ? page->entry : QString::fromUtf8(kStaffRecord);
        QAction *a = addFunction(QLatin1String(e.action), caption, imageOf(group));
        a->setProperty("category", group);
        a->setProperty("pageClass", className);
        connect(a, &QAction::triggered, this, [this, a] { OpenEntry(a); });
        if (className.isEmpty())
            neverOffer(a); // "员工个人档案" has no page
        addNavItem(groups.value(group), a);
    }
    // "营业报表" and "会员报表" start open, "人事报表" folded.
    dxNavBar1->setExpanded(grpRS, false);
}

void TRptMain_frm::FormShow()
{
    TBaseMdiMain_frm::FormShow(); // each entry visible exactly when the user may open it
    // A group shows when one of its entries does; "关闭" always.
    hideEmptyNavGroups();
    // With one of the other two hidden, the personnel reports open too.
    const auto shown = [this](QWidget *group) { return dxNavBar1->isGroupShown(group); };
    if (shown(grpRS) && (!shown(grpYY) || !shown(grpHY)))
        dxNavBar1->setExpanded(grpRS, true);
}

void TRptMain_frm::dxNavBar1Group4Click()
{
    close();
}

void TRptMain_frm::OpenEntry(QAction *action)
{
    const QString className = action->property("pageClass").toString();
    if (className.isEmpty())
        return; // "员工个人档案" has no page
    OpenPageByName(className, action->property("imageIndex").toInt(), action->text().trimmed());
}

} // namespace workstation::reports

/*
 * Holds the fixed table of report pages and finds a page by its class name. The table is built
 * once, at the first call of reportPages(), where page() turns the literals of each row into the
 * fields of a ReportPage. findReportPage() walks that same list and returns a pointer into it, so
 * the result stays valid while the program runs and must not be deleted.
 */
#include "ReportPages.h"

namespace db::reports {

namespace {

// The menu number comes in as an int and is stored as text: 500100 becomes menuId "500100". The
// captions hold Chinese text and need fromUtf8; the class name is plain ASCII, for which Latin-1
// is enough.
ReportPage page(const char *group, const char *entry, const char *cls, const char *caption, PageBase base,
                std::initializer_list<const char *> titles, PageDates dates, int menu)
{
    QStringList t;
    for (const char *title : titles)
        t << QString::fromUtf8(title);
    // The values fill ReportPage by position, so this list must follow the order in which the
    // struct declares its members.
    return {QString::fromUtf8(group), QString::fromUtf8(entry), QString::fromLatin1(cls), QString::fromUtf8(caption),
            base, t, dates, QString::number(menu)};
}

constexpr PageDates today{PageDates::Today, 0};
// The second value is a bit mask, not a count: 1 ticks the first range, 2 only the second, 4 only
// the third, and 0 leaves them all unticked.
constexpr PageDates todayTicked{PageDates::Today, 1};
constexpr PageDates monthStart{PageDates::FirstOfMonth, 0};

} // namespace

const QList<ReportPage> &reportPages()
{
    using B = PageBase;
    // An empty title list is allowed, as for the page with menu 500350, so a reader of titles must
    // not assume a first element. The last row has an empty group and is reached by its class
    // name.
    static const QList<ReportPage> pages{
        page("营业报表", "营业收入报表", "TRpt_RYYSRfrm", "营业收入报表", B::General, {"营业收入报表"}, today, 500100),
        page("营业报表", "营业汇总报表", "TRpt_YYHZfrm", "营业汇总报表", B::General, {"营业汇总报表"}, monthStart, 500110),
        page("营业报表", "营业对比分析", "TRpt_YYDBFXfrm", "营业对比分析", B::General, {"营业对比分析"}, monthStart, 500120),
        page("营业报表", "收银交班报表", "TRpt_SYJBfrm", "收银交班报表", B::General,
             {"收银交班报表", "结账方式", "充值结账方式", "押金收款方式"}, today, 500130),
        page("营业报表", "项目销售明细", "TRpt_XmXsMxfrm", "项目销售明细", B::General, {"项目销售明细"}, {PageDates::Today, 1}, 500140),
        page("营业报表", "项目销售对比", "TRpt_XMXSDBfrm", "项目销售对比", B::General, {"营业汇总报表"}, monthStart, 500150),
        page("营业报表", "项目销售提成", "TRpt_XMTxTcfrm", "项目推销提成", B::General, {"项目销售提成"}, {PageDates::Today, 4}, 500160),
        page("营业报表", "项目赠送明细", "TRpt_XMZSfrm", "项目赠送明细", B::General, {"项目赠送明细"}, {PageDates::Today, 2}, 500170),
        page("营业报表", "项目取消明细", "TRpt_XMQXfrm", "项目取消明细", B::General, {"项目取消明细"}, {PageDates::Today, 2}, 500180),
        page("营业报表", "营业决策分析", "TRpt_YYJCFXfrm", "营业决策分析", B::General, {"营业决策分析"}, today, 500190),
        page("营业报表", "财务试算平衡", "TRpt_CWSSPHfrm", "财务试算平衡", B::General, {"财务试算平衡"}, monthStart, 500200),
        page("营业报表", "押金收入明细", "TRpt_YaJinSRfrm", "押金收入明细", B::General, {"押金收入明细", "押金付款方式"}, todayTicked, 500210),
        page("会员报表", "充值收入汇总", "TRpt_MemberDayCzfrm", "充值收入汇总", B::General, {"充值收入汇总"}, todayTicked, 500300),
        page("会员报表", "充值消费明细", "TRpt_MemberCzXfDetailfrm", "充值消费明细", B::General, {"会员充值消费明细"}, todayTicked, 500310),
        page("会员报表", "充值销售提成", "TRpt_CzXsTcfrm", "充值销售提成", B::General, {"充值销售提成"}, today, 500320),
        page("会员报表", "会员统计分析", "TRpt_HYTongJiFenXifrm", "会员统计分析", B::General, {"会员资料", "会员统计分析"}, today, 500330),
        page("会员报表", "会员抵店明细", "TRpt_DiDianDetailfrm", "会员抵店明细", B::General, {"会员抵店明细"}, todayTicked, 500340),
        page("会员报表", "会员结账单据", "TRpt_HYCheckDetailfrm", "会员结账单据", B::General, {}, todayTicked, 500350),
        page("会员报表", "会员消费月报", "TRpt_MemberMonthXFfrm", "会员消费月报", B::General, {"会员消费月报"}, monthStart, 500360),
        page("会员报表", "卡类型分类分析", "TRpt_CardTypeFLFXfrm", "卡类型分类分析", B::General, {"会员资料", "卡类型分类分析"}, today, 500370),
        page("会员报表", "卡类型充值消费", "TRpt_CardTypeCzXffrm", "卡类型充值消费", B::General, {"卡类型充值消费"}, today, 500380),
        page("会员报表", "卡类型三率报表", "TRpt_CardTypeSLBBfrm", "卡类型三率报表", B::General, {"卡类型三率报表"}, today, 500390),
        page("人事报表", "人事统计分析", "TRpt_HRTongJiFenXifrm", "人事统计分析", B::Personnel, {"员工资料", "人事统计分析"}, today, 500500),
        page("人事报表", "员工离职分析", "TRpt_HRLZYYFXfrm", "员工离职分析", B::Personnel, {"员工资料", "离职原因分析"}, today, 500510),
        page("", "项目实收分析", "TRpt_XmShiShouFenXifrm", "项目实收分析", B::General, {"项目销售明细"}, monthStart, 500900),
    };
    return pages;
}

const ReportPage *findReportPage(const QString &className)
{
    // The loop variable has to be a reference: the address of a copy would dangle after the
    // return. The comparison is exact, including upper and lower case.
    for (const ReportPage &p : reportPages())
        if (p.className == className)
            return &p;
    return nullptr;
}

} // namespace db::reports

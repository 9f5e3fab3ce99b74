// The report centre's pages: a menu row (module 500) under each entry's caption with its
// default list template, and the indexes the report lists read their tables by.
#include "../ReportPages.h"
#include "../Schema.h"
#include "DefaultReports.h"

#include <array>

namespace db::schema {

void applyReportPageMenus(const StepContext &ctx)
{
    for (const reports::ReportPage &p : reports::reportPages()) {
        if (!p.titles.isEmpty()) {
            insertListWindowMenu(ctx, p.menuId.toInt(), p.entry.toUtf8().constData(), p.className.sliced(1).toLatin1().constData());
            continue;
        }
        // A page whose data carries no title offers none to templates: no list template.
        ctx.insert(QStringLiteral("Sys_Menu"),
                   {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                    QStringLiteral("isPOSPrint")},
                   {p.menuId, p.entry, p.className.sliced(1), QStringLiteral("0"), QStringLiteral("n")});
    }
}

namespace {

// Indexes of the report statements (name, table, columns), made where missing.
void createIndexes(const StepContext &ctx, std::initializer_list<std::array<const char *, 3>> indexes)
{
    for (const auto &ix : indexes)
        ctx.ddl(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                    .arg(QLatin1String(ix[0]), QLatin1String(ix[1]), QLatin1String(ix[2])));
}

} // namespace

void applyReportCentreMenus(const StepContext &ctx)
{
    // The centre's "员工个人档案" has no page, but its entry follows its rights; the item
    // commission page reads its toolbar's rights under its own caption while it is created.
    const char *rows[][2] = {{"500520", "员工个人档案"}, {"500165", "项目推销提成"}};
    for (const auto &r : rows)
        ctx.insert(QStringLiteral("Sys_Menu"),
                   {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                    QStringLiteral("isPOSPrint")},
                   {QString::fromLatin1(r[0]), QString::fromUtf8(r[1]), QString(), QStringLiteral("0"), QStringLiteral("n")});
}

void applyStatisticsIndexes(const StepContext &ctx)
{
    // The card-type analysis counts the cards registered in a date range.
    createIndexes(ctx, {{"IX_HY_Member_CreateDateTime", "HY_Member", "CreateDateTime"}});
}

void applyReportIndexes(const StepContext &ctx)
{
    // Date-bounded runs of the checkout, arrival, deposit and journal lists; the detail
    // tables are read by their vouCode, which the front-desk tables index already.
    createIndexes(ctx, {
        {"IX_SY_CheckOrder_CheckOutDateTime", "SY_CheckOrder", "CheckOutDateTime"},
        {"IX_SY_OpenOrder_vouDate", "SY_OpenOrder", "vouDate"},
        {"IX_SY_OrderDeposita_vouDate", "SY_OrderDeposita", "vouDate"},
        {"IX_SY_OrderDeposita_CheckOutDateTime", "SY_OrderDeposita", "CheckOutDateTime"},
        {"IX_HY_Cardio_vouDate", "HY_Cardio", "vouDate"},
        {"IX_SY_CheckDetail_vouCode", "SY_CheckDetail", "vouCode"},
        {"IX_SY_OrderDepositaDetail_vouCode", "SY_OrderDepositaDetail", "vouCode"},
        {"IX_SY_OrderDetail_vouCode", "SY_OrderDetail", "vouCode, CreateDateTime"},
    });
}

void applyTakingsReportIndexes(const StepContext &ctx)
{
    // The takings and card reports read their tables by day and, per card, by the card: the
    // journal rows of a kind by day, the refunds and renewals of a card, the lines by their
    // checkout time, the day's locker hires and coaching purchases, the cards of a type.
    createIndexes(ctx, {
        {"IX_HY_Cardio_Kind_vouDate", "HY_Cardio", "bill_no, vouDate"},
        {"IX_HY_CardWeiHu_Kind_vouDate", "HY_CardWeiHu", "bill_no, vouDate"},
        {"IX_SY_OrderDetail_CheckOutDateTime", "SY_OrderDetail", "CheckOutDateTime"},
        {"IX_SY_ChuWu_vouDate", "SY_ChuWu", "vouDate"},
        {"IX_SY_PrivateTeach_vouDate", "SY_PrivateTeach", "vouDate"},
        {"IX_HY_Member_CardTypeCode", "HY_Member", "CardTypeCode"},
    });
}

void applyItemLineReportIndexes(const StepContext &ctx)
{
    // The item-line reports bound their lines by the day they were ordered, cancelled or given
    // away; the top-up commission list filters by the workstation, which the journal gains.
    createIndexes(ctx, {
        {"IX_SY_OrderDetail_CreateDateTime", "SY_OrderDetail", "CreateDateTime"},
        {"IX_SY_OrderDetail_CancelDateTime", "SY_OrderDetail", "CancelDateTime"},
        {"IX_SY_OrderDetail_GiveDateTime", "SY_OrderDetail", "GiveDateTime"},
        {"IX_SY_OrderDetail_SalePnl", "SY_OrderDetail", "SalePnl"},
    });
    ctx.ddl(QStringLiteral("ALTER TABLE HY_Cardio ADD COLUMN MC_NM VARCHAR(30)"));
}

} // namespace db::schema

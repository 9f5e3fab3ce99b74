// Coach bookings: one row per booked coach, as the venue bookings keep one per venue, with the
// menu row of the venue booking board.
#include "../CardNumberColumns.h"
#include "../CodeUsage.h"
#include "../ModuleTables.h"
#include "../Schema.h"
#include "BookingTables.h"
#include "DefaultReports.h"

namespace db::schema {

namespace {

const db::modules::Declaration coachBookingTables{"JS", {{QStringLiteral("SY_PrivateTeachOrder")}}};

const cardnumbers::Declaration coachBookingCardNumbers{{QStringLiteral("SY_PrivateTeachOrder"), QStringLiteral("CardCode")}};

// A coach with an active booking stays.
const db::codeusage::Declaration employeeUses{"Employee", {
    {"SY_PrivateTeachOrder", "pnl", QStringLiteral("私教预约"), QStringLiteral("Status IN ('0', '3')")},
}};
const db::codeusage::Declaration shiftUses{"Shift", {{"SY_PrivateTeachOrder", "BanCiCode", QStringLiteral("私教预约")}}};

} // namespace

void applyCoachBookingTables(const StepContext &ctx)
{
    // The venue bookings' columns with the coach in place of the venue, without a deposit.
    createBookingTable(ctx, QStringLiteral("SY_PrivateTeachOrder"), QStringLiteral("pnl"), BookingDeposit::None);
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_PrivateTeachOrder_Coach ON SY_PrivateTeachOrder (pnl, Status, BegDateTime)"));

    insertListWindowMenu(ctx, 100280, "场地预订", "SY_ChangDiOrder");
}

void applyCoachBookingMenu(const StepContext &ctx)
{
    insertListWindowMenu(ctx, 700144, "私教预约", "SY_PrivateTeachOrder");
}

} // namespace db::schema

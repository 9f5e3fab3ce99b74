#pragma once

#include "../Schema.h"

namespace db::schema {

enum class BookingDeposit { Kept, None };

// Creates a booking table: one row per (booking number, booked resource) under the column
// that names the resource (a venue, a coach), with the booking's times, card and stamps.
void createBookingTable(const StepContext &ctx, const QString &table, const QString &resourceColumn, BookingDeposit deposit);

} // namespace db::schema

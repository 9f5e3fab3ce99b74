#pragma once

#include "Procedures.h"

#include <QDate>
#include <optional>

namespace db::proc {

// The operations on a membership leave (HY_Cardleave) of a card, by its leave day
// ("yyyy-MM-dd"): flag "1" audits, "2" un-audits, "3" ends the leave early. One transaction
// (the caller's when one is open); one row whose first column is the message to show. Each
// operation is one conditional update of the leave row, checked by the rows it changed, so
// that of two desks doing the same only one gets through; the other is told why not.
//
// The card's validity moves with the leave, through the card account:
// - the audit of a registered leave whose end is not before its begin stamps shUser and
//   shdate, writes the card's MemberType into the leave and, when the card has an end date,
//   moves it later by the leave's days (lvEndDate - lvBegDate + 1); the days it added (0 for
//   an undated card) are kept in the leave's AddDays;
// - the un-audit of an audited leave not ended clears the stamp and gives back the days its
//   audit added, and no more: a card undated at the audit and dated since loses nothing;
// - ending early an audited leave whose lvEndDate is today or later stamps CancelDate and
//   moves the end date back by the days from today to lvEndDate, never by more than the
//   audit added (AddDays keeps what stays added); this is the rule the check-in follows when
//   it ends a leave at entry.
// Anything else changes nothing and answers why. today: the server's date unless given.
ResultSet pro_Memberlv(const Database &db, const QString &cardCode, const QString &leaveDay, const QString &userCode,
                       const QString &flag, std::optional<QDate> today = std::nullopt);

} // namespace db::proc

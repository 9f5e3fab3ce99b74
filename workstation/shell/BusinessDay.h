#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace workstation {

// The business day for a server time and the club's day start "HH:mm": the server's date,
// or the day before while the time is earlier than the start. nullopt when the start is not
// a valid five-character time (after trimming).
std::optional<QDate> businessDateFor(const QDateTime &serverNow, const QString &startTime);

} // namespace workstation

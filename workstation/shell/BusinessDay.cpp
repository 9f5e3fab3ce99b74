#include "BusinessDay.h"

#include "common/Pub_Function.h"

namespace workstation {

std::optional<QDate> businessDateFor(const QDateTime &serverNow, const QString &startTime)
{
    const QString start = startTime.trimmed();
    if (start.size() != 5 || IsBadTimeText(start))
        return std::nullopt;
    const QString clock = serverNow.time().toString(QStringLiteral("HH:mm"));
    const QDate date = serverNow.date();
    // Both are "HH:mm": comparing the texts compares the times.
    return start > clock ? date.addDays(-1) : date;
}

} // namespace workstation

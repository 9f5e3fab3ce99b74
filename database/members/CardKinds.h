#pragma once

#include <QString>

namespace db::members {

// An SQL expression that names a card's kind by its MemberType code in column: "储值卡",
// "计次卡", "时段卡", "课时卡", and an empty text for any other code. The desk's lists show it as
// 会员类型.
inline QString memberKindName(const QString &column)
{
    return QStringLiteral("CASE %1 WHEN '1' THEN '储值卡' WHEN '2' THEN '计次卡' WHEN '3' THEN '时段卡' WHEN '4' THEN '课时卡' "
                          "ELSE '' END")
        .arg(column);
}

} // namespace db::members

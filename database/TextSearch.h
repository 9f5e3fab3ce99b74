#pragma once

#include <QString>

// Typed search text, matched the same way in SQL and in memory: literally (its "%", "_",
// "\" and quotes are plain characters), without regard to letter case, from the start of the
// value or anywhere in it.
//
//     sql += " AND " + db::search::condition("u.SU_NM");
//     params << db::search::pattern(typed, db::search::Match::Contains);
namespace db::search {

enum class Match { BeginsWith, Contains };

// "LOWER(column) LIKE LOWER(?) ESCAPE '\'": one bound value, the pattern below. The column is
// the caller's own SQL text, never a typed value.
QString condition(const QString &column);
// The bound value of condition(): the typed text with LIKE's special characters escaped.
QString pattern(const QString &typed, Match match);
// The same test on a value already loaded (pick-lists filter their rows in memory).
bool matches(const QString &value, const QString &typed, Match match);

} // namespace db::search

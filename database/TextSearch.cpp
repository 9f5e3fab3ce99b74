/*
 * Builds a LIKE test and its bound pattern as a pair, with a counterpart in memory: condition()
 * names the backslash as the escape character that pattern() puts in.
 */
#include "TextSearch.h"

namespace db::search {

QString condition(const QString &column)
{
    return QStringLiteral("LOWER(%1) LIKE LOWER(?) ESCAPE '\\'").arg(column);
}

QString pattern(const QString &typed, Match match)
{
    QString escaped = match == Match::Contains ? QStringLiteral("%") : QString();
    for (const QChar c : typed) {
        // With Contains, "5_a" becomes "%5\_a%".
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped + u'%';
}

bool matches(const QString &value, const QString &typed, Match match)
{
    return match == Match::BeginsWith ? value.startsWith(typed, Qt::CaseInsensitive)
                                      : value.contains(typed, Qt::CaseInsensitive);
}

} // namespace db::search

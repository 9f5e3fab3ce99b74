#pragma once

#include "database/Database.h"

#include <QStringList>

namespace db {

// The bound form of "column IN (...)": one "?" per value, and the values as parameters in
// the same order. An empty list gives "NULL", which no row matches.
struct InList {
    QString marks;
    Params params;
};

inline InList inList(const QStringList &values)
{
    InList list;
    QStringList marks;
    for (const QString &v : values) {
        marks << QStringLiteral("?");
        list.params << v;
    }
    list.marks = marks.isEmpty() ? QStringLiteral("NULL") : marks.join(QStringLiteral(", "));
    return list;
}

} // namespace db

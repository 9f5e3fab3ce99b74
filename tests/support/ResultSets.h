#pragma once

#include "database/Money.h"
#include "database/procedures/Procedures.h"

#include <QtGlobal>

namespace testsupport {

// The index of a result's column, its name compared without regard to case (PostgreSQL folds
// names to lower case); a missing column ends the test program.
inline int columnOf(const db::proc::ResultSet &rs, const QString &name)
{
    for (int i = 0; i < rs.columns.size(); ++i)
        if (rs.columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    qFatal("no column %s", qPrintable(name));
}

// The money in a row's column (0 for NULL).
inline db::Money moneyAt(const db::proc::ResultSet &rs, int row, const QString &column)
{
    return db::Money::fromVariantOrZero(rs.rows.at(row).at(columnOf(rs, column)));
}

// The first row whose column holds value (compared trimmed, as PostgreSQL pads fixed-width
// codes), or -1.
inline int rowWith(const db::proc::ResultSet &rs, const QString &column, const QString &value)
{
    const int c = columnOf(rs, column);
    for (int r = 0; r < rs.rows.size(); ++r)
        if (rs.rows.at(r).at(c).toString().trimmed() == value)
            return r;
    return -1;
}

// The figure of a row found by its code (0 when the row is missing).
inline db::Money figure(const db::proc::ResultSet &rs, const QString &codeColumn, const QString &code, const QString &column)
{
    const int r = rowWith(rs, codeColumn, code);
    return r < 0 ? db::Money() : moneyAt(rs, r, column);
}

} // namespace testsupport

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

} // namespace testsupport

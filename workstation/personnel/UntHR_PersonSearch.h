#pragma once

#include "database/Database.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// The staff search: the conditions of the staff page's search panel, one row each, and the
// statement they make over HR_PersonnelView. The panel's boxes are built from the same table.
namespace workstation::staffsearch {

enum class Kind {
    DateFrom,      // date box: the calendar date of the column on or after the date
    DateTo,        // ... on or before
    MonthDayFrom,  // date box: the column's "MM-dd" at or after the date's
    MonthDayTo,    // ... at or before
    Equals,        // text box: the column equals the trimmed text
    BeginsWith,    // text box: the column begins with the text, matched literally
    Code,          // code box with a pick-list: the column equals the code
    List,          // list: the column equals the chosen entry's code ("ALL": no condition)
    AtLeast,       // number box: the column at least the number (0: no condition)
    AtMost,        // ... at most
    Employment,    // list: "ZZ" employed (no leaving date), "LZ" left
    Blacklist,     // list: "n" not blacklisted (missing counts as "n"), "y" blacklisted
    Ticked,        // check box: the flag column is "y" (missing counts as "n")
};

struct Condition {
    const char *box;     // the panel box's objectName
    const char *label;   // its caption ("" for the upper end of a range)
    const char *column;  // the view's column
    Kind kind;
};

// Every condition of the panel, in the panel's order.
const QList<Condition> &conditions();

// The entries of a List, Employment or Blacklist box: code and text, "ALL" "全部" first.
QList<std::pair<QString, QString>> entries(const Condition &condition);

// A box's value as the panel holds it: a QDate for a ticked date box (null when unticked), the
// text of a text or code box, the code of the chosen entry, a number, a bool for a check box.
using Values = std::function<QVariant(const QString &box)>;

struct Statement {
    QString sql;
    db::Params params;
};

// The search: the staff of one department (none: every department) that meet every condition
// that applies, ordered by staff number. Every value is a bound parameter. The columns are
// every column of the view, those named in first coming first in that order.
Statement build(const db::Database &db, const QString &secCode, const Values &values, const QStringList &first = {});

} // namespace workstation::staffsearch

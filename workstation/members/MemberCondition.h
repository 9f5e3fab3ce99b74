#pragma once

#include "MemberCodes.h"
#include "database/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The condition the member registers and the member query list their cards under: one table
// of condition fields (panel label, view column, kind of term) and one builder that turns the
// fields that count into terms of HY_MemberView, every value a bound parameter.
namespace workstation::members {

enum class TermKind {
    DateRange,      // the date part of the column on or after / on or before each ticked date
    MonthDayRange,  // the column's "MM-dd" at or after / at or before; across the year end
                    // when the first is later than the second
    Equals,         // a text box: the column equals the trimmed text
    BeginsWith,     // a text box: the column begins with the trimmed text, taken literally
    Code,           // a code box with its pick-list: the column equals the trimmed code
    NumberRange,    // at least / at most each value above 0
    Choice,         // a list box: the column equals the chosen entry's code ("全部" counts not)
};

struct ConditionField {
    QString label;    // "会员卡号"
    QString column;   // "CardCode" of HY_MemberView
    TermKind kind;
    CodeList choices = {};   // Choice: the entries after "全部"
    std::optional<PickList> pickList = {};  // Code: its pick-list
    QString filterBy = {};   // Code: the column of the box whose code narrows the pick-list
};

// The fields of the registers' query panel, in the order their terms are added.
const QList<ConditionField> &registerConditionFields();

// The member query's fields: the registers', with every card type on the 卡类型 pick-list
// (stopped types too, in OrderID order).
const QList<ConditionField> &queryConditionFields();

// What one field holds on the panel.
struct ConditionValue {
    std::optional<QDate> from, to;   // ranges of dates: the ticked ones
    db::Money low, high;             // ranges of numbers: 0 is no bound
    QString text;                    // text and code boxes; the chosen code ("" for "全部")
};

struct Condition {
    QString where;     // "a.MemberType = ? AND ..."
    db::Params params;
};

// The condition of a card kind and card state ("" for every state) with the values of the
// fields (by position in fields; a missing value counts not).
Condition buildCondition(const db::Dialect &dialect, const QString &memberType, const QString &cardStatus,
                         const QList<ConditionField> &fields, const QList<ConditionValue> &values);

// The list statement of a condition: the columns of HY_MemberView rows, in card-number order
// unless the data set that reads it orders them itself (one read a page at a time by CardCode).
enum class ListOrder { CardCode, DataSetKey };
QString memberListSql(const QStringList &columns, const Condition &condition, ListOrder order = ListOrder::CardCode);

} // namespace workstation::members

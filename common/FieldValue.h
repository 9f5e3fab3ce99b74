#pragma once

#include "database/Money.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <optional>

namespace common {

// What a field holds. A query's fields take their kind from the driver; a window declares
// one itself only where the driver cannot tell (SQLite keeps dates as text, and an
// expression column such as sum(...) of whole amounts reads as an integer there).
enum class FieldKind {
    Text,     // short text: codes, names, "y"/"n" flags
    Memo,     // long free text: shown and edited like Text, but never a sort field
    Integer,
    Money,    // exact amounts and quantities (db::Money), shown with 2 decimals
    Boolean,
    Date,
    Time,
    DateTime,
    Blob,     // bytes (pictures, report templates): no text form
};

// Whole numbers and money are numbers: right-aligned, and numbers in a spreadsheet. Every
// other kind stays as it reads, so a code, card or phone number of a Text field keeps its
// leading zeros.
inline bool isNumber(FieldKind kind) { return kind == FieldKind::Integer || kind == FieldKind::Money; }

// The one place that turns database values into what the screen shows and back.
// Held values are normalised by kind, so that a row reads the same whatever engine filled it:
// Text/Memo QString (never a null QString for a non-NULL value), Integer qlonglong,
// Money db::Money, Boolean bool, Date QDate, Time QTime, DateTime QDateTime, Blob QByteArray.
// NULL is an invalid QVariant throughout.
namespace fieldvalue {

// The kind a driver's column type stands for.
FieldKind kindOf(QMetaType columnType);

bool isNull(const QVariant &v);

// A value as the data set holds it. A value that does not fit the kind (text "abc" for an
// integer) is kept as NULL; a date given to a Text field is kept as its canonical text.
QVariant normalise(const QVariant &v, FieldKind kind);

// The text shown on screen: money with 2 decimals, dates "yyyy-MM-dd", times "HH:mm:ss",
// date-times "yyyy-MM-dd HH:mm:ss"; NULL and blobs show as "".
QString displayText(const QVariant &v, FieldKind kind);

// What a user typed, as a held value: nullopt when the text is no value of the kind.
// Empty text is "" for Text and Memo and NULL for every other kind.
std::optional<QVariant> parse(const QString &text, FieldKind kind);

// Orders two held values of one kind; NULL sorts before every value. Text compares by the
// user's collation.
int compare(const QVariant &a, const QVariant &b, FieldKind kind);

// The characters a user may type into a box of a number kind (Integer, Money with at most 4
// decimals), half-typed numbers such as "-" included; an empty pattern for other kinds.
QRegularExpression typingPattern(FieldKind kind);
// An amount as a money column keeps it exactly on both engines: a sign, at most
// db::Money::WholeDigits whole digits and at most the given decimals (0 to 4).
QRegularExpression amountPattern(int decimals = 4);

// A number by a display mask such as "行数：###", "#,##0.00" or "####.##": "0" a digit always
// shown, "#" a digit shown only when significant, "," thousands grouping, "." the decimal
// point; the text before the first and after the last digit place stands as it is. Rounds
// half away from zero to the mask's decimals; trailing "#" decimals drop their zeros, so
// "####.##" shows 12.50 as "12.5" and zero as "" (as the masks have always shown them).
QString formatMask(const QString &mask, db::Money value);

// Whether two held values are the same (a changed field is written, an unchanged one not).
bool same(const QVariant &a, const QVariant &b, FieldKind kind);

} // namespace fieldvalue
} // namespace common

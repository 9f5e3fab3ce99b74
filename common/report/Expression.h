#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

// The expressions of a report's texts: everything in square brackets, "合计:[SUM(结账明细.金额)|0.00]".
// An expression is one of
//   数据集.标签        a field of a data set (by its name or user name) by display label or field
//                      name; the label may be quoted: 会员资料."No."
//   标签               a variable, a built-in (Page, TotalPages, Date, Time, Line) or a field of
//                      the band's own data set
//   SUM(数据集.标签)   the sum over the rows of the enclosing group, else over all rows
//   COUNT(数据集)      the number of those rows; COUNT() counts the band's own data set (outside
//                      a data band: the report's first; 0 when the report has none)
//   Name('text', ...)  a function the report registered (GetControlValue)
//   'text', 12.5       literals
// optionally followed by "|" and a display format: "0.00", "#,##0.00" for numbers, a date
// pattern ("yyyy-MM-dd HH:mm") for dates. There is no arithmetic and no script.
namespace common::report {

// What expressions read; the layout answers for the band it is printing.
class ExpressionContext {
public:
    virtual ~ExpressionContext() = default;
    virtual bool isDataSet(const QString &name) const = 0;
    // nullopt when the data set has no such field.
    virtual std::optional<QVariant> field(const QString &dataSet, const QString &label) const = 0;
    // A bare name: variable, built-in or a field of the band's data set; nullopt: unknown.
    virtual std::optional<QVariant> name(const QString &name) const = 0;
    // SUM or COUNT (label empty for COUNT); nullopt when the data set or field is unknown.
    virtual std::optional<QVariant> aggregate(const QString &function, const QString &dataSet, const QString &label) const = 0;
    // A registered function; nullopt when none has that name.
    virtual std::optional<QVariant> call(const QString &function, const QVariantList &args) const = 0;
};

// Replaces every bracketed expression of a text by its value's display text. False (with
// the faulty expression in error) when one cannot be evaluated. "[[" stands for a "[".
// A text that is one expression and nothing else also gives that value in *value (else an
// invalid value): what it is, a number or a code, beyond how it reads.
bool expandText(const QString &text, const ExpressionContext &context, QString &result, QString *error,
                QVariant *value = nullptr);

// True when a name can stand in an expression as it is (no quotes, dots, brackets,
// parentheses, commas, bars or spaces).
bool isPlainName(const QString &name);
// The expression text that reads a field, 数据集.标签, the label quoted when it is no plain
// name. The data set must be a plain name.
QString fieldReference(const QString &dataSet, const QString &label);

// A value as shown: money with 2 decimals, dates "yyyy-MM-dd", date-times
// "yyyy-MM-dd HH:mm:ss"; with a format, numbers and dates as it says.
QString formatValue(const QVariant &value, const QString &format = QString());

} // namespace common::report

/*
 * Turns raw database variants into one held form per kind, and held values into screen text and
 * back. normalise is the centre: displayText passes its input through it, and parse relies on it
 * for kinds such as money and dates. compare and same read their variants directly, so both
 * arguments must already be normalised to the kind given. formatMask stands apart and works on an
 * exact db::Money by text handling, with no floating point. The one object kept between calls is
 * the collator that text comparisons share.
 */
#include "FieldValue.h"

#include "database/Database.h"

#include <QCollator>
#include <algorithm>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace common::fieldvalue {

namespace {

const QString kTimeFormat = QStringLiteral("HH:mm:ss");

// A date-time gives its time of day. Text must match one format completely: "7:05" fails the first
// three and is taken by "H:mm", while text with anything after the seconds matches none and gives
// nullopt.
std::optional<QTime> timeOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime().isValid() ? std::optional(v.toTime()) : std::nullopt;
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().isValid() ? std::optional(v.toDateTime().time()) : std::nullopt;
    const QString s = v.toString().trimmed();
    for (const char *format : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime t = QTime::fromString(s, QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

// Integer types and bool convert directly; the rest, text included, goes through db::Money. A
// remainder after dividing by Scale means a fraction, so 42.5 gives nullopt instead of being cut
// to 42.
std::optional<qlonglong> integerOf(const QVariant &v)
{
    if (kindOf(v.metaType()) == FieldKind::Integer)
        return v.toLongLong();
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    // Numbers with decimals (a REAL, "42.0000" from a NUMERIC column) count when they are whole.
    const auto m = db::Money::fromVariant(v);
    if (!m || m->units() % db::Money::Scale != 0)
        return std::nullopt;
    return m->units() / db::Money::Scale;
}

// Built at the first text comparison and shared from then on, so a sort does not construct one per
// comparison. A default locale set later is not picked up.
const QCollator &collator()
{
    static const QCollator c; // the user's locale
    return c;
}

} // namespace

// Money is tested first because its metatype id is assigned at run time and cannot be a case
// label. Memo is not returned here: a string column reads as Text, and so does an unlisted type.
FieldKind kindOf(QMetaType type)
{
    if (type == QMetaType::fromType<db::Money>())
        return FieldKind::Money;
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Money;
    case QMetaType::Bool:
        return FieldKind::Boolean;
    case QMetaType::QDate:
        return FieldKind::Date;
    case QMetaType::QTime:
        return FieldKind::Time;
    case QMetaType::QDateTime:
        return FieldKind::DateTime;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    default:
        return FieldKind::Text;
    }
}

// Covers an empty variant as well as the typed null an SQL driver returns for a NULL column. A
// variant holding a null QString is not null in Qt 6; normalise turns that into "".
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QVariant normalise(const QVariant &v, FieldKind kind)
{
    if (isNull(v))
        return {};
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo: {
        const QString s = db::value::text(v);
        return s.isNull() ? QStringLiteral("") : s;
    }
    case FieldKind::Integer: {
        const auto n = integerOf(v);
        return n ? QVariant(*n) : QVariant();
    }
    case FieldKind::Money: {
        const auto m = db::Money::fromVariant(v);
        return m ? QVariant::fromValue(*m) : QVariant();
    }
    // Tried in order: a bool, a whole number (non-zero is true), then a letter or word. Text "1"
    // is settled as a number, " Y " is trimmed and lowered to true, and "yes" matches nothing and
    // becomes NULL.
    case FieldKind::Boolean:
        if (v.metaType().id() == QMetaType::Bool)
            return v.toBool();
        if (const auto n = integerOf(v))
            return *n != 0;
        {
            const QString s = v.toString().trimmed().toLower();
            if (s == u"y" || s == u"true" || s == u"t")
                return true;
            if (s == u"n" || s == u"false" || s == u"f")
                return false;
        }
        return {};
    case FieldKind::Date: {
        const auto d = db::value::date(v);
        return d ? QVariant(*d) : QVariant();
    }
    case FieldKind::Time: {
        const auto t = timeOf(v);
        return t ? QVariant(*t) : QVariant();
    }
    case FieldKind::DateTime: {
        const auto dt = db::value::dateTime(v);
        return dt ? QVariant(*dt) : QVariant();
    }
    case FieldKind::Blob:
        return v.toByteArray();
    }
    return {};
}

QString displayText(const QVariant &raw, FieldKind kind)
{
    const QVariant v = normalise(raw, kind);
    if (isNull(v))
        return QStringLiteral("");
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        return v.toString();
    case FieldKind::Integer:
        return QString::number(v.toLongLong());
    case FieldKind::Money:
        return v.value<db::Money>().toDisplay();
    case FieldKind::Boolean:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case FieldKind::Date:
        return db::canonicalDate(v.toDate());
    case FieldKind::Time:
        return v.toTime().toString(kTimeFormat);
    case FieldKind::DateTime:
        return db::canonicalDateTime(v.toDateTime());
    case FieldKind::Blob:
        return QStringLiteral("");
    }
    return QStringLiteral("");
}

// The result has two levels: nullopt refuses the text, while an optional holding an invalid
// QVariant accepts it as NULL. Text and Memo come back untouched, surrounding spaces included.
std::optional<QVariant> parse(const QString &text, FieldKind kind)
{
    if (kind == FieldKind::Text || kind == FieldKind::Memo)
        return text.isNull() ? QStringLiteral("") : text;
    if (kind == FieldKind::Blob)
        return std::nullopt;
    if (text.trimmed().isEmpty())
        return QVariant();
    // Typed integers skip normalise, which would take "42.0" as 42. Here that is refused, as is a
    // number too large for qlonglong.
    if (kind == FieldKind::Integer) {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(n) : std::nullopt;
    }
    // Blank text has been dealt with above, so a NULL from normalise can only mean that the text
    // does not fit the kind.
    const QVariant v = normalise(text, kind);
    if (isNull(v))
        return std::nullopt;
    return v;
}

// Use the sign of the result, not its size, since the collator may return any negative or positive
// number. Two NULLs compare equal.
int compare(const QVariant &a, const QVariant &b, FieldKind kind)
{
    const bool na = isNull(a), nb = isNull(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    auto order = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        return collator().compare(a.toString(), b.toString());
    case FieldKind::Integer:
        return order(a.toLongLong(), b.toLongLong());
    case FieldKind::Money:
        return order(a.value<db::Money>(), b.value<db::Money>());
    case FieldKind::Boolean:
        return order(a.toBool(), b.toBool());
    case FieldKind::Date:
        return order(a.toDate(), b.toDate());
    case FieldKind::Time:
        return order(a.toTime(), b.toTime());
    case FieldKind::DateTime:
        return order(a.toDateTime(), b.toDateTime());
    case FieldKind::Blob:
        return order(a.toByteArray(), b.toByteArray());
    }
    return 0;
}

bool same(const QVariant &a, const QVariant &b, FieldKind kind)
{
    const bool na = isNull(a), nb = isNull(b);
    if (na || nb)
        return na == nb;
    // Collation may rank two different strings as equal, and an edit from one to the other would
    // then pass for no change and not be written.
    if (kind == FieldKind::Text || kind == FieldKind::Memo)
        return a.toString() == b.toString(); // exact, not by collation
    return compare(a, b, kind) == 0;
}

// The integer pattern sets no limit on length; parse refuses a number that overflows.
QRegularExpression typingPattern(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Money: return amountPattern(4);
    case FieldKind::Integer: return QRegularExpression(QStringLiteral("^[-+]?\\d*$"));
    default: return QRegularExpression();
    }
}

// With 2 decimals "12.", ".5" and the empty string match, and "12.345" does not. With 0 no point
// is accepted, and more than 4 counts as 4.
QRegularExpression amountPattern(int decimals)
{
    const QString fraction = decimals > 0 ? QStringLiteral("(\\.\\d{0,%1})?").arg(std::clamp(decimals, 1, 4)) : QString();
    return QRegularExpression(QStringLiteral("^[-+]?\\d{0,%1}%2$").arg(db::Money::WholeDigits).arg(fraction));
}

// Splits the mask into prefix, whole places, fraction places and suffix, then fits the rounded
// digits into them. "#,##0.00" with 1234.5 needs 1 whole digit and 2 decimals: "1234" and "50"
// become "1,234.50".
QString formatMask(const QString &mask, db::Money value)
{
    const auto isPlace = [](QChar c) { return c == u'#' || c == u'0'; };
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < mask.size(); ++i)
        if (isPlace(mask[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return mask; // no digit place: the mask is all text
    const QString prefix = mask.left(first);
    const QString suffix = mask.mid(last + 1);
    const QString pattern = mask.mid(first, last - first + 1);
    // The point is searched between the first and last digit place, so the one in a prefix such as
    // "No. " stays plain text.
    const qsizetype point = pattern.indexOf(u'.');
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);

    const bool grouped = whole.contains(u',');
    // From the first "0" on, every place is obligatory, a later "#" too: "#,##0" needs 1 digit and
    // "0##" needs 3. Commas do not count.
    const qsizetype firstZero = whole.indexOf(u'0');
    int minWholeDigits = 0;
    if (firstZero >= 0)
        for (qsizetype i = firstZero; i < whole.size(); ++i)
            minWholeDigits += isPlace(whole[i]) ? 1 : 0;
    // minDecimals ends as the position of the last "0", so "0.0#" has 2 decimals of which 1 must
    // show.
    int decimals = 0, minDecimals = 0;
    for (QChar c : fraction)
        if (isPlace(c)) {
            ++decimals;
            if (c == u'0')
                minDecimals = decimals;
        }

    // Money holds 4 decimals: more decimal places than that are zeros.
    const db::Money rounded = value.rounded(std::min(decimals, 4));
    const QString exact = rounded.toString(4); // "-1234.5600"
    // The sign is read after rounding: -0.004 at 2 decimals is zero by now and gets no minus.
    const bool negative = exact.startsWith(u'-');
    const qsizetype dot = exact.indexOf(u'.');
    QString wholeDigits = exact.mid(negative ? 1 : 0, dot - (negative ? 1 : 0));
    // Pads or cuts to the mask's length. Rounding came first, so the digits cut are zeros: "5600"
    // becomes "56" for 2 places and "560000" for 6.
    QString fractionDigits = exact.mid(dot + 1).leftJustified(decimals, u'0', true);
    // A lone zero counts as not significant. The padding below restores it where the mask has a
    // "0", so 0.5 shows as "0.50" by "#,##0.00" but as ".5" by "####.##".
    if (wholeDigits == u"0")
        wholeDigits.clear();
    if (wholeDigits.size() < minWholeDigits)
        wholeDigits = wholeDigits.rightJustified(minWholeDigits, u'0');
    while (fractionDigits.size() > minDecimals && fractionDigits.endsWith(u'0'))
        fractionDigits.chop(1);
    // Runs from the right, so an insertion does not shift the positions still to come: "1234567"
    // becomes "1234,567", then "1,234,567". Padding comes first so that its zeros are grouped too.
    if (grouped)
        for (qsizetype i = wholeDigits.size() - 3; i > 0; i -= 3)
            wholeDigits.insert(i, u',');

    QString number = wholeDigits;
    if (!fractionDigits.isEmpty())
        number += u'.' + fractionDigits;
    // The minus goes before the prefix, not next to the digits: mask "A#0" with -5 gives "-A5".
    return (negative ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

} // namespace common::fieldvalue

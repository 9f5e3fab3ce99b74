/*
 * Parses, formats, rounds and multiplies money as whole counts of ten-thousandths. Products and
 * quotients are formed in 128 bits and pass through roundDiv, which rounds and checks the range
 * before narrowing to 64 bits. Unreadable text comes back as nullopt, while arithmetic out of
 * range throws MoneyOverflow.
 */
#include "Money.h"

#include "Errors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace db {

namespace {

// value / divisor rounded half away from zero; divisor > 0.
std::int64_t roundDiv(__int128 value, __int128 divisor)
{
    // Division truncates toward zero and the remainder takes the value's sign, so the correction
    // steps away from zero: -25 / 10 gives q -2, r -5, and then -3.
    __int128 q = value / divisor;
    __int128 r = value % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        q += value < 0 ? -1 : 1;
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
        moneyOverflowed("a product or quotient");
    return static_cast<std::int64_t>(q);
}

// n must not exceed 18, as 10^19 does not fit in 64 bits; the largest used here is 14.
constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

void moneyOverflowed(const char *operation)
{
    throw MoneyOverflow(QStringLiteral("money arithmetic overflowed (%1)").arg(QLatin1String(operation)));
}

QString Money::overflowMessage()
{
    return QStringLiteral("金额超出范围,不能超过%1!").arg(largest().toPlain());
}

std::optional<Money> Money::parse(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    __int128 whole = 0;
    int wholeDigits = 0;
    for (; i < text.size() && text[i].isDigit(); ++i, ++wholeDigits) {
        whole = whole * 10 + text[i].digitValue();
        // Checking after each digit keeps whole small however long the text is.
        if (whole > std::numeric_limits<std::int64_t>::max() / Scale)
            return std::nullopt;
    }
    __int128 fraction = 0; // in units of 10^-digits
    int fractionDigits = 0;
    if (i < text.size() && text[i] == u'.') {
        for (++i; i < text.size() && text[i].isDigit(); ++i) {
            // Digits past the 18th are consumed but dropped; the fifth decimal alone decides the
            // rounding, so the result is the same.
            if (fractionDigits < 18) {
                fraction = fraction * 10 + text[i].digitValue();
                ++fractionDigits;
            }
        }
    }
    // Leftover text such as the "e2" of "1e2" is refused, as is a lone sign or point; ".5" and
    // "5." pass.
    if (i != text.size() || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    __int128 units = whole * Scale;
    // "12.5" gives 120000 + 5 × 1000 = 125000 units; "0.00005" gives roundDiv(5, 10) = 1 unit.
    if (fractionDigits <= 4)
        units += fraction * pow10(4 - fractionDigits);
    else
        units += roundDiv(fraction, pow10(fractionDigits - 4));
    // The fraction can still push a whole part that passed the earlier check over the limit, as in
    // 922337203685477.9999.
    if (units > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return fromUnits(static_cast<std::int64_t>(negative ? -units : units));
}

std::optional<Money> Money::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromWhole(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // (beyond the range a 64-bit count holds, llround has no defined result)
        if (!std::isfinite(d) || std::abs(d) >= 9.2e14)
            return std::nullopt;
        return fromUnits(std::llround(d * Scale));
    }
    default:
        return parse(v.toString());
    }
}

QString Money::toPlain() const
{
    // Four decimals guarantee a point in the text, so stripping zeros stops there: 100 goes from
    // "100.0000" to "100." to "100".
    QString s = toString(4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString Money::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    // Rounding comes before splitting, so 1.996 at two decimals carries to "2.00", and -0.004
    // becomes "0.00" without a minus.
    const std::int64_t r = rounded(decimals).m_units;
    const std::int64_t absUnits = r < 0 ? -r : r;
    QString s = QString::number(absUnits / Scale);
    if (decimals > 0) {
        const std::int64_t frac = (absUnits % Scale) / pow10(4 - decimals);
        s += u'.' + QString::number(frac).rightJustified(decimals, u'0');
    }
    return r < 0 ? u'-' + s : s;
}

Money Money::rounded(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const std::int64_t step = pow10(4 - decimals);
    return fromUnits(roundDiv(m_units, step) * step);
}

Money Money::times(Money factor) const
{
    // Both factors carry Scale, so one division removes the extra: 2.5 × 0.88 is 25000 × 8800 /
    // 10000 = 22000 units, or 2.2.
    return fromUnits(roundDiv(static_cast<__int128>(m_units) * factor.m_units, Scale));
}

Money Money::timesRatio(Money numerator, Money denominator) const
{
    Q_ASSERT(!denominator.isZero());
    if (denominator.isZero())
        return Money();
    __int128 value = static_cast<__int128>(m_units) * numerator.m_units;
    __int128 divisor = denominator.m_units;
    // roundDiv needs a positive divisor, so the sign moves to the value. The two scales cancel: 10
    // × 1 / 3 gives 33333 units, or 3.3333.
    if (divisor < 0) {
        value = -value;
        divisor = -divisor;
    }
    return fromUnits(roundDiv(value, divisor));
}

} // namespace db

#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace db {

// Raised by Money arithmetic whose result a 64-bit count of ten-thousandths cannot hold.
// Nothing has been written yet: a writer refuses the operation with overflowMessage().
[[noreturn]] void moneyOverflowed(const char *operation);

// An exact amount of money: a 64-bit count of ten-thousandths, as the NUMERIC(19,4)
// money columns hold it. Arithmetic never goes through double, and never wraps: a result
// out of range raises MoneyOverflow (Errors.h).
class Money {
public:
    static constexpr std::int64_t Scale = 10000;
    // Whole digits an amount may have to be kept exactly on both engines: PostgreSQL's
    // NUMERIC(19,4) keeps 15, but SQLite keeps a decimal as a double, exact to 15 significant
    // digits, and 4 of them are the decimals.
    static constexpr int WholeDigits = 11;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { Money m; m.m_units = tenThousandths; return m; }
    static constexpr Money fromWhole(std::int64_t whole)
    {
        std::int64_t units = 0;
        if (__builtin_mul_overflow(whole, Scale, &units))
            moneyOverflowed("fromWhole");
        return fromUnits(units);
    }
    // The largest amount a money column keeps (99999999999.9999); the smallest is its negative.
    static constexpr Money largest() { return fromUnits(100'000'000'000 * Scale - 1); }
    constexpr bool fitsColumn() const { return m_units <= largest().m_units && m_units >= -largest().m_units; }

    // Parses "12", "-3.5", " 0.1000 ", "1e2" is refused; more than 4 decimals are rounded
    // half away from zero. Empty or malformed text gives nullopt.
    static std::optional<Money> parse(const QString &text);
    // A value as a driver hands it over: numbers, numeric text, or our own Money.
    // A double (SQLite's REAL) is rounded to 4 decimals. NULL and non-numbers give nullopt.
    static std::optional<Money> fromVariant(const QVariant &v);
    // Same, with NULL and non-numbers read as zero.
    static Money fromVariantOrZero(const QVariant &v) { return fromVariant(v).value_or(Money()); }

    constexpr std::int64_t units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }

    // Text with the given decimals (rounded half away from zero), "." as separator, no grouping.
    QString toString(int decimals = 4) const;
    // Two decimals, as money is shown on screen.
    QString toDisplay() const { return toString(2); }
    // The shortest plain form, as messages write numbers: "12", "12.5", "-0.0001".
    QString toPlain() const;
    double toDouble() const { return double(m_units) / Scale; }

    // Round to the given number of decimals (0..4), half away from zero.
    Money rounded(int decimals) const;

    constexpr Money operator-() const { return Money() - *this; }
    constexpr Money &operator+=(Money o)
    {
        if (__builtin_add_overflow(m_units, o.m_units, &m_units))
            moneyOverflowed("+");
        return *this;
    }
    constexpr Money &operator-=(Money o)
    {
        if (__builtin_sub_overflow(m_units, o.m_units, &m_units))
            moneyOverflowed("-");
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr Money operator*(Money a, std::int64_t n)
    {
        std::int64_t units = 0;
        if (__builtin_mul_overflow(a.m_units, n, &units))
            moneyOverflowed("*");
        return fromUnits(units);
    }
    friend constexpr Money operator*(std::int64_t n, Money a) { return a * n; }
    // Multiply by an exact decimal factor given as a Money-scaled value (a quantity or a
    // rate with up to 4 decimals), rounding the product half away from zero.
    Money times(Money factor) const;
    // this x numerator / denominator in one step (a share of a value: quantity x value /
    // quantity), rounded half away from zero; the denominator must not be zero.
    Money timesRatio(Money numerator, Money denominator) const;
    // The refusal a writer shows for an amount beyond largest() or an overflowing sum.
    static QString overflowMessage();
    // this / divisor to 4 decimals (a unit price: value / quantity); the divisor must not be zero.
    Money dividedBy(Money divisor) const { return timesRatio(fromWhole(1), divisor); }
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    std::int64_t m_units = 0;
};

} // namespace db

Q_DECLARE_METATYPE(db::Money)

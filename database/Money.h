#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace db {

// An exact amount of money: a 64-bit count of ten-thousandths, as the NUMERIC(19,4)
// money columns hold it. Arithmetic never goes through double.
class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { Money m; m.m_units = tenThousandths; return m; }
    static constexpr Money fromWhole(std::int64_t whole) { return fromUnits(whole * Scale); }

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

    constexpr Money operator-() const { return fromUnits(-m_units); }
    constexpr Money &operator+=(Money o) { m_units += o.m_units; return *this; }
    constexpr Money &operator-=(Money o) { m_units -= o.m_units; return *this; }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr Money operator*(Money a, std::int64_t n) { return fromUnits(a.m_units * n); }
    friend constexpr Money operator*(std::int64_t n, Money a) { return a * n; }
    // Multiply by an exact decimal factor given as a Money-scaled value (a quantity or a
    // rate with up to 4 decimals), rounding the product half away from zero.
    Money times(Money factor) const;
    // this x numerator / denominator in one step (a share of a value: quantity x value /
    // quantity), rounded half away from zero; the denominator must not be zero.
    Money timesRatio(Money numerator, Money denominator) const;
    // this / divisor to 4 decimals (a unit price: value / quantity); the divisor must not be zero.
    Money dividedBy(Money divisor) const { return timesRatio(fromWhole(1), divisor); }
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    std::int64_t m_units = 0;
};

} // namespace db

Q_DECLARE_METATYPE(db::Money)

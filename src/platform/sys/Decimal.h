// Exact decimal for money: a signed count of millionths in 64 bits (six fractional digits, up to
// ±9223372036854.775807). Read from texts and from JSON numbers by their shortest round-trip text,
// so 0.1 is exactly 0.1; a value it cannot hold exactly is refused, never rounded. Only products
// and quotients of two decimals, and the fixed-point texts, round: half away from zero.
#pragma once

#include "sys/Error.h"

#include <QString>

#include <compare>
#include <optional>

namespace sys {

class Value;

class Decimal {
public:
    static constexpr int kScale = 6;
    static constexpr qint64 kUnit = 1'000'000;

    inline static const QString kErrorDomain = QStringLiteral("sys.decimal");
    enum ErrorCode : qint64 {
        NotANumber = 1,  // no number at all, or a value of another kind
        TooPrecise = 2,  // a digit other than 0 beyond the sixth decimal
        OutOfRange = 3,  // beyond what 64 bits of millionths hold
        DivisionByZero = 4,
    };

    // Zero.
    constexpr Decimal() = default;

    // A count of millionths; the one value without a negation (the lowest 64-bit integer) is
    // refused, so that negating never overflows.
    [[nodiscard]] static std::optional<Decimal> fromMicros(qint64 micros);
    [[nodiscard]] static std::optional<Decimal> fromInteger(qint64 units, Error *error = nullptr);
    // An optional sign, digits with an optional point ("12.50", "-1", ".5", "3."), then an
    // optional exponent ("1e3", "2.5E-2"). Nothing else: no spaces, separators or words. Zeros
    // after the sixth decimal are taken ("0.10000000" is 0.1), any other digit there is refused.
    [[nodiscard]] static std::optional<Decimal> fromString(
        const QString &text, Error *error = nullptr);
    // A string as fromString, an integer exactly, a double by its shortest round-trip text
    // (99.9 is 99.9, 1e-7 is refused); booleans, nothing, null and containers are refused.
    [[nodiscard]] static std::optional<Decimal> fromValue(
        const Value &value, Error *error = nullptr);

    [[nodiscard]] qint64 micros() const { return _micros; }
    [[nodiscard]] bool isZero() const { return _micros == 0; }
    [[nodiscard]] bool isNegative() const { return _micros < 0; }
    [[nodiscard]] Decimal negated() const { return Decimal(-_micros); }

    // Exact; nullopt (and OutOfRange) when the result does not fit.
    [[nodiscard]] std::optional<Decimal> add(const Decimal &other, Error *error = nullptr) const;
    [[nodiscard]] std::optional<Decimal> subtract(
        const Decimal &other, Error *error = nullptr) const;
    [[nodiscard]] std::optional<Decimal> multiply(qint64 factor, Error *error = nullptr) const;
    // Rounded to six decimals, half away from zero.
    [[nodiscard]] std::optional<Decimal> multiply(
        const Decimal &other, Error *error = nullptr) const;
    [[nodiscard]] std::optional<Decimal> divide(
        const Decimal &divisor, Error *error = nullptr) const;

    auto operator<=>(const Decimal &) const = default;

    // The shortest text, which is also the wire form: "50", "12.5", "-0.0009".
    [[nodiscard]] QString toString() const;
    // Exactly `fractionDigits` decimals (0 to 6), rounded half away from zero, as "%.2f" and
    // "%.1f" show money: 254.745 gives "254.75", -0.125 gives "-0.13". A value that rounds to
    // zero shows no sign.
    [[nodiscard]] QString toFixed(int fractionDigits) const;

private:
    explicit constexpr Decimal(qint64 micros) : _micros(micros) { }

    qint64 _micros = 0;
};

}  // namespace sys

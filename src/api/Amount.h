// The app's two readers of an amount of money, used by every money screen and model: the
// strict one answers nothing for anything it cannot read exactly, and the display one shows
// such a value as "--", never as a zero it made up.
#pragma once

#include "sys/Decimal.h"

#include <QString>

#include <optional>

namespace sys {
class Value;
}

namespace Amount {

// Shown in place of an amount that could not be read.
inline const QString kUnreadableText = QStringLiteral("--");
// Why a money action is refused (and stays disabled) while an amount it needs is unreadable.
inline const QString kUnreadableMessage = QStringLiteral("金额读取失败，请刷新后重试");

// A JSON number (an integer exactly, a double by its shortest text), or a text that is nothing
// but a plain number: an optional minus, digits and at most one point ("12.50", "-1", ".5").
// Nothing for nil, null, booleans, containers, spaces, signs of currency, separators, words, an
// exponent, more than six decimals or a value beyond the range.
[[nodiscard]] std::optional<sys::Decimal> strict(const sys::Value &value);
[[nodiscard]] std::optional<sys::Decimal> strict(const QString &text);

// The amount with `decimals` decimals, rounded half away from zero ("%.2f" of money), or
// kUnreadableText.
[[nodiscard]] QString display(const std::optional<sys::Decimal> &amount, int decimals = 2);
[[nodiscard]] QString display(const sys::Value &value, int decimals = 2);

}  // namespace Amount

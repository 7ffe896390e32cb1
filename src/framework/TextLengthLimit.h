// The length rule of the app's text inputs: lengths in UTF-16 units, nothing cut while the
// Chinese keyboard composes, and a cut that never splits a character in two.
#pragma once

#include <QString>

#include <optional>

namespace TextLengthLimit {

// The tip shown when a text was cut; filled with the limit.
inline constexpr const char *kTipFormat = "最多输入%ld个字符";
inline constexpr const char *kChineseInputMode = "zh-Hans";

// The longest prefix of at most `limit` units that does not end in the first half of a
// surrogate pair: an emoji that does not fit is dropped whole rather than left broken (a lone
// half turns into U+FFFD once sent). A negative limit counts as unlimited.
QString prefixWithinLimit(const QString &text, qint64 limit);

// The rule of limitMaxNum:showLimitTip: for an input holding `text`, `composing` when it has
// marked text: while a keyboard whose language contains "zh-Hans" composes nothing happens;
// otherwise a text longer than `max` (unsigned comparison, so a negative maximum never cuts)
// comes back cut, after the tip toast on the last window when `showTip`. Empty when the text
// stays as it is.
std::optional<QString> limitMaxNum(const QString &text, bool composing, qint64 max, bool showTip);

}  // namespace TextLengthLimit

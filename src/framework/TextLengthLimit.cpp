/*
 * Decides whether an input's text is too long and returns the shortened text, leaving it to the
 * caller to put it back.
 */
#include "framework/TextLengthLimit.h"

#include "framework/ProgressHUDSimple.h"

#include "sys/Format.h"
#include "ui/TextInput.h"

namespace TextLengthLimit {

QString prefixWithinLimit(const QString &text, qint64 limit)
{
    if (limit < 0 || text.size() <= limit)
        return text;
    qsizetype keep = qsizetype(limit);
    // An "a" followed by an emoji has 3 units; a limit of 2 would split the pair, so only "a" is
    // kept.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate() && text.at(keep).isLowSurrogate())
        --keep;
    return text.left(keep);
}

std::optional<QString> limitMaxNum(const QString &text, bool composing, qint64 max, bool showTip)
{
    if (composing
        && ui::TextInputMode::currentPrimaryLanguage().contains(QLatin1String(kChineseInputMode)))
        return std::nullopt;
    if (quint64(text.size()) <= quint64(max))
        return std::nullopt;
    if (showTip)
        ProgressHUDSimple::showWindowMessageThenHide(sys::format(kTipFormat, max));
    return prefixWithinLimit(text, max);
}

}  // namespace TextLengthLimit

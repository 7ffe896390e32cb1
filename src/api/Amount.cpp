#include "api/Amount.h"

#include "sys/Value.h"

namespace Amount {

namespace {

// An amount as a person writes it; sys::Decimal alone would also take "1e3" or "+5".
bool isPlainNumber(const QString &text)
{
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

}  // namespace

std::optional<sys::Decimal> strict(const QString &text)
{
    if (!isPlainNumber(text))
        return std::nullopt;
    return sys::Decimal::fromString(text);
}

std::optional<sys::Decimal> strict(const sys::Value &value)
{
    if (value.isString())
        return strict(value.toString());
    // A boolean counts as a number to the value type, never as an amount.
    if (!value.isInt() && !value.isDouble())
        return std::nullopt;
    return sys::Decimal::fromValue(value);
}

QString display(const std::optional<sys::Decimal> &amount, int decimals)
{
    return amount ? amount->toFixed(decimals) : kUnreadableText;
}

QString display(const sys::Value &value, int decimals)
{
    return display(strict(value), decimals);
}

}  // namespace Amount

/*
 * Looks up one entry of the nested "message" dictionary and returns it as text; a missing level or
 * entry gives null, and the date reader turns that into no value.
 */
#include "chat/core/NSDictionaryEaseMobMessageExt.h"

#include "sys/DateTime.h"

namespace {

QString easeMobMessageText(const sys::DictionaryPtr &dictionary, const QString &key)
{
    const sys::DictionaryPtr message
        = dictionary ? dictionary->value(QStringLiteral("message")).dictionary() : nullptr;
    if (!message)
        return QString();
    const sys::Value value = message->value(key);
    return value.isNothing() ? QString() : value.toString();
}

}  // namespace

namespace NSDictionaryEaseMobMessageExt {

// What is returned as the title is the entry named "type".
QString em_title(const sys::DictionaryPtr &dictionary)
{
    return easeMobMessageText(dictionary, QStringLiteral("type"));
}

QString em_url(const sys::DictionaryPtr &dictionary)
{
    return easeMobMessageText(dictionary, QStringLiteral("url"));
}

std::optional<double> em_date(const sys::DictionaryPtr &dictionary)
{
    const QString text = easeMobMessageText(dictionary, QStringLiteral("create_time"));
    // A missing entry ends here, before the formatter; text in another form is left to
    // dateFromString.
    if (text.isNull())
        return std::nullopt;
    sys::DateFormatter formatter;
    formatter.setDateFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return formatter.dateFromString(text);
}

}  // namespace NSDictionaryEaseMobMessageExt

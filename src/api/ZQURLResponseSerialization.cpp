#include "api/ZQURLResponseSerialization.h"

#include "api/RequestLogMasking.h"
#include "sys/Json.h"
#include "sys/Logger.h"

namespace {

// Optional white space and sign, digits, an optional fraction and white space: the texts that
// servers send in place of a number.
bool isNumericText(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
        ++i;
    if (i == digitsStart)
        return false;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            ++i;
    }
    return i == t.size();
}

// The envelope's "code" decides success, and an unreadable one would read as 0, that is
// success: such a reply is not understood.
bool hasUnreadableCode(const sys::Value &reply)
{
    const auto dict = reply.dictionary();
    if (!dict || !dict->contains(QStringLiteral("code")))
        return false;
    const sys::Value code = dict->value(QStringLiteral("code"));
    if (code.isNull() || code.isInt() || code.isDouble())
        return false;
    return !(code.isString() && isNumericText(code.toString()));
}

}  // namespace

sys::Value ZQURLResponseSerialization::responseObjectForResponse(
    const sys::HttpResponse &response, const QByteArray &data, sys::Error *error) const
{
    if (_isData)
        return sys::Value::bytes(data);
    if (data.isEmpty()) {
        if (error)
            *error = sys::Error(kErrorDomain, kEmptyBodyCode, kEmptyBodyText, kEmptyBodyText);
        return sys::Value();
    }
    // Reply bodies may carry tokens and personal data: the raw text never reaches a log; the
    // transport logs the parsed reply in its masked readable form.
    if (sys::Logger::shared().isEnabled(sys::LogFlag::Debug, QStringLiteral("app")))
        sys::logDebug("app", "responseObjectForResponse:%ld bytes,response:%@ %ld",
            qint64(data.size()), RequestLogMasking::maskedUrl(response.url.toString()),
            qint64(response.status));
    sys::Value value = sys::Json::parse(data, {.mutableContainers = true, .allowFragments = false});
    if ((!value.isDictionary() && !value.isArray()) || hasUnreadableCode(value)) {
        if (error) {
            *error = sys::Error(
                kErrorDomain, kUnparsableBodyCode, kUnparsableBodyText, kUnparsableBodyText);
        }
        return sys::Value();
    }
    cleanJsonObject(value);
    return value;
}

void ZQURLResponseSerialization::cleanJsonObject(const sys::Value &value)
{
    if (auto array = value.array()) {
        for (const auto &item : array->items())
            cleanJsonObject(item);
        return;
    }
    auto dict = value.dictionary();
    if (!dict)
        return;
    QStringList doomed;
    for (const auto &[key, item] : dict->items()) {
        if (item.isNull()) {
            doomed << key;
        } else if (auto inner = item.array()) {
            if (inner->isEmpty())
                doomed << key;
            else
                cleanJsonObject(item);
        } else if (item.isDictionary()) {
            cleanJsonObject(item);
        }
    }
    for (const auto &key : doomed)
        dict->remove(key);
}

/*
 * Carries events both ways between native code and a web page. Page events arrive as URLs in
 * webView, go to the listeners of their type, and are acknowledged by script once the listeners
 * have completed. Native events leave through send under a running id, and their completion waits
 * in a table until the page returns that id in a callback URL.
 */
#include "common/Courier.h"

#include "sys/Json.h"
#include "sys/Logger.h"

#include <memory>

namespace {

constexpr const char *kLogName = "Courier";

}  // namespace

void Courier::onPerformAsync(const QString &type, AsyncHandler handler)
{
    if (handler)
        _listeners[type].push_back(std::move(handler));
}

void Courier::onPerform(const QString &type, Handler handler)
{
    // Tested before wrapping, because the lambda around an empty handler would itself count as a
    // valid listener and fail when called.
    if (!handler)
        return;
    onPerformAsync(type,
        [handler = std::move(handler)](
            CourierWebView *, const sys::Value &payload, const Completion &done) {
            handler(payload);
            done();
        });
}

void Courier::off(const QString &type)
{
    _listeners.erase(type);
}

sys::Value Courier::envelopeFromUrl(const QUrl &url)
{
    // The query is taken fully encoded and decoded once as bytes. QUrl's default form decodes only
    // some escapes, so decoding that form could treat a literal "%" in the data as an escape.
    const QByteArray query
        = QByteArray::fromPercentEncoding(url.query(QUrl::FullyEncoded).toUtf8());
    const sys::Value parsed = sys::Json::parse(query, {true, false});
    return parsed.isDictionary() ? parsed : sys::Value();
}

bool Courier::webView(CourierWebView *webView, const QUrl &url)
{
    if (url.scheme() != QLatin1String(kScheme))
        return true;
    const QString host = url.host();
    // A callback URL carries the message id as its path: "/12" becomes "12" and then the number
    // 12.
    QString path = url.path();
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    const sys::Value envelope = envelopeFromUrl(url);
    // Type and id only: payloads may carry the user's data.
    sys::logDebug(kLogName, "courier: %@ %@ id %@", host, envelope["type"].toString(),
        envelope["id"].toString());
    if (host == QLatin1String("event")) {
        if (envelope.isDictionary())
            triggerEventFromWebView(webView, envelope);
    } else if (host == QLatin1String("callback")) {
        triggerCallbackForMessage(sys::Value(path).toInt());
    }
    // Any URL of this scheme is kept from loading, even with an unknown host or an unreadable
    // envelope.
    return false;
}

void Courier::triggerEventFromWebView(CourierWebView *webView, const sys::Value &envelope)
{
    const sys::Value messageId = envelope["id"];
    const QString type = envelope["type"].toString();
    const sys::Value payload = envelope["payload"];
    auto it = _listeners.find(type);
    if (it == _listeners.end() || it->second.empty()) {
        // Without a listener the page gets no acknowledgement for this event.
        sys::logDebug(kLogName, "courier: no listener for %@", type);
        return;
    }
    // A copy, so a handler that adds or removes listeners does not disturb this event.
    const std::vector<AsyncHandler> handlers = it->second;
    // The count is shared by all copies of done. With two listeners the first completion brings it
    // to 1 and sends nothing; the second brings it to 2 and the page is told.
    auto completed = std::make_shared<size_t>(0);
    const size_t total = handlers.size();
    QPointer<QObject> view = webView ? webView->courierViewObject() : nullptr;
    std::weak_ptr<int> alive = _alive;
    // The lambda holds webView and this as plain pointers, so view and alive must be tested before
    // either is used. With a null web view, view is null and no acknowledgement is attempted.
    Completion done = [completed, total, view, webView, messageId, alive, this] {
        ++*completed;
        if (*completed >= total && view && !alive.expired())
            triggerCallbackOnWebView(webView, messageId);
    };
    for (const AsyncHandler &h : handlers)
        h(webView, payload, done);
}

void Courier::triggerCallbackOnWebView(CourierWebView *webView, const sys::Value &messageId)
{
    if (webView)
        webView->stringByEvaluatingJavaScriptFromString(triggerCallbackScript(messageId));
}

void Courier::triggerCallbackForMessage(qint64 messageId)
{
    auto it = _callbacks.find(QString::number(messageId));
    if (it == _callbacks.end())
        return;
    // Moved out and erased before it runs, so the completion may call send and change the table
    // freely, and a repeated acknowledgement of the same id finds nothing.
    Completion completion = std::move(it->second);
    _callbacks.erase(it);
    if (completion)
        completion();
}

bool Courier::send(const QString &type, const sys::DictionaryPtr &payload, CourierWebView *webView,
    Completion completion)
{
    const qint64 messageId = _messageCount;
    QString error;
    // Serialized before any state changes, so a payload that fails uses up no id and leaves no
    // completion behind.
    const QByteArray json = sys::Json::serialize(
        sys::Value(payload ? payload : sys::Dictionary::create()), {true}, &error);
    if (json.isEmpty()) {
        sys::logError(kLogName, "courier: payload of %@ has no JSON form: %@", type, error);
        return false;
    }
    // Stored before the script runs, since the page may acknowledge the id while the script is
    // still being evaluated.
    if (completion)
        _callbacks[QString::number(messageId)] = std::move(completion);
    if (webView)
        webView->stringByEvaluatingJavaScriptFromString(triggerScript(type, messageId, json));
    _messageCount = messageId + 1;
    return true;
}

QString Courier::scriptString(const QString &text)
{
    QString out = QString::fromUtf8(sys::Json::serialize(sys::Value(text)));
    out.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    out.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return out;
}

QString Courier::triggerScript(const QString &type, qint64 messageId, const QByteArray &json)
{
    QString payload = QString::fromUtf8(json);
    // JSON allows these characters only inside strings, so replacing them across the whole text
    // leaves its structure alone.
    payload.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    payload.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    // The three values go into one arg call, which fills the places in a single pass; with chained
    // calls a "%2" in the type would be replaced too. Type "open", id 3 and an empty payload give
    // Courier.trigger("open", 3, {});
    return QStringLiteral("Courier.trigger(%1, %2, %3);")
        .arg(scriptString(type), QString::number(messageId), payload);
}

QString Courier::triggerCallbackScript(const sys::Value &messageId)
{
    // The id goes back as a quoted string, so whatever text the page sent as its id cannot break
    // out of the argument: 5 becomes "5".
    return QStringLiteral("Courier.triggerCallback(%1);").arg(scriptString(messageId.toString()));
}

// Bridge between native code and the scripts of one web page: the page sends events as
// "courier" URLs, native code calls the page's global `Courier` object with script text.
#pragma once

#include "sys/Value.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// What the bridge needs of the web view that shows the page (the UI layer's web view).
class CourierWebView {
public:
    virtual ~CourierWebView() = default;
    // Runs script text in the page; the result is not used.
    virtual void stringByEvaluatingJavaScriptFromString(const QString &script) = 0;
    // The view's object, so late completions are dropped once the view is gone.
    virtual QObject *courierViewObject() = 0;
};

class Courier {
public:
    static constexpr const char *kScheme = "courier";

    using Completion = std::function<void()>;
    using AsyncHandler = std::function<void(CourierWebView *, const sys::Value &, Completion)>;
    using Handler = std::function<void(const sys::Value &)>;

    Courier() = default;

    qint64 messageCount() const { return _messageCount; }
    const std::map<QString, std::vector<AsyncHandler>> &listeners() const { return _listeners; }
    const std::map<QString, Completion> &callbacks() const { return _callbacks; }

    // Adds a listener of a page event; several may listen to one type, called in order.
    void onPerformAsync(const QString &type, AsyncHandler handler);
    // A listener that completes as soon as it returns.
    void onPerform(const QString &type, Handler handler);
    void off(const QString &type);

    // For every URL the web view is about to load: true lets it load; false means the URL
    // was a bridge message and has been handled.
    bool webView(CourierWebView *webView, const QUrl &url);

    // Calls the page's Courier.trigger with the type, the next message id and the payload
    // (an empty object when none). The completion runs when the page acknowledges the id.
    // False, and nothing sent, when the payload has no JSON form.
    bool send(const QString &type, const sys::DictionaryPtr &payload, CourierWebView *webView,
        Completion completion = nullptr);

    void triggerEventFromWebView(CourierWebView *webView, const sys::Value &envelope);
    void triggerCallbackOnWebView(CourierWebView *webView, const sys::Value &messageId);
    void triggerCallbackForMessage(qint64 messageId);

    // `text` as a script string literal: JSON-encoded, with the two line separators that
    // older script engines end lines on escaped too.
    static QString scriptString(const QString &text);
    // The script of a native message, and of the acknowledgement of a page event.
    static QString triggerScript(const QString &type, qint64 messageId, const QByteArray &json);
    static QString triggerCallbackScript(const sys::Value &messageId);
    // The envelope of a "courier" URL's query: nil when it is not a JSON object.
    static sys::Value envelopeFromUrl(const QUrl &url);

private:
    qint64 _messageCount = 0;
    std::map<QString, std::vector<AsyncHandler>> _listeners;
    std::map<QString, Completion> _callbacks;
    // Completions handed to listeners check it, so a late one after the bridge is gone
    // does nothing.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

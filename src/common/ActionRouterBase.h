// Shared routing of the common and foundation modules' URL action routers: configuration, URL
// and query reading, and the choice of event name and payload.
#pragma once

#include "sys/Value.h"

#include <QString>

class QObject;

class ActionRouterBase {
public:
    virtual ~ActionRouterBase();

    // The parts of a URL text as the router reads them; `hasQuery` tells an absent query from
    // an empty one.
    struct UrlParts {
        QString scheme;
        QString host;
        QString path;  // with its leading "/"
        QString query;
        bool hasScheme = false;
        bool hasPath = false;
        bool hasQuery = false;
    };
    // Case is kept (event names are read from hosts); a text without a scheme has none.
    static UrlParts splitUrl(const QString &url);
    // Pairs split at "&" and "="; key and value percent-decoded as UTF-8; a missing or empty
    // value maps to null; a piece with more than one "=", an empty key or escapes that do not
    // decode is skipped; a later duplicate key replaces the earlier. Nil when no pair is read.
    static sys::DictionaryPtr readQuery(const QString &query);

    const QString &scheme() const { return _scheme; }
    void setScheme(const QString &scheme) { _scheme = scheme; }
    const QString &host() const { return _host; }
    void setHost(const QString &host) { _host = host; }
    const QString &path() const { return _path; }
    void setPath(const QString &path) { _path = path; }
    const QString &actionKey() const { return _actionKey; }
    void setActionKey(const QString &key) { _actionKey = key; }
    const QString &payload() const { return _payload; }
    void setPayload(const QString &key) { _payload = key; }

    // False only when the URL's scheme is not this router's; true also when no listener ran.
    bool sendTotarget(QObject *target, const QString &url);
    void triggerEventToTarget(QObject *target, const QString &name, const sys::DictionaryPtr &data);
    void triggerEventToTarget(QObject *target, const sys::DictionaryPtr &data);

    // Text written to the log when a URL of this scheme does not match host or path.
    static inline const QString kMismatchText = QStringLiteral("匹配失败");

protected:
    ActionRouterBase();
    // Calls the name's listeners in order with no reply.
    virtual void callListeners(const QString &name, QObject *target, const sys::Value &payload) = 0;

private:
    sys::Value payloadOf(const sys::DictionaryPtr &data) const;

    QString _scheme;
    QString _host;
    QString _path;
    QString _actionKey;
    QString _payload;
};

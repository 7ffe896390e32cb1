// Named events that chat rows raise up the responder chain (view, its screen, the view's
// superview, ...) instead of calling delegates; the chat screen handles them.
#pragma once

#include <QString>
#include <QVariantMap>

class QObject;

// A responder that takes part in the chain: it handles the events it knows and passes the others
// on with UIResponderZQIMChatRouter::passToNextResponder.
class ZQIMChatRouterResponder {
public:
    virtual ~ZQIMChatRouterResponder() = default;
    virtual void zqim_routerEventWithName(const QString &eventName, const QVariantMap &userInfo)
        = 0;
};

namespace UIResponderZQIMChatRouter {

// The key of the one object an event carries (the message, or a link's text).
inline const QString kZQRouterEventUserInfoObject = QStringLiteral("kZQRouterEventUserInfoObject");

// Hands the event to `responder` when it takes part in the chain, else to the next responder;
// an event that reaches the end of the chain unhandled is dropped.
void zqim_routerEventWithName(
    QObject *responder, const QString &eventName, const QVariantMap &userInfo);
// What a participating responder calls for events it does not handle.
void passToNextResponder(QObject *responder, const QString &eventName, const QVariantMap &userInfo);
// A view's screen when it is that screen's root view, else its superview; a screen's next is
// its view's superview, else its parent screen; null at the end.
QObject *nextResponder(QObject *responder);

}  // namespace UIResponderZQIMChatRouter

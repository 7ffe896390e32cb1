// The IM facade as the account manager and the shell reach it: sign-in and sign-out, the server
// environment, the unread total and the delegates of disconnections, unread counts,
// conversation changes, new messages and command messages. The IM service implements it and
// installs a provider of its shared facade; until then there is none.
#pragma once

#include "sys/Value.h"

#include <QString>

#include <functional>

class QObject;

class ZQIMManagerAccountInterface {
public:
    // The delegate kinds the account manager and the shell register. Nested, so they stay apart
    // from the IM service's own delegate protocols, which share their names.

    // didDisconnectionServer:errMsg: with the engine's code (510005: signed in elsewhere).
    class IMDisconnectionDelegate {
    public:
        virtual ~IMDisconnectionDelegate() = default;
        virtual void didDisconnectionServer(qint64 code, const QString &errMsg) = 0;
    };

    // didUnReadNumChanged:otherUnReadNum: with the unread total and that of hidden conversations.
    class IMUnReadNumChangedDelegate {
    public:
        virtual ~IMUnReadNumChangedDelegate() = default;
        virtual void didUnReadNumChanged(qint64 unreadNum, qint64 otherUnReadNum) = 0;
    };

    // A conversation changed (the account manager listens and does nothing with it).
    class IMConversationChangedDelegate {
    public:
        virtual ~IMConversationChangedDelegate() = default;
        virtual void didConversationChanged() { }
    };

    // didReceiveNewMessages: with the IM messages (IMMessage objects) of one poll or page load.
    class IMReceiveNewMessageDelegate {
    public:
        virtual ~IMReceiveNewMessageDelegate() = default;
        virtual void didReceiveNewMessages(const sys::ArrayPtr &messages) { Q_UNUSED(messages); }
    };

    // didReceiveCommand: with the command messages the IM module did not handle itself.
    class IMCmdMessageDelegate {
    public:
        virtual ~IMCmdMessageDelegate() = default;
        virtual void didReceiveCommand(const sys::ArrayPtr &messages) = 0;
    };

    using Provider = std::function<ZQIMManagerAccountInterface *()>;
    // The institution's role in the IM service.
    static constexpr qint64 kInstitutionRole = 6;
    // setDebugMode: indexes: 0 test, 1 beta, 2 production hosts.
    static constexpr qint64 kProductionMode = 2;
    // The disconnection code of an account signed in to IM elsewhere.
    static constexpr qint64 kSignedInElsewhereCode = 510005;

    virtual ~ZQIMManagerAccountInterface();

    virtual void setDebugMode(qint64 mode) = 0;
    virtual void loginWithOauthToken(const QString &imToken, qint64 userId, const QString &userName,
        const QString &userAvatar, qint64 userRole)
        = 0;
    virtual void logout() = 0;
    // 0 when not signed in to IM.
    virtual qint64 getAllConversationUnreadNum() = 0;

    // Delegates are held weakly: each goes away with its `owner`. Adding one twice keeps one.
    virtual void addDisconnectionDelegate(QObject *owner, IMDisconnectionDelegate *delegate) = 0;
    virtual void addUnReadNumChangedDelegate(QObject *owner, IMUnReadNumChangedDelegate *delegate)
        = 0;
    virtual void addConversationChangedDelegate(
        QObject *owner, IMConversationChangedDelegate *delegate)
        = 0;
    virtual void addReceiveNewMessageDelegate(QObject *owner, IMReceiveNewMessageDelegate *delegate)
        = 0;
    virtual void addCmdMessageDelegate(QObject *owner, IMCmdMessageDelegate *delegate) = 0;

    // The facade, through the installed provider; null while none is installed.
    static ZQIMManagerAccountInterface *shareInstance();
    static void setProvider(Provider provider);
};

// The delegate protocols through which the application hears of IM events, and the weak table
// the service keeps of each kind. A delegate is a QObject that also derives from the protocol;
// every callback has an empty default, so a delegate that does not care for one is skipped.
#pragma once

#include "sys/Logger.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <typeinfo>
#include <vector>

class Conversation;
class Group;
class IMMessage;
class User;

class IMConversationChangedDelegate {
public:
    virtual ~IMConversationChangedDelegate() = default;
    virtual void didConversationDidChanged() { }
    // The same event naming the conversations (row ids) written since the last one; empty
    // when it wrote none (a peer's name or a group's profile changed). By default the event
    // above, so a delegate that reads everything again needs nothing more.
    virtual void didConversationsChanged(const std::vector<qint64> &rowIds)
    {
        Q_UNUSED(rowIds);
        didConversationDidChanged();
    }
};

class IMReceiveNewMessageDelegate {
public:
    virtual ~IMReceiveNewMessageDelegate() = default;
    virtual void didReceiveNewMessages(const std::vector<std::shared_ptr<IMMessage>> &messages)
    {
        Q_UNUSED(messages);
    }
};

class IMDeliveredMessageDelegate {
public:
    virtual ~IMDeliveredMessageDelegate() = default;
    virtual void willDeliveryMessage(const std::shared_ptr<IMMessage> &message)
    {
        Q_UNUSED(message);
    }
    virtual void didDeliveredMessage(
        const std::shared_ptr<IMMessage> &message, qint64 errorCode, const QString &error)
    {
        Q_UNUSED(message);
        Q_UNUSED(errorCode);
        Q_UNUSED(error);
    }
};

class IMCmdMessageDelegate {
public:
    virtual ~IMCmdMessageDelegate() = default;
    virtual void didReceiveCommand(const std::vector<std::shared_ptr<IMMessage>> &messages)
    {
        Q_UNUSED(messages);
    }
};

class IMContactsChangedDelegate {
public:
    virtual ~IMContactsChangedDelegate() = default;
    virtual void didMyContactsChanged() { }
};

class IMNewGRoupNoticeDelegate {
public:
    virtual ~IMNewGRoupNoticeDelegate() = default;
    virtual void didNewGroupNotice() { }
};

class IMLoadMessageDelegate {
public:
    virtual ~IMLoadMessageDelegate() = default;
    virtual void didLoadMessages(const std::vector<std::shared_ptr<IMMessage>> &messages,
        const std::shared_ptr<Conversation> &conversation, bool hasMore)
    {
        Q_UNUSED(messages);
        Q_UNUSED(conversation);
        Q_UNUSED(hasMore);
    }
    virtual void didPreLoadMessages(const std::vector<std::shared_ptr<IMMessage>> &messages,
        const std::shared_ptr<Conversation> &conversation)
    {
        Q_UNUSED(messages);
        Q_UNUSED(conversation);
    }
};

// Recent contacts have no protocol of their own elsewhere; the event is never raised.
class IMRecentContactsDelegate {
public:
    virtual ~IMRecentContactsDelegate() = default;
    virtual void didLoadRecentContacts(const std::shared_ptr<QObject> &contacts)
    {
        Q_UNUSED(contacts);
    }
};

class IMUserInfoChangedDelegate {
public:
    virtual ~IMUserInfoChangedDelegate() = default;
    virtual void didUserInfoChanged(const std::shared_ptr<User> &user) { Q_UNUSED(user); }
};

class IMGroupProfileChangedDelegate {
public:
    virtual ~IMGroupProfileChangedDelegate() = default;
    virtual void didGroupProfileChanged(const std::shared_ptr<Group> &group) { Q_UNUSED(group); }
};

class IMDisconnectionDelegate {
public:
    virtual ~IMDisconnectionDelegate() = default;
    virtual void didDisconnectionServer(qint64 code, const QString &errMsg)
    {
        Q_UNUSED(code);
        Q_UNUSED(errMsg);
    }
};

class IMLoginLogoutDelegate {
public:
    virtual ~IMLoginLogoutDelegate() = default;
    virtual void didIMManagerLoginFinish() { }
    virtual void didIMManagerLogoutFinish() { }
};

class IMUnReadNumChangedDelegate {
public:
    virtual ~IMUnReadNumChangedDelegate() = default;
    virtual void didUnReadNumChanged(qint64 unReadNum, qint64 otherUnReadNum)
    {
        Q_UNUSED(unReadNum);
        Q_UNUSED(otherUnReadNum);
    }
};

class IMUserAvatarInvalidDelegate {
public:
    virtual ~IMUserAvatarInvalidDelegate() = default;
    virtual void onUserAvatarInvalid(const std::shared_ptr<User> &user) { Q_UNUSED(user); }
};

// A set of delegates held without owning them: one object is held once, and a destroyed one
// drops out by itself. A delegate that is not a QObject is refused, since nothing could tell
// when it dies; the refusal is logged as an error, as it is a fault of the caller that would
// otherwise leave a screen deaf to its events without a trace. Main thread only.
template <class T> class IMDelegateTable {
public:
    // Whether the delegate is held (also when it already was); false for a null or refused one.
    bool add(T *delegate)
    {
        if (!delegate)
            return false;
        auto *object = dynamic_cast<QObject *>(delegate);
        if (!object) {
            sys::logError("im",
                "A delegate that is not a QObject was refused (%@): it would "
                "never hear an event",
                QString::fromLatin1(typeid(*delegate).name()));
            return false;
        }
        prune();
        for (const auto &entry : _entries) {
            if (entry.object == object)
                return true;
        }
        _entries.push_back({QPointer<QObject>(object), delegate});
        return true;
    }
    void clear() { _entries.clear(); }
    // Calls `fn` on each live member of a snapshot, skipping one destroyed by an earlier call.
    template <class Fn> void forEach(Fn &&fn)
    {
        prune();
        const auto entries = _entries;
        for (const auto &entry : entries) {
            if (entry.object)
                fn(entry.delegate);
        }
    }
    [[nodiscard]] std::size_t count()
    {
        prune();
        return _entries.size();
    }

private:
    struct Entry {
        QPointer<QObject> object;
        T *delegate = nullptr;
    };
    void prune()
    {
        std::erase_if(_entries, [](const Entry &entry) { return entry.object.isNull(); });
    }
    std::vector<Entry> _entries;
};

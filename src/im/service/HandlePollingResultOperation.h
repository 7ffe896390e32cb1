// Applies a pull result: users, groups, command messages, new messages with their
// conversations, the server's unread counts of groups and the groups' message ids; then tells
// the conversation, new-message, command and unread delegates.
#pragma once

#include "im/service/IMBaseOperation.h"

#include "im/core/Conversation.h"
#include "im/core/Group.h"
#include "im/core/IMMessage.h"
#include "im/core/PollingResultModel.h"
#include "im/core/User.h"

#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

class ZQIMStorage;

class HandlePollingResultOperation : public IMBaseOperation {
public:
    HandlePollingResultOperation() : IMBaseOperation(QStringLiteral("HandlePollingResultOperation"))
    { }
    // A deep copy: the result's records become this operation's own.
    void setModel(const PollingResultModel &result) { model = result.deepCopy(); }
    // The result itself when no one else holds it (an engine hands its result over), else a
    // deep copy: either way the records are this operation's alone.
    void takeModel(std::shared_ptr<PollingResultModel> result)
    {
        if (result && result.use_count() == 1)
            model = std::move(result);
        else if (result)
            setModel(*result);
    }
    std::shared_ptr<PollingResultModel> model;

    // Made at the first command message of the result: those the module did not take.
    std::optional<std::vector<IMMessagePtr>> cmdMessages;
    // Made at the first new message from another user.
    std::optional<std::vector<IMMessagePtr>> receiveNewMessages;
    // Per group ("%lld"), the smallest id among the result's accepted group messages.
    std::optional<std::map<QString, QString>> groupMinMessage;
    // Records sent from this device that a pull's echo showed delivered (by sign), after a
    // lost answer or a time-out had left them under a local id.
    std::vector<IMMessagePtr> deliveredEchoes;
    // The command-id floors the result raised (user-default key to id), stored with the pull
    // and written to the user defaults once it committed.
    std::map<QString, QString> commandFloors;
    qint64 allUnReadNum = 0;
    qint64 otherUnReadNum = 0;

    // The steps of the background work (on the queue, with the service alive, inside the
    // pull's transaction).
    void updateUsers(User &owner, const std::vector<UserPtr> &users);
    void updateGroups(const User &owner, const std::vector<GroupPtr> &groups);
    ConversationPtr dealSendedMessage(IMMessage &message);
    ConversationPtr dealReceiveChatMessage(IMMessage &message);
    ConversationPtr dealReceiveGroupChatMessage(IMMessage &message, const User &owner);
    static bool checkHasUser(qint64 userId, qint64 role, const std::vector<UserPtr> &users);
    static bool checkhasGroup(qint64 groupId, const std::vector<GroupPtr> &groups);

protected:
    explicit HandlePollingResultOperation(const QString &className) : IMBaseOperation(className) { }

    // A pull revives deleted conversations, marks senders online and counts unread messages; a
    // history page does none of that.
    virtual bool isPull() const { return true; }

    // Every step of the result on the queue, in one storage transaction, then what follows
    // the commit (floors in the user defaults, commands handed on, avatar notices); false when
    // the service is gone, the operation stopped or the transaction did not commit.
    bool applyResult();
    // The background step holds the service only while it runs.
    void releaseService();
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;

    std::shared_ptr<ZQIMService> _service;
    std::shared_ptr<ZQIMStorage> _storage;

private:
    // False when the operation stopped on the way (the transaction then rolls back).
    bool applyMessages(const User &owner);
    void applyGroupUnreadCounts(const User &owner);
    void applyGroupMessageIds();
    void recordCommandFloor(const IMMessage &message, const User &owner);
    // The conversation lookup through the pull's own conversations: a conversation takes every
    // message of the pull in memory and is written once, by writeChanges.
    ConversationPtr conversationWith(
        qint64 peer, qint64 peerRole, qint64 ownerId, qint64 ownerRole, qint64 chatType);
    ConversationPtr newConversation(qint64 ownerId, qint64 ownerRole, qint64 peer, qint64 peerRole,
        const QString &lastMessageId, qint64 chatType);
    // Owner, owner role, peer, peer role (0 for a group) and chat type.
    using ConversationKey = std::tuple<qint64, qint64, qint64, qint64, qint64>;
    static ConversationKey conversationKey(
        qint64 peer, qint64 peerRole, qint64 ownerId, qint64 ownerRole, qint64 chatType);
    void changed(const ConversationPtr &conversation);
    // Inserts a new message or updates a stored one, and notes its id as stored.
    void storeMessage(IMMessage &message);
    // The changed conversations and the peers' online flags.
    void writeChanges();
    void afterCommit(const User &owner);
    // Forgets what a rolled-back attempt gathered.
    void resetGathered();
    bool _applied = false;
    // Found by updateUsers: users without an avatar, told once the pull committed.
    std::vector<UserPtr> _avatarInvalidUsers;
    // The result's command messages, handed to the command processor once the pull committed.
    std::vector<IMMessagePtr> _commands;
    std::map<ConversationKey, ConversationPtr> _conversations;
    std::set<const Conversation *> _changedConversations;
    std::set<std::pair<qint64, qint64>> _onlinePeers;
    // Ids of the result's messages stored before it or by it.
    QSet<QString> _storedIds;
    bool _ownerChanged = false;
};

// Takes the command messages the module handles itself (body type 0) off the receive path and
// queues them behind the contact synchronisations; owns the user-default keys of commands.
#pragma once

#include "im/core/IMMessage.h"

#include <QString>

#include <memory>

class ZQIMService;

class IMInnerCMDMessageProcessor final {
public:
    // The largest single-chat command id received: "%lld_%ld_CMDMessage_MAXID".
    static QString cmdMessageMaxIdKey(qint64 ownerId, qint64 ownerRole);
    // The largest command id received in a group: "%lld_%ld_%lld_GroupCMDMessage_MAXID".
    static QString groupCmdMessageMaxIdKey(qint64 ownerId, qint64 ownerRole, qint64 groupId);
    // The last group notice received by command, read by the chat screens:
    // "UserId_%lld_userRole_%ld_NewGroupNotice_%lld".
    static QString newGroupNoticeKey(qint64 ownerId, qint64 ownerRole, qint64 groupId);

    // The key a command message's id is kept under: the owner's for a single chat, the
    // group's for a group chat.
    static QString commandIdKey(const IMMessage &message, qint64 ownerId, qint64 ownerRole);

    // True when the module handles the command itself: a command message (msg_t 7) whose body
    // has type 0 goes to a HandleCmdMessageOperation on the service's contact-sync queue.
    static bool processMessage(
        const IMMessagePtr &message, const std::shared_ptr<ZQIMService> &service);
};

#include "im/service/IMInnerCMDMessageProcessor.h"

#include "im/service/HandleCmdMessageOperation.h"
#include "im/service/IMMessageIds.h"
#include "im/service/ZQIMService.h"

#include "im/core/IMMessageBody.h"

#include "sys/Format.h"

QString IMInnerCMDMessageProcessor::cmdMessageMaxIdKey(qint64 ownerId, qint64 ownerRole)
{
    return sys::format("%lld_%ld_CMDMessage_MAXID", ownerId, ownerRole);
}

QString IMInnerCMDMessageProcessor::groupCmdMessageMaxIdKey(
    qint64 ownerId, qint64 ownerRole, qint64 groupId)
{
    return sys::format("%lld_%ld_%lld_GroupCMDMessage_MAXID", ownerId, ownerRole, groupId);
}

QString IMInnerCMDMessageProcessor::newGroupNoticeKey(
    qint64 ownerId, qint64 ownerRole, qint64 groupId)
{
    return sys::format("UserId_%lld_userRole_%ld_NewGroupNotice_%lld", ownerId, ownerRole, groupId);
}

QString IMInnerCMDMessageProcessor::commandIdKey(
    const IMMessage &message, qint64 ownerId, qint64 ownerRole)
{
    return message.chat_t == IMMessageIds::kGroupChat
        ? groupCmdMessageMaxIdKey(ownerId, ownerRole, message.receiver)
        : cmdMessageMaxIdKey(ownerId, ownerRole);
}

bool IMInnerCMDMessageProcessor::processMessage(
    const IMMessagePtr &message, const std::shared_ptr<ZQIMService> &service)
{
    if (!message || !service || message->msg_t != IMMessageIds::kCommandMessage)
        return false;
    const auto body = std::dynamic_pointer_cast<IMCmdMessageBody>(message->messageBody);
    if (!body || body->type != 0)
        return false;
    auto operation = std::make_shared<HandleCmdMessageOperation>();
    operation->message = message;
    operation->setImService(service);
    service->appendOperationAfterContacts(operation);
    return true;
}

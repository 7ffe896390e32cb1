#include "im/service/IMMessageIds.h"

#include "im/core/GroupDao.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/ZQIMAbstractEngine.h"
#include "im/core/ZQIMStorage.h"

namespace IMMessageIds {

bool isLocalId(const QString &msgId)
{
    return msgId.contains(QLatin1Char('.'));
}

double asNumber(const QString &msgId)
{
    return msgId.toDouble();
}

qint64 asInteger(const QString &msgId)
{
    return ZQIMAbstractEngine::numericMessageId(msgId);
}

bool isGreater(const QString &msgId, const QString &current)
{
    if (msgId.isEmpty())
        return false;
    if (current.isEmpty())
        return true;
    return asNumber(msgId) > asNumber(current);
}

bool isMediaMessage(const IMMessage &message)
{
    return message.msg_t == kImageMessage || message.msg_t == kAudioMessage;
}

QString mediaUrl(const IMMessage &message)
{
    if (auto image = std::dynamic_pointer_cast<IMImgMessageBody>(message.messageBody))
        return image->url;
    if (auto audio = std::dynamic_pointer_cast<IMAudioMessageBody>(message.messageBody))
        return audio->url;
    return {};
}

void moveGroupMessageIds(ZQIMStorage &storage, qint64 groupId, const QString &msgId)
{
    const GroupPtr group = storage.groupDao()->load(groupId);
    if (!group)
        return;
    group->lastMessageId = msgId;
    group->endMessageId = msgId;
    storage.groupDao()->insertOrUpdate(*group);
}

}  // namespace IMMessageIds

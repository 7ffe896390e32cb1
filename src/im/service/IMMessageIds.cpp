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

namespace {

// Digits only, few enough to be exact as a double (ids are eleven digits).
bool isShortWholeId(const QString &msgId)
{
    if (msgId.size() > 15)
        return false;
    for (const QChar c : msgId)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Their numeric order without parsing: fewer significant digits is smaller.
bool wholeIdGreater(const QString &a, const QString &b)
{
    const auto significant = [](const QString &id) {
        qsizetype i = 0;
        while (i < id.size() && id[i] == QLatin1Char('0'))
            ++i;
        return QStringView(id).mid(i);
    };
    const QStringView x = significant(a);
    const QStringView y = significant(b);
    if (x.size() != y.size())
        return x.size() > y.size();
    return x.compare(y) > 0;
}

}  // namespace

bool isGreater(const QString &msgId, const QString &current)
{
    if (msgId.isEmpty())
        return false;
    if (current.isEmpty())
        return true;
    // Every received message is compared with its conversation's newest: parsing both as
    // numbers each time is a pull's most frequent work for whole ids.
    if (isShortWholeId(msgId) && isShortWholeId(current))
        return wholeIdGreater(msgId, current);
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

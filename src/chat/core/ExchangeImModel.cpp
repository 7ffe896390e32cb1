#include "chat/core/ExchangeImModel.h"

#include "api/ContactItem.h"
#include "chat/core/ZQChatInfo.h"

ContactItem *ExchangeImModel::contactItemWithChatInfo(
    const std::shared_ptr<ZQChatInfo> &chatInfo, QObject *parent)
{
    if (!chatInfo)
        return nullptr;
    // A group peer's role is -1, which no card type means: it is a group card.
    const qint64 type = chatInfo->chat_t() == ZQChatInfo::kGroupChat ? ContactItem::kGroupType
                                                                     : chatInfo->getToRole();
    return ContactItem::initWithId(chatInfo->getToId(), type, parent);
}

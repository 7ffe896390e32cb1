/*
 * Loads one page of older messages of a single or group chat. The background step reads the stored
 * page and decides whether the store is enough or the server must be asked; the main step then
 * notifies the delegates or sends the request. The decision travels in needPreLoad, needGetMsg,
 * hasMore, minMsgId and excludeIds, and _decided marks that it was reached. A single chat can be
 * answered from the store alone, while a group chat always asks the server.
 */
#include "im/service/LoadMoreMessagesOperation.h"

#include "im/service/IMMessageIds.h"
#include "im/service/ZQIMService.h"

#include "im/core/ConversationDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessageDao.h"
#include "im/core/ZQIMAbstractEngine.h"
#include "im/core/ZQIMStorage.h"

#include "sys/Format.h"

// Also gives each message its service, so it has to run on the stored page before the page is
// handed out, even where the ids are not used. An empty page gives an empty string.
QString LoadMoreMessagesOperation::excutorExcludeMessageIds(const std::vector<IMMessagePtr> &list)
{
    const std::shared_ptr<ZQIMService> service = imService();
    QStringList ids;
    for (const IMMessagePtr &message : list) {
        message->setImService(service);
        // A failed message is not on the server: asking it to leave one out means nothing.
        if (message->status != IMMessageIds::kStatusFailed)
            ids << sys::format("%lld", IMMessageIds::asInteger(message->msgId));
    }
    return ids.join(QLatin1Char(','));
}

// Without a bound from the caller, the page starts just above the newest stored id, so that
// message falls below the bound. A largest id of 1234.5 gives "0000001234.5001"; the padding to 15
// characters makes ids of up to ten whole digits sort as text in number order.
QString LoadMoreMessagesOperation::upperBound(const QString &maxStoredId) const
{
    if (!minMsgId.isEmpty())
        return minMsgId;
    return sys::format("%015.4lf", IMMessageIds::asNumber(maxStoredId) + 0.0001);
}

// Answers the bound instead of storing it in minMsgId, because the callers still need to see
// whether minMsgId was empty.
QString LoadMoreMessagesOperation::loadPreMessages(const std::shared_ptr<ZQIMService> &service)
{
    IMMessageDao *dao = service->imStorage()->messageDao();
    const QString bound = upperBound(
        minMsgId.isEmpty() ? dao->queryMaxMsgIdInConversation(conversation->rowid) : QString());
    preMessages = dao->loadMoreMessageWithConversationId(conversation->rowid, bound);
    excludeIds = excutorExcludeMessageIds(preMessages);
    return bound;
}

void LoadMoreMessagesOperation::doLoadChatMessageOperation()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service)
        return;
    // Nothing is stored for this chat, so the server is asked without a list of messages to leave
    // out.
    if (!conversation) {
        hasMore = false;
        needPreLoad = false;
        needGetMsg = true;
        excludeIds = QStringLiteral("");
        return;
    }
    const QString smallest
        = service->imStorage()->messageDao()->queryMinMsgIdInConversation(conversation->rowid);
    const QString bound = loadPreMessages(service);
    const bool fullPage = preMessages.size() >= size_t(IMMessageDao::kPageSize);
    if (conversation->firstMsgId.isEmpty()) {
        // The server was never asked: show what is stored while it answers.
        hasMore = true;
        needPreLoad = true;
        needGetMsg = true;
        if (minMsgId.isEmpty())
            minMsgId = bound;
    } else if (!smallest.isEmpty() && conversation->firstMsgId == smallest) {
        // The store reaches back to the chat's first message.
        messages = preMessages;
        needPreLoad = false;
        needGetMsg = false;
        // More remains only if the page is full and does not start with the chat's first message.
        // The full-page test comes first, which keeps front() from being called on an empty page.
        hasMore = fullPage && preMessages.front()->msgId != conversation->firstMsgId;
    } else {
        hasMore = true;
        needPreLoad = false;
        // The start of the chat is known but not stored. A full page can be shown as it is; a
        // short one means the store ran out, and the server has to fill the gap.
        if (fullPage) {
            messages = preMessages;
            needGetMsg = false;
        } else {
            needGetMsg = true;
            if (minMsgId.isEmpty())
                minMsgId = bound;
        }
    }
}

void LoadMoreMessagesOperation::doLoadGroupChatMessageOperation()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service)
        return;
    if (!conversation) {
        needPreLoad = false;
        needGetMsg = true;
        return;
    }
    const QString bound = loadPreMessages(service);
    // Must come before minMsgId is filled in below, or the first load of a group would no longer
    // be recognized by its empty bound.
    needPreLoad = conversation->firstMsgId.isEmpty() || minMsgId.isEmpty();
    needGetMsg = true;
    if (minMsgId.isEmpty())
        minMsgId = bound;
}

void LoadMoreMessagesOperation::doOperationOnBackground()
{
    const std::shared_ptr<ZQIMService> service = imService();
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    if (!service || !owner)
        return;
    // Noted before the loaders run, since they may replace the empty minMsgId with a bound.
    if (minMsgId.isEmpty())
        bIsFristLoad = true;
    if (chatToUser) {
        conversation = service->getConversationUserOrGroupId(chatToUser->userId,
            chatToUser->userRole, owner->userId, owner->userRole, IMMessageIds::kSingleChat);
        doLoadChatMessageOperation();
    } else if (chatToGroup) {
        conversation = service->getConversationUserOrGroupId(
            chatToGroup->groupId, 0, owner->userId, owner->userRole, IMMessageIds::kGroupChat);
        doLoadGroupChatMessageOperation();
    } else {
        return;
    }
    // Stays unset on the early returns above, so the main step does not act on flags that were not
    // worked out.
    _decided = true;
}

void LoadMoreMessagesOperation::doAfterOperationOnMain()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service || !_decided)
        return;
    // The stored page is shown before the request goes out, so the screen has something while the
    // server answers.
    if (needPreLoad)
        service->notifyPreLoadMessages(preMessages, conversation);
    if (needGetMsg) {
        if (const std::shared_ptr<ZQIMAbstractEngine> engine = service->imEngine())
            engine->postGetMsgLastMsgId(minMsgId, chatToGroup ? chatToGroup->groupId : 0,
                chatToUser ? chatToUser->userId : 0, chatToUser ? chatToUser->userRole : 0,
                excludeIds, bIsFristLoad);
    }
    // Raised only when the store alone settled a single chat. A group has needGetMsg set and does
    // not come this way.
    if (chatToUser && !needPreLoad && !needGetMsg)
        service->notifyLoadMoreMessages(messages, conversation, hasMore);
}

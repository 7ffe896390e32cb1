// One page of a chat's history, newest first: decides from the local store whether the page is
// answered locally, whether local messages are shown at once while the server is asked, and
// whether the server is asked at all. A server page is applied by HandleGetMsgOperation.
#pragma once

#include "im/service/IMBaseOperation.h"

#include "im/core/Conversation.h"
#include "im/core/Group.h"
#include "im/core/IMMessage.h"
#include "im/core/User.h"

#include <QString>

#include <memory>
#include <vector>

class LoadMoreMessagesOperation final : public IMBaseOperation {
public:
    LoadMoreMessagesOperation() : IMBaseOperation(QStringLiteral("LoadMoreMessagesOperation")) { }

    bool hasMore = false;
    bool needPreLoad = false;
    bool needGetMsg = false;
    // Set only when the request came without minMsgId, even after the bound fills it in.
    bool bIsFristLoad = false;
    UserPtr chatToUser;  // none for a group chat
    GroupPtr chatToGroup;  // none for a single chat
    QString minMsgId;  // empty for the first page
    std::vector<IMMessagePtr> messages;
    std::vector<IMMessagePtr> preMessages;
    QString excludeIds;
    ConversationPtr conversation;

    void doLoadChatMessageOperation();
    void doLoadGroupChatMessageOperation();
    // The ids of the messages that did not fail, joined with ","; attaches the service to
    // every message of the list.
    QString excutorExcludeMessageIds(const std::vector<IMMessagePtr> &list);

protected:
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;

private:
    // minMsgId, or the newest stored id plus 0.0001 so that the newest message is included.
    QString upperBound(const QString &maxStoredId) const;
    // Fills preMessages and excludeIds below the bound; answers the bound.
    QString loadPreMessages(const std::shared_ptr<ZQIMService> &service);

    // The background step ran for a logged-in owner with the service alive.
    bool _decided = false;
};

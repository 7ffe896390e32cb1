// Applies one page of history from the server (or, when the request failed, none) and answers
// the load request from the store below the requested id.
#pragma once

#include "im/service/HandlePollingResultOperation.h"

class HandleGetMsgOperation final : public HandlePollingResultOperation {
public:
    HandleGetMsgOperation() : HandlePollingResultOperation(QStringLiteral("HandleGetMsgOperation"))
    { }

    bool hasMore = false;
    QString minMsgId;
    qint64 userId = 0;
    qint64 userRole = 0;
    qint64 groupId = 0;  // 0 or less for a single chat
    // The chat's first page: `minMsgId` is the bound the load made from the store before
    // asking, not one the screen gave.
    bool isFirstGetMsg = false;
    std::vector<IMMessagePtr> messages;
    ConversationPtr conversation;

protected:
    bool isPull() const override { return false; }
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;
};

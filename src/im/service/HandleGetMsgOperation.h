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
    std::vector<IMMessagePtr> messages;
    ConversationPtr conversation;

protected:
    bool isPull() const override { return false; }
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;
};

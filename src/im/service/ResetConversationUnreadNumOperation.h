// Sets one conversation's unread count to 0 once the user has read it, and reports the new
// totals when it had unread messages.
#pragma once

#include "im/service/IMBaseOperation.h"

#include "im/core/Conversation.h"

class ResetConversationUnreadNumOperation final : public IMBaseOperation {
public:
    ResetConversationUnreadNumOperation()
        : IMBaseOperation(QStringLiteral("ResetConversationUnreadNumOperation"))
    { }
    qint64 unReadNum = 0;  // the count before the reset
    qint64 allUnReadNum = 0;
    qint64 otherUnReadNum = 0;
    // The service's own copy of the conversation.
    ConversationPtr conversation;

protected:
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;

private:
    bool _reset = false;
};

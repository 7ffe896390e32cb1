// Applies the server's answer to a sent message: state sent, the server's id and time, a card
// body when the answer carries one, the group's and the conversation's last ids; then tells the
// delivery and conversation delegates.
#pragma once

#include "im/service/IMBaseOperation.h"

#include "im/core/IMMessage.h"
#include "im/core/SendMsgModel.h"

class HandlePostMessageSuccOperation final : public IMBaseOperation {
public:
    HandlePostMessageSuccOperation()
        : IMBaseOperation(QStringLiteral("HandlePostMessageSuccOperation"))
    { }
    // A copy of the message the engine sent.
    IMMessagePtr message;
    // Copied on assignment.
    void setModel(const SendMsgModel &answer) { model = answer; }
    SendMsgModel model;

protected:
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;

private:
    bool _applied = false;
};

// Resends a failed message under a new local id: the conversation and the group follow the new
// id, the stored record takes it, and the message goes to the engine again.
#pragma once

#include "im/service/IMBaseOperation.h"

#include "im/core/IMMessage.h"

class RetryMessageOperation final : public IMBaseOperation {
public:
    RetryMessageOperation() : IMBaseOperation(QStringLiteral("RetryMessageOperation")) { }
    // The service's own copy of the failed message.
    IMMessagePtr message;

protected:
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;
};

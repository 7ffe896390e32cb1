// Hands a message to the engine as it is, on the main thread; nothing is stored.
#pragma once

#include "im/service/IMBaseOperation.h"

#include "im/core/IMMessage.h"

class RetrySendMsgOperation final : public IMBaseOperation {
public:
    RetrySendMsgOperation() : IMBaseOperation(QStringLiteral("RetrySendMsgOperation")) { }
    IMMessagePtr message;

protected:
    void doAfterOperationOnMain() override;
};

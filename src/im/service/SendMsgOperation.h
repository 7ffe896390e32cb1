// Stores a new outgoing message under a local id in its conversation (made when missing), then
// hands it to the engine, through the upload first for images and voice.
#pragma once

#include "im/service/IMBaseOperation.h"

#include "im/core/IMMessage.h"

class SendMsgOperation final : public IMBaseOperation {
public:
    SendMsgOperation() : IMBaseOperation(QStringLiteral("SendMsgOperation")) { }
    // The service's own copy of the message: from here on it belongs to this operation, then
    // to the engine.
    IMMessagePtr message;

protected:
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;
};

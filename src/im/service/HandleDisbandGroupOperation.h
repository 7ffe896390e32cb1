// The local clean-up after the server dissolved a group: the owner's conversation with it is
// marked deleted and every membership row of the group goes; the group row stays.
#pragma once

#include "im/service/IMBaseOperation.h"

class HandleDisbandGroupOperation final : public IMBaseOperation {
public:
    HandleDisbandGroupOperation() : IMBaseOperation(QStringLiteral("HandleDisbandGroupOperation"))
    { }
    bool hasConversationChanged = false;
    qint64 groupId = 0;

protected:
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;
};

// Runs at every start: marks the messages left sending as failed and, once per installation,
// pads message ids stored without their zero padding.
#pragma once

#include "im/service/IMBaseOperation.h"

#include <QString>

class ResetMsgIdOperation final : public IMBaseOperation {
public:
    ResetMsgIdOperation() : IMBaseOperation(QStringLiteral("ResetMsgIdOperation")) { }
    // The user default that marks the id rewrite as done; it holds this same text.
    static inline const QString kResetMsgIdKey = QStringLiteral("ResetMsgIdOperation");

protected:
    void doOperationOnBackground() override;
};

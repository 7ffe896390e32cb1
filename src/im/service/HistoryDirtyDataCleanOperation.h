// Runs at the first start after an upgrade from an older module version: removes unsent
// notification messages, repairs conversations whose last id is a local one and removes the
// stranger conversations.
#pragma once

#include "im/service/IMBaseOperation.h"

class HistoryDirtyDataCleanOperation final : public IMBaseOperation {
public:
    HistoryDirtyDataCleanOperation()
        : IMBaseOperation(QStringLiteral("HistoryDirtyDataCleanOperation"))
    { }

protected:
    void doOperationOnBackground() override;
};

// For the test binaries that link the IM service (header only: the support library itself links
// no layer of src/im).
#pragma once

#include "im/service/ZQIMService.h"
#include "sys/OperationQueue.h"

namespace testsupport {

// Whether any of the IM service's five queues still holds an operation, queued or running. A
// step that writes from an operation (a deletion's unread reset, a pull's storage) has landed
// only once this answers false.
inline bool imServiceBusy(ZQIMService &service)
{
    using Kind = ZQIMService::OperationQueueKind;
    for (const Kind kind :
        {Kind::Read, Kind::Write, Kind::Send, Kind::Receive, Kind::ContactSync}) {
        if (service.operationQueue(kind)->operationCount() > 0)
            return true;
    }
    return false;
}

}  // namespace testsupport

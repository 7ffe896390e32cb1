#include "im/service/IMBaseOperation.h"

#include "im/service/ZQIMService.h"

#include "sys/Dispatch.h"

void IMBaseOperation::setImService(const std::shared_ptr<ZQIMService> &service)
{
    _imService = service;
    _hadService = service != nullptr;
    _generation = service ? service->sessionGeneration() : 0;
}

bool IMBaseOperation::isStopped() const
{
    if (isCancelled())
        return true;
    if (!_hadService)
        return false;
    const std::shared_ptr<ZQIMService> service = _imService.lock();
    return !service || service->sessionGeneration() != _generation;
}

IMBaseOperation::StorageWrites IMBaseOperation::beginStorageWrites() const
{
    StorageWrites writes;
    writes._service = _imService.lock();
    if (!writes._service)
        return writes;
    writes._gate = std::shared_lock(writes._service->storageWriteGate());
    // Checked under the gate: a stop that took it before is seen here.
    if (isStopped())
        writes._gate = {};
    return writes;
}

void IMBaseOperation::main()
{
    if (isStopped())
        return;
    doOperationOnBackground();
    if (isStopped())
        return;
    std::shared_ptr<IMBaseOperation> self
        = std::static_pointer_cast<IMBaseOperation>(shared_from_this());
    sys::dispatchMain(nullptr, [self = std::move(self)] {
        // A stop on the main thread may have come between the hand-over and now.
        if (!self->isStopped())
            self->doAfterOperationOnMain();
    });
}

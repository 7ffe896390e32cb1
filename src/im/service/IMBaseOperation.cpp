#include "im/service/IMBaseOperation.h"

#include "sys/Dispatch.h"

void IMBaseOperation::main()
{
    doOperationOnBackground();
    std::shared_ptr<IMBaseOperation> self
        = std::static_pointer_cast<IMBaseOperation>(shared_from_this());
    sys::dispatchMain(nullptr, [self = std::move(self)] { self->doAfterOperationOnMain(); });
}

#include "im/service/RetrySendMsgOperation.h"

#include "im/service/ZQIMService.h"

#include "im/core/ZQIMAbstractEngine.h"

void RetrySendMsgOperation::doAfterOperationOnMain()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service || !message)
        return;
    if (const std::shared_ptr<ZQIMAbstractEngine> engine = service->imEngine())
        engine->postMessage(message);
}

/*
 * Runs one file upload for a task queue and reports the reply through TaskCompleted. _requestId is
 * the state that ties the methods together: DoTask sets it, and the reply, CancelTask and the
 * destructor use it to tell whether a request is still in flight, with 0 meaning none.
 */
#include "institution/UploadImageTask.h"

#include "api/APIManager.h"
#include "api/HTTPResult.h"
#include "api/ZQDeployEnv.h"

#include <QFileInfo>

std::shared_ptr<UploadImageTask> UploadImageTask::initWithFile(
    const QString &filePath, const sys::DictionaryPtr &postBody)
{
    return std::make_shared<UploadImageTask>(filePath, postBody);
}

UploadImageTask::UploadImageTask(const QString &filePath, const sys::DictionaryPtr &postBody)
    : _filePath(filePath), _postBody(postBody)
{ }

UploadImageTask::~UploadImageTask()
{
    if (_requestId != 0 && _manager)
        _manager->cancelRequest(_requestId);
}

qint64 UploadImageTask::DoTask()
{
    APIManager *manager = APIManager::shareInstance();
    // The callback holds the task weakly, so a pending request does not keep it alive.
    const std::weak_ptr<TaskItem> weakSelf = weak_from_this();
    // Only the latest request of this task may complete it (a retry after a cancelled run).
    auto sent = std::make_shared<qint64>(0);
    auto finished = [weakSelf, sent](const HTTPRequestPtr &, const HTTPResultPtr &result) {
        const std::shared_ptr<TaskItem> self = weakSelf.lock();
        auto *task = static_cast<UploadImageTask *>(self.get());
        // If request 7 is cancelled and a retry gets id 8, a late reply to 7 finds 8 in _requestId
        // and is dropped.
        if (!task || task->_requestId != *sent)
            return;
        // Cleared before completing, so the destructor or a CancelTask call made from there does
        // not cancel a request that has already finished.
        task->_requestId = 0;
        task->TaskCompleted(result ? result->code() : HTTPResult::kTransportFailureCode,
            result ? result->data() : sys::Value());
    };
    const sys::DictionaryPtr file = sys::Dictionary::create({
        {"name", kPartName},
        {"fileName", QFileInfo(_filePath).fileName()},
        {"fileURL", _filePath},
        {"mimeType", kMimeType},
    });
    const qint64 id
        = manager->requestUploadFile(ZQDeployEnv::sharedInstance()->hostOrgApi() + kUploadPath,
            _postBody ? sys::Value(_postBody) : sys::Value(), sys::Value(file), nullptr, nullptr,
            std::move(finished));
    *sent = id;
    // The id is known only after the request call returns, so the callback reads it through the
    // shared holder filled just above.
    _requestId = id;
    _manager = manager;
    return id;
}

void UploadImageTask::CancelTask()
{
    // The id is zeroed before the cancel call, so a callback that runs during the cancellation no
    // longer matches and cannot complete the task.
    const qint64 id = std::exchange(_requestId, 0);
    if (id != 0 && _manager)
        _manager->cancelRequest(id);
}

/*
 * Runs a task as a GET or POST request through the shared queue. DoTask starts the request and
 * remembers its id and queue; the reply clears that id and completes the task, while CancelTask
 * and the destructor use it to withdraw the request. An id of 0 therefore means that no answer is
 * awaited.
 */
#include "api/APITask.h"

#include "api/APIManager.h"
#include "api/HTTPResult.h"
#include "sys/Logger.h"

std::shared_ptr<APITask> APITask::initWithAPI(const QString &api)
{
    return std::make_shared<APITask>(api);
}

std::shared_ptr<APITask> APITask::initWithAPI(const QString &api, const sys::DictionaryPtr &body)
{
    return std::make_shared<APITask>(api, body);
}

APITask::APITask(const QString &api) : _api(api) { }

APITask::APITask(const QString &api, const sys::DictionaryPtr &postBody)
    : _api(api), _postBody(postBody), _requestType(kRequestTypePost)
{ }

APITask::~APITask()
{
    if (_requestId != 0 && _manager)
        _manager->cancelRequest(_requestId);
}

void APITask::setPostBody(const sys::DictionaryPtr &postBody)
{
    _postBody = postBody;
    _requestType = kRequestTypePost;
}

qint64 APITask::DoTask()
{
    APIManager *manager = APIManager::shareInstance();
    // Held weakly so that a waiting request does not keep the task alive; releasing the last owner
    // can then run the destructor, which cancels the request.
    const std::weak_ptr<TaskItem> weakSelf = weak_from_this();
    if (weakSelf.expired())
        sys::logError("app", "request task not held by a shared_ptr: its reply will be dropped");
    // Several requests of one task may be in flight one after the other (a cancelled run and a
    // later one); only the latest may complete it.
    auto done = std::make_shared<qint64>(0);
    auto callback = [weakSelf, done](const HTTPRequestPtr &, const HTTPResultPtr &result) {
        const std::shared_ptr<TaskItem> self = weakSelf.lock();
        if (!self)
            return;
        auto *task = static_cast<APITask *>(self.get());
        // The id is 0 after a cancel and a newer one after a restart: the reply to request 7 is
        // dropped once the task waits for 8.
        if (task->_requestId != *done)
            return;
        // Cleared before completion, so that a DoTask called from there keeps its new id.
        task->_requestId = 0;
        task->TaskCompleted(result ? result->code() : HTTPResult::kTransportFailureCode,
            result ? result->data() : sys::Value());
    };
    const sys::Value body = _postBody ? sys::Value(_postBody) : sys::Value();
    qint64 id = 0;
    if (_requestType == kRequestTypePost) {
        // With a null context, the weak pointer in the callback alone decides whether the reply
        // still has a receiver.
        id = _useHttps ? manager->requestAPIWithHTTPSPost(_api, body, nullptr, std::move(callback))
                       : manager->requestAPIWithPost(_api, body, nullptr, std::move(callback));
    } else {
        id = _useHttps ? manager->requestApiWithHTTPSGet(_api, nullptr, std::move(callback))
                       : manager->requestAPIWithGet(_api, nullptr, std::move(callback));
    }
    *done = id;
    _requestId = id;
    _manager = manager;
    setTaskId(id);
    return id;
}

void APITask::CancelTask()
{
    if (_requestId == 0)
        return;
    const qint64 id = std::exchange(_requestId, 0);
    if (_manager)
        _manager->cancelRequest(id);
}

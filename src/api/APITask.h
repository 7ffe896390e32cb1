// A task that runs one request to the platform through the shared request queue and completes
// with the result's code and the whole reply envelope.
#pragma once

#include "api/TaskItem.h"

#include <QPointer>
#include <QString>

#include <memory>

class APIManager;

class APITask : public TaskItem {
public:
    static constexpr qint32 kRequestTypeGet = 0;
    static constexpr qint32 kRequestTypePost = 1;

    // A GET task for a full URL or a path relative to the signed-in account's host.
    static std::shared_ptr<APITask> initWithAPI(const QString &api);
    // A POST task whose body (may be null) goes out as form fields.
    static std::shared_ptr<APITask> initWithAPI(const QString &api, const sys::DictionaryPtr &body);

    explicit APITask(const QString &api);
    APITask(const QString &api, const sys::DictionaryPtr &postBody);
    // A request still in flight is cancelled, so it neither holds a place in the queue nor
    // answers a task that is gone.
    ~APITask() override;

    // Hands the request to APIManager::shareInstance() and answers its task id. The task must
    // be held by a shared_ptr (as a queue holds it): the reply finds it through a weak one.
    qint64 DoTask() override;
    // Cancels the request; a cancelled request never completes the task.
    void CancelTask() override;

    const QString &api() const { return _api; }
    void setRequestAPI(const QString &api) { _api = api; }
    const sys::DictionaryPtr &postBody() const { return _postBody; }
    // Stores the body and makes the task a POST.
    void setPostBody(const sys::DictionaryPtr &postBody);
    qint32 requestType() const { return _requestType; }
    bool useHttps() const { return _useHttps; }
    void setUseHttps(bool useHttps) { _useHttps = useHttps; }

private:
    QString _api;
    sys::DictionaryPtr _postBody;
    qint32 _requestType = kRequestTypeGet;
    bool _useHttps = false;
    // The request in flight (0 when none) and the queue that runs it.
    qint64 _requestId = 0;
    QPointer<APIManager> _manager;
};

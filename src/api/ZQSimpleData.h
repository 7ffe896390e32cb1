// Data object holding one dictionary that a refresh (a queue of tasks filled by the subclass)
// replaces with the reply's "data", cached as JSON text in the account's person folder.
#pragma once

#include "api/TaskQueue.h"
#include "api/ZQData.h"

#include <QPointer>

#include <functional>

class ZQSimpleData : public ZQData, public TaskQueueDelegate {
    Q_OBJECT
public:
    // (data object, error code, operation code, the queue's result)
    using OperationCallback
        = std::function<void(ZQSimpleData *, qint64 error, qint64 ope, const sys::Value &result)>;

    explicit ZQSimpleData(QObject *parent = nullptr);
    ~ZQSimpleData() override;

    // Never null: reading it unset makes an empty mutable dictionary.
    sys::DictionaryPtr data();
    // Stores the dictionary and saves the cache.
    void setData(const sys::DictionaryPtr &data);
    // Nothing for an empty dictionary; merges its entries into the top level when the key
    // already holds a value, else stores it under the key; then saves the cache.
    void updateData(const sys::DictionaryPtr &dict, const QString &key);

    void saveCache() override;
    void loadCache() override;
    // The cache file of getCacheKey for mAccount; null when either is missing.
    QString cacheFilePath();

    // Does nothing while a refresh runs.
    virtual void refresh();
    // Keeps the callback (replacing an earlier one) for the end of the run, then refreshes.
    // The callback is dropped unheard when `context` is gone by then.
    void refresh(QObject *context, OperationCallback callback);
    // Stops a running refresh; the kept callback stays and nothing is reported.
    void cancelRefresh();
    bool isRefreshing() const { return _taskQueue != nullptr; }
    TaskQueue *taskQueue() const { return _taskQueue.get(); }

    void taskQueueFinished(TaskQueue *queue, const sys::Value &param, qint64 error) override;

protected:
    // Adds the refresh tasks (as a rule one request task) to the queue.
    virtual void doRefreshOperation(TaskQueue *queue);
    virtual void refreshSucFinish() { }
    virtual void refreshCallback(TaskQueue *, const sys::Value &, qint64) { }
    // Replaces the data in memory only.
    void setDataWithoutCache(const sys::DictionaryPtr &data) { _data = data; }
    // data(), made editable first when it was handed in frozen.
    sys::DictionaryPtr mutableData();
    // The queue a refresh runs in; ZQSimpleCacheData puts its freshness check in first.
    virtual void prepareRefreshQueue(TaskQueue *queue);

private:
    TaskQueuePtr _taskQueue;
    OperationCallback _operationCallback;
    QPointer<QObject> _callbackContext;
    bool _hasCallback = false;
    sys::DictionaryPtr _data;
};

#include "api/ZQSimpleData.h"

#include "api/JsonUtils.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringJsonObject.h"
#include "api/ZQFileManager.h"
#include "sys/FileWriteQueue.h"
#include "sys/Logger.h"

#include <QFile>

ZQSimpleData::ZQSimpleData(QObject *parent) : ZQData(parent) { }

ZQSimpleData::~ZQSimpleData()
{
    // The request of a run still in flight then finds no task to complete.
    if (_taskQueue) {
        const TaskQueuePtr queue = std::move(_taskQueue);
        queue->cleanQueue();
    }
}

sys::DictionaryPtr ZQSimpleData::data()
{
    if (!_data)
        _data = sys::Dictionary::create();
    return _data;
}

sys::DictionaryPtr ZQSimpleData::mutableData()
{
    if (!data()->isMutable())
        _data = _data->mutableCopy();
    return _data;
}

void ZQSimpleData::setData(const sys::DictionaryPtr &data)
{
    _data = data;
    saveCache();
}

void ZQSimpleData::updateData(const sys::DictionaryPtr &dict, const QString &key)
{
    if (!dict || dict->isEmpty())
        return;
    mutableData();
    if (!NSDictionaryJsonObject::objectValueForKey(sys::Value(_data), key).isNil())
        _data->addEntries(*dict);
    else
        _data->set(key, sys::Value(dict));
    saveCache();
}

QString ZQSimpleData::cacheFilePath()
{
    const QString key = getCacheKey();
    if (key.isNull())
        return QString();
    return ZQFileManager::getCacheFilePath(key, mAccount());
}

void ZQSimpleData::saveCache()
{
    const QString path = cacheFilePath();
    if (path.isNull())
        return;
    const QByteArray json = JsonUtils::encode(sys::Value(data()));
    const bool ok = !json.isNull();
    if (ok)
        sys::FileWriteQueue::shared().write(path, json);
    sys::logInfo("app", "write file succ %d", ok ? 1 : 0);
}

void ZQSimpleData::loadCache()
{
    const QString path = cacheFilePath();
    if (path.isNull())
        return;
    QByteArray bytes;
    QString text;
    if (sys::FileWriteQueue::shared().read(path, &bytes))
        text = QString::fromUtf8(bytes);
    _data = NSStringJsonObject::jsonValue(text).dictionary();
}

void ZQSimpleData::prepareRefreshQueue(TaskQueue *queue)
{
    doRefreshOperation(queue);
}

void ZQSimpleData::doRefreshOperation(TaskQueue *) { }

void ZQSimpleData::refresh()
{
    if (_taskQueue)
        return;
    const TaskQueuePtr queue = TaskQueue::create();
    _taskQueue = queue;
    prepareRefreshQueue(queue.get());
    queue->setDelegate(this);
    queue->start();
}

void ZQSimpleData::refresh(QObject *context, OperationCallback callback)
{
    _operationCallback = std::move(callback);
    _callbackContext = context ? context : this;
    _hasCallback = bool(_operationCallback);
    refresh();
}

void ZQSimpleData::cancelRefresh()
{
    if (!_taskQueue)
        return;
    const TaskQueuePtr queue = std::move(_taskQueue);
    queue->cancelQueue();
}

void ZQSimpleData::taskQueueFinished(TaskQueue *queue, const sys::Value &param, qint64 error)
{
    // The queue outlives this call (its run holds it); this object may not, if an observer
    // destroys it, hence the guard before every step after the events.
    const QPointer<ZQSimpleData> guard(this);
    const sys::Value result = queue->result();
    if (error == 0 && result.isDictionary()) {
        if (const sys::DictionaryPtr payload
            = NSDictionaryJsonObject::dictionaryValueForKey(result, QStringLiteral("data"))) {
            _data = payload;
            saveCache();
        }
    }
    refreshCallback(queue, param, error);
    // A success carries the server's own message when it sent one, never the failure text
    // that getError falls back to.
    QString message;
    if (result.isDictionary()) {
        if (error != 0) {
            message = NSDictionaryJsonObject::getError(result);
        } else {
            const QString msg = NSDictionaryJsonObject::stringValueForKey(
                result, QStringLiteral("msg"), QString());
            if (!msg.isEmpty())
                message = msg;
        }
    }
    if (error == 0)
        refreshSucFinish();
    // The run is over before anyone hears of it, so an observer or the callback may start the
    // next refresh (and keep a new callback) without being ignored or losing it.
    TaskQueuePtr finished;
    if (_taskQueue.get() == queue)
        finished = std::move(_taskQueue);
    OperationCallback callback = std::move(_operationCallback);
    const QPointer<QObject> context = _callbackContext;
    const bool hasCallback = _hasCallback;
    _operationCallback = nullptr;
    _callbackContext = nullptr;
    _hasCallback = false;
    invokeDelegateWithError(error, kZQDataOpeRefresh, message, sys::Value());
    if (guard && hasCallback && context)
        callback(this, error, kZQDataOpeRefresh, result);
    if (finished)
        finished->cleanQueue();
}

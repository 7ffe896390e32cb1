/*
 * Sends each picked photo through its own queue and keeps the entry's status in step. startUpload
 * files the queue under the photo's path and starts it with that path as parameter; taskWillStart
 * passes the upload's storage id on to the add, and taskQueueFinished uses the path to find the
 * entry again. Removing and restarting a photo both go through stopQueueOf, so a path has at most
 * one queue on file.
 */
#include "institution/MyUploadPhotoList.h"

#include "api/APITask.h"
#include "api/NSArrayJsonObject.h"
#include "api/ZQDeployEnv.h"
#include "institution/UploadImageTask.h"
#include "sys/AppHome.h"
#include "sys/Singleton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

MyUploadPhotoList *MyUploadPhotoList::shareInstance()
{
    return sys::Singleton<MyUploadPhotoList>::instance();
}

qint64 MyUploadPhotoList::statusOf(const sys::Value &entry)
{
    const sys::Value status = entry[kStatusKey];
    return status.isNothing() ? kStatusWaiting : status.toInt();
}

MyUploadPhotoList::MyUploadPhotoList()
{
    loadCache();
}

MyUploadPhotoList::~MyUploadPhotoList()
{
    for (auto &[path, queue] : _uploadingTaskQueue)
        queue->cleanQueue();
}

bool MyUploadPhotoList::addItem(const sys::Value &item, qint64 index)
{
    list()->insert(qsizetype(index), item);
    setStatus(kStatusHasItems);
    return true;
}

bool MyUploadPhotoList::removeItem(qint64 index)
{
    // Read before the removal, because afterwards the index means the next entry or none.
    const QString path = list()->at(qsizetype(index))[kFilePathKey].toString();
    NSArrayJsonObject::removeObjectAt(sys::Value(list()), index);
    if (list()->isEmpty())
        setStatus(kStatusEmpty);
    stopQueueOf(path);
    removePickedFile(path);
    return true;
}

void MyUploadPhotoList::startUpload(qint64 index)
{
    const sys::DictionaryPtr entry
        = NSArrayJsonObject::dictionaryValueAtIndex(sys::Value(list()), index);
    if (!entry)
        return;
    const QString path = entry->value(kFilePathKey).toString();
    entry->set(kStatusKey, kStatusWaiting);
    // A retry first stops the queue still filed under this path; the assignment to the map below
    // would otherwise replace it unstopped.
    stopQueueOf(path);
    const TaskQueuePtr queue = TaskQueue::create();
    const auto upload
        = UploadImageTask::initWithFile(path, sys::Dictionary::create({{"watermark", "0"}}));
    // The add's body is filled in from the upload's reply just before it starts.
    const auto add = APITask::initWithAPI(
        ZQDeployEnv::sharedInstance()->hostOrgApi() + kAddPhotoPath, sys::DictionaryPtr());
    upload->setDelegate(this);
    add->setDelegate(this);
    queue->setDelegate(this);
    queue->addTaskItem(upload);
    queue->addTaskItem(add);
    // Marked and kept before the start, so an answer that comes at once finds its entry.
    entry->set(kStatusKey, kStatusUploading);
    _uploadingTaskQueue[path] = queue;
    queue->start(sys::Value(path));
    invokeDelegateWithError(0, kZQDataOpeRefresh, QString(), sys::Value());
}

void MyUploadPhotoList::removeAllUploads()
{
    const sys::ArrayPtr entries = list();
    // removeItem shortens this same array, which ends the loop. The status set afterwards replaces
    // the one left by the last removal.
    while (!entries->isEmpty())
        removeItem(entries->count() - 1);
    setStatus(kStatusNone);
    invokeDelegateWithError(0, kZQDataOpeRefresh, QString(), sys::Value());
}

void MyUploadPhotoList::taskWillStart(TaskItem *task)
{
    auto *add = dynamic_cast<APITask *>(task);
    const TaskQueuePtr queue = task->taskQueue();
    if (!add || !queue)
        return;
    // The queue's result is still the file upload's reply here: {"data":{"storageId":"77"}} gives
    // the body {"storageIds":"77"}. Without a "data" object the add keeps its null body.
    const sys::DictionaryPtr data = queue->result()["data"].dictionary();
    if (data)
        add->setPostBody(
            sys::Dictionary::create({{kStorageIdsKey, data->value("storageId").toString()}}));
}

void MyUploadPhotoList::taskQueueFinished(TaskQueue *queue, const sys::Value &param, qint64 error)
{
    const QString path = param.toString();
    const auto running = _uploadingTaskQueue.find(path);
    // Only the queue now filed under the path is handled here. Comparing the pointers keeps a
    // replaced queue from marking its successor's entry.
    if (param.isNothing() || running == _uploadingTaskQueue.end()
        || running->second.get() != queue) {
        ZQListData::taskQueueFinished(queue, param, error);
        return;
    }
    // Held until this call ends: the queue is still on its own stack.
    const TaskQueuePtr keep = running->second;
    _uploadingTaskQueue.erase(running);
    const sys::ArrayPtr entries = list();
    for (qsizetype i = 0; i < entries->count(); ++i) {
        if (entries->at(i)[kFilePathKey].toString() != path)
            continue;
        const sys::DictionaryPtr entry
            = NSArrayJsonObject::dictionaryValueAtIndex(sys::Value(entries), i);
        entry->set(kStatusKey, error == 0 ? kStatusUploaded : kStatusUploadFailed);
        invokeDelegateWithError(0, kZQDataOpeRefresh, QString(), sys::Value());
        break;
    }
    saveCache();
}

void MyUploadPhotoList::stopQueueOf(const QString &filePath)
{
    const auto running = _uploadingTaskQueue.find(filePath);
    if (running == _uploadingTaskQueue.end())
        return;
    // The copy keeps the queue alive past the erase. Erasing first means a finish reported during
    // cleanQueue no longer matches an upload.
    const TaskQueuePtr queue = running->second;
    _uploadingTaskQueue.erase(running);
    queue->cleanQueue();
}

void MyUploadPhotoList::removePickedFile(const QString &filePath)
{
    if (filePath.isEmpty())
        return;
    const QString folder = QFileInfo(sys::AppHome::documents()).canonicalFilePath();
    const QFileInfo file(filePath);
    // Canonical paths have links and ".." resolved, and the added slash keeps a sibling folder
    // out: /a/Documents2/x.jpg does not start with /a/Documents/.
    if (!folder.isEmpty() && file.exists()
        && file.canonicalFilePath().startsWith(folder + QLatin1Char('/')))
        QFile::remove(file.canonicalFilePath());
}

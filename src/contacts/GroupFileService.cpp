/*
 * Forwards the group-file operations to the shared IM manager and holds the one service instance
 * the screens use. Calls go straight through with their context, except that progress callbacks
 * are first wrapped so that they stop when the context dies. The instance sits in a function-local
 * slot that shared() fills on first use and setShared() replaces.
 */
#include "contacts/GroupFileService.h"

#include "im/service/ZQIMManager.h"

#include <QPointer>

namespace {

// The facade drops its answers only for a context it was given; progress reports carry none,
// so they are guarded here.
GroupFileService::Progress groupFileGuardedProgress(
    QObject *context, GroupFileService::Progress progress)
{
    // A null context makes a null guard, so every progress report would then be dropped. The
    // answer callback is not affected by this wrapper.
    QPointer<QObject> guard(context);
    return [guard, progress](quint64 bytes, qint64 sent, qint64 expected) {
        if (guard && progress)
            progress(bytes, sent, expected);
    };
}

// Keeps no state and looks the manager up on each call, so an instance can be dropped and made
// again freely.
class GroupFileFacadeService final : public GroupFileService {
public:
    void getGroupFiles(qint64 groupId, qint64 lastFileId,
        ZQIMAbstractEngine::GroupFilesCallback callback, QObject *context) override
    {
        ZQIMManager::shareInstance()->getGroupFiles(
            groupId, lastFileId, std::move(callback), context);
    }
    void uploadGroupFile(const QString &attachment, const QString &filePath,
        const QString &fileName, ZQIMAbstractEngine::UploadCallback callback, Progress progress,
        QObject *context) override
    {
        ZQIMManager::shareInstance()->uploadGroupFile(attachment, filePath, fileName,
            std::move(callback), groupFileGuardedProgress(context, std::move(progress)), context);
    }
    void addGroupFile(qint64 groupId, qint64 storageId, const QString &fileName,
        ZQIMAbstractEngine::GroupFileCallback callback, QObject *context) override
    {
        ZQIMManager::shareInstance()->addGroupFile(
            groupId, storageId, fileName, std::move(callback), context);
    }
    void downloadGroupFile(const QString &url, const QString &filePath,
        ZQIMAbstractEngine::ErrorCallback callback, Progress progress, QObject *context) override
    {
        ZQIMManager::shareInstance()->downloadGroupFile(url, filePath, std::move(callback),
            groupFileGuardedProgress(context, std::move(progress)), context);
    }
    void previewGroupFile(qint64 groupId, qint64 fileId, ZQIMAbstractEngine::UrlCallback callback,
        QObject *context) override
    {
        ZQIMManager::shareInstance()->previewGroupFile(
            groupId, fileId, std::move(callback), context);
    }
    void deleteGroupFile(qint64 groupId, qint64 fileId, ZQIMAbstractEngine::ErrorCallback callback,
        QObject *context) override
    {
        ZQIMManager::shareInstance()->deleteGroupFile(
            groupId, fileId, std::move(callback), context);
    }
};

std::unique_ptr<GroupFileService> &groupFileServiceSlot()
{
    static std::unique_ptr<GroupFileService> service;
    return service;
}

}  // namespace

GroupFileService &GroupFileService::shared()
{
    std::unique_ptr<GroupFileService> &service = groupFileServiceSlot();
    // The slot is empty at first use and after setShared(nullptr); both cases lead here to a new
    // facade service.
    if (!service)
        service = std::make_unique<GroupFileFacadeService>();
    return *service;
}

void GroupFileService::setShared(std::unique_ptr<GroupFileService> service)
{
    // Destroys the service held before, so a reference taken earlier from shared() must not be
    // used after this call.
    groupFileServiceSlot() = std::move(service);
}

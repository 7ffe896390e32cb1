// The IM facade's group-file operations as the group file screens use them. The app's one goes
// to ZQIMManager::shareInstance(); tests install a scripted one. Every answer and progress
// report comes on the main thread and is dropped once `context` is gone.
#pragma once

#include "im/core/ZQIMAbstractEngine.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class GroupFileService {
public:
    // (bytes this time, total sent, total expected)
    using Progress = std::function<void(quint64, qint64, qint64)>;

    virtual ~GroupFileService() = default;
    static GroupFileService &shared();
    // Null puts the facade's back.
    static void setShared(std::unique_ptr<GroupFileService> service);

    virtual void getGroupFiles(qint64 groupId, qint64 lastFileId,
        ZQIMAbstractEngine::GroupFilesCallback callback, QObject *context)
        = 0;
    virtual void uploadGroupFile(const QString &attachment, const QString &filePath,
        const QString &fileName, ZQIMAbstractEngine::UploadCallback callback, Progress progress,
        QObject *context)
        = 0;
    virtual void addGroupFile(qint64 groupId, qint64 storageId, const QString &fileName,
        ZQIMAbstractEngine::GroupFileCallback callback, QObject *context)
        = 0;
    virtual void downloadGroupFile(const QString &url, const QString &filePath,
        ZQIMAbstractEngine::ErrorCallback callback, Progress progress, QObject *context)
        = 0;
    virtual void previewGroupFile(
        qint64 groupId, qint64 fileId, ZQIMAbstractEngine::UrlCallback callback, QObject *context)
        = 0;
    virtual void deleteGroupFile(
        qint64 groupId, qint64 fileId, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
        = 0;
};

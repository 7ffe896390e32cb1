// The group file screens' tests: a scripted group-file service that records every call and is
// answered by the test, and makers of server files and upload records.
#pragma once

#include "contacts/GroupFileLocalCache.h"
#include "contacts/GroupFileService.h"
#include "contacts/IMFileUploadInfo.h"

#include "chat/core/ZQChatFileCacheManager.h"
#include "im/core/GroupDetail.h"
#include "sys/AtomicWrite.h"

#include <QList>
#include <QPointer>

#include <memory>

namespace groupfiletest {

// Replaces the group-file service with one that sends nothing: a request is only written down,
// with its callbacks, until the test decides the outcome. A test installs the service, lets a
// screen make its requests, then answers a recorded call or reports progress on it. The callbacks
// run at once, inside that call from the test, and are skipped when the asking object has been
// destroyed. The other helpers make server and upload records and write the cache copies that go
// with them.
template <class Callback> struct Call {
    Callback callback;
    // Becomes null by itself when the asker is destroyed. A request made with a null context is
    // not answered either.
    QPointer<QObject> context;
    GroupFileService::Progress progress;
    qint64 groupId = 0;
    qint64 id = 0;  // the cursor, storage id or file id
    // What lands in the two strings depends on the request: a download keeps its local path here
    // and its URL in name.
    QString text;  // the path or URL
    QString name;
    // Answers unless the asker is gone, as the facade does.
    template <class... Args> void answer(Args &&...args) const
    {
        // An answer does not use up the call, so a test can answer the same one again.
        if (context && callback)
            callback(std::forward<Args>(args)...);
    }
    void report(qint64 sent, qint64 expected) const
    {
        // Requests recorded without a progress callback ignore the report.
        if (context && progress)
            progress(0, sent, expected);
    }
};

class ScriptedGroupFileService final : public GroupFileService {
public:
    QList<Call<ZQIMAbstractEngine::GroupFilesCallback>> pages;
    QList<Call<ZQIMAbstractEngine::UploadCallback>> uploads;
    QList<Call<ZQIMAbstractEngine::GroupFileCallback>> adds;
    QList<Call<ZQIMAbstractEngine::ErrorCallback>> downloads;
    QList<Call<ZQIMAbstractEngine::UrlCallback>> previews;
    QList<Call<ZQIMAbstractEngine::ErrorCallback>> deletes;

    void getGroupFiles(qint64 groupId, qint64 lastFileId,
        ZQIMAbstractEngine::GroupFilesCallback callback, QObject *context) override
    {
        // The initializers follow the field order of Call: callback, context, progress, groupId,
        // id, text, name. Moving a field there changes the meaning of the appends in this class.
        pages.append({callback, context, {}, groupId, lastFileId, {}, {}});
    }
    void uploadGroupFile(const QString &attachment, const QString &filePath,
        const QString &fileName, ZQIMAbstractEngine::UploadCallback callback, Progress progress,
        QObject *context) override
    {
        // The attachment has no field of its own and is joined to the name: "a.jpg" with "jpg" is
        // recorded as "a.jpg|jpg".
        uploads.append({callback, context, progress, 0, 0, filePath, fileName + '|' + attachment});
    }
    void addGroupFile(qint64 groupId, qint64 storageId, const QString &fileName,
        ZQIMAbstractEngine::GroupFileCallback callback, QObject *context) override
    {
        adds.append({callback, context, {}, groupId, storageId, {}, fileName});
    }
    void downloadGroupFile(const QString &url, const QString &filePath,
        ZQIMAbstractEngine::ErrorCallback callback, Progress progress, QObject *context) override
    {
        downloads.append({callback, context, progress, 0, 0, filePath, url});
    }
    void previewGroupFile(qint64 groupId, qint64 fileId, ZQIMAbstractEngine::UrlCallback callback,
        QObject *context) override
    {
        previews.append({callback, context, {}, groupId, fileId, {}, {}});
    }
    void deleteGroupFile(qint64 groupId, qint64 fileId, ZQIMAbstractEngine::ErrorCallback callback,
        QObject *context) override
    {
        deletes.append({callback, context, {}, groupId, fileId, {}, {}});
    }
};

inline ScriptedGroupFileService *installScriptedGroupFileService()
{
    auto service = std::make_unique<ScriptedGroupFileService>();
    // Taken before the move, which empties the unique_ptr. The caller does not own it and may use
    // it until another service is set.
    ScriptedGroupFileService *raw = service.get();
    GroupFileService::setShared(std::move(service));
    return raw;
}

inline sys::Error failure()
{
    // For a successful answer the tests pass a default sys::Error instead.
    return sys::Error(QStringLiteral("test"), 1, QStringLiteral("scripted failure"));
}

inline std::shared_ptr<GroupFile> serverFile(
    qint64 id, const QString &type = QStringLiteral("pdf"), bool showDelete = true)
{
    // support_preview is not set here, so tests that depend on it set it themselves.
    auto file = std::make_shared<GroupFile>();
    file->fileId = id;
    file->file_type = type;
    file->file_url = QStringLiteral("https://im.example/files/f%1").arg(id);
    // Id 64 with type "pdf" gives "文件64.pdf"; the URL above holds only the id.
    file->filename = QStringLiteral("文件%1.%2").arg(id).arg(type);
    file->info = QStringLiteral("1.00M 来自王老师");
    file->create_time = QStringLiteral("2026-12-01 09:30:00");
    file->show_delete = showDelete;
    return file;
}

// A record with its upload copy written (or not).
inline std::shared_ptr<IMFileUploadInfo> uploadRecord(
    const QString &key, bool withCopy = true, const QByteArray &bytes = QByteArray(2048, 'x'))
{
    auto info = std::make_shared<IMFileUploadInfo>();
    info->group_id = 4001;
    info->attachment = QStringLiteral("jpg");
    info->filePath = key;
    info->fileName = QStringLiteral("照片") + key;
    info->setInfo(QStringLiteral("2.00K 来自自己"));
    info->createDate = QStringLiteral("2026-12-16 10:00:00");
    // Without the copy, the record names an upload whose bytes were not written here.
    if (withCopy) {
        ZQChatFileCacheManager::createDir(ZQChatFileCacheManager::chatUploadFilePath());
        sys::writeFileAtomically(GroupFileLocalCache::uploadCopyPath(*info), bytes);
    }
    return info;
}

inline void keep(const GroupFile &file, const QByteArray &bytes = QByteArray("kept"))
{
    // The directory has to exist before the copy can be written into it.
    ZQChatFileCacheManager::createDir(ZQChatFileCacheManager::chatGroupFilePath());
    sys::writeFileAtomically(GroupFileLocalCache::keptCopyPath(file), bytes);
}

}  // namespace groupfiletest

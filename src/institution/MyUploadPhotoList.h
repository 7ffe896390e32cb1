// The album photos picked on this device until each is on the server: one entry per photo
// ("filepath" of its JPEG, "status" 1 waiting, 2 uploading, 3 failed, 4 done), each with its own
// two-step queue (file upload, then the album's add). One list for the process, so uploads go
// on while the album is closed; a sign-out stops them and drops their files.
#pragma once

#include "api/TaskItem.h"
#include "api/ZQListData.h"

#include <map>

class MyUploadPhotoList : public ZQListData, public TaskItemDelegate {
    Q_OBJECT
public:
    static inline const QString kFilePathKey = QStringLiteral("filepath");
    static inline const QString kStatusKey = QStringLiteral("status");
    static inline const QString kAddPhotoPath = QStringLiteral("/service/addPhoto.do");
    static inline const QString kStorageIdsKey = QStringLiteral("storageIds");
    static inline const QString kSignOutStepName = QStringLiteral("albumUploads");

    static constexpr qint64 kStatusWaiting = 1;
    static constexpr qint64 kStatusUploading = 2;
    static constexpr qint64 kStatusUploadFailed = 3;
    static constexpr qint64 kStatusUploaded = 4;

    static MyUploadPhotoList *shareInstance();
    // The entry's status, 1 when it has none.
    static qint64 statusOf(const sys::Value &entry);

    MyUploadPhotoList();
    ~MyUploadPhotoList() override;

    // Puts the entry in at the index; nothing is sent until startUpload.
    bool addItem(const sys::Value &item, qint64 index);
    // Takes the entry out, stops its queue and removes its file: a photo the user dropped is
    // never added to the album afterwards.
    bool removeItem(qint64 index);
    // Runs the entry's upload from the file step, also for a retry.
    void startUpload(qint64 index);
    // Stops every queue, empties the list and removes the files (the sign-out step).
    void removeAllUploads();

    // Running queues, one per photo being uploaded.
    [[nodiscard]] size_t uploadingQueueCount() const { return _uploadingTaskQueue.size(); }

    void taskWillStart(TaskItem *task) override;
    void taskQueueFinished(TaskQueue *queue, const sys::Value &param, qint64 error) override;

private:
    void stopQueueOf(const QString &filePath);
    // Only files of the documents folder are ever removed.
    static void removePickedFile(const QString &filePath);

    std::map<QString, TaskQueuePtr> _uploadingTaskQueue;
};

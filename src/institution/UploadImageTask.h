// One album photo's file upload as a step of its task queue: the JPEG goes to the upload
// endpoint through the shared request queue, and the step completes with the reply's code and
// the whole reply.
#pragma once

#include "api/TaskItem.h"

#include <QPointer>
#include <QString>

#include <memory>

class APIManager;

class UploadImageTask : public TaskItem {
public:
    static inline const QString kUploadPath = QStringLiteral("/fupload.do");
    static inline const QString kPartName = QStringLiteral("attachment");
    static inline const QString kMimeType = QStringLiteral("image/jpeg");

    static std::shared_ptr<UploadImageTask> initWithFile(
        const QString &filePath, const sys::DictionaryPtr &postBody);

    UploadImageTask(const QString &filePath, const sys::DictionaryPtr &postBody);
    // A request still in flight is cancelled, as a task that is gone can take no answer.
    ~UploadImageTask() override;

    // Sends the file under its bare name; the task must be held by a shared_ptr.
    qint64 DoTask() override;
    // A cancelled request never completes the task.
    void CancelTask() override;

    const QString &filePath() const { return _filePath; }
    const sys::DictionaryPtr &postBody() const { return _postBody; }

private:
    QString _filePath;
    sys::DictionaryPtr _postBody;
    qint64 _requestId = 0;
    QPointer<APIManager> _manager;
};

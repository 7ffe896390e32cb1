// The institution's stored album photos: one answer of the photo list, in the server's order,
// cached per account. Each photo has "id", "url", "audit_failed" and "reason_text"; the album's
// limits ("max_count", "number_displayed_on_home") are in mAdditional.
#pragma once

#include "api/ZQListData.h"

class MyPhotoList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kPhotoListPath = QStringLiteral("/service/getPhotoList.do");
    static inline const QString kIdKey = QStringLiteral("id");
    static inline const QString kUrlKey = QStringLiteral("url");
    static inline const QString kAuditFailedKey = QStringLiteral("audit_failed");
    static inline const QString kReasonTextKey = QStringLiteral("reason_text");
    static inline const QString kMaxCountKey = QStringLiteral("max_count");
    static inline const QString kNumberDisplayedOnHomeKey
        = QStringLiteral("number_displayed_on_home");

    // Loads the last answer stored for the signed-in account at once.
    explicit MyPhotoList(QObject *parent = nullptr);

    QString getCacheKey() const override { return QStringLiteral("MyPhotoList"); }

protected:
    // The whole album in one request with no body: no cursor, and no later page is asked for.
    void doRefreshOperation(TaskQueue *queue) override;
    void refreshCallback(TaskQueue *queue, const sys::Value &param, qint64 error) override;
    // The limits without "additional" are the answer's "data" object itself.
    void refreshSucFinish() override;

private:
    // The "data" of the answer being taken in, until its refresh has finished.
    sys::DictionaryPtr _answerData;
};

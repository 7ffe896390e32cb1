// The institution's account movements page by page by cursor, narrowed to one teacher and one
// period ("" for no filter); the income total of the filter comes in the page's additional data.
#pragma once

#include "api/ZQListData.h"

class MoneyOpeListData final : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("MoneyOpeListData");
    static inline const QString kDetailPath = QStringLiteral("/service/getOrgAccountDetail.do");
    static constexpr qint64 kPageSize = 10;

    explicit MoneyOpeListData(QObject *parent = nullptr);

    QString getCacheKey() const override { return kClassName; }

    const QString &teacherId() const { return _teacherId; }
    void setTeacherId(const QString &id) { _teacherId = id; }
    const QString &startTime() const { return _startTime; }
    void setStartTime(const QString &day) { _startTime = day; }
    const QString &endTime() const { return _endTime; }
    void setEndTime(const QString &day) { _endTime = day; }

    // The body of the page request for the cursor.
    [[nodiscard]] sys::DictionaryPtr pageBody(const sys::Value &cursor) const;

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;

private:
    void addPageTask(TaskQueue *queue, const sys::Value &cursor) const;

    QString _teacherId = QString("");
    QString _startTime = QString("");
    QString _endTime = QString("");
};

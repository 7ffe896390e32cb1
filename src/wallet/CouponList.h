// The institution's coupon batches, page by page by cursor, filtered by their status.
#pragma once

#include "api/ZQListData.h"

class CouponList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CouponList");
    static inline const QString kListPath = QStringLiteral("/app/coupon/list.do");
    static inline const QString kCursorKey = QStringLiteral("next_cursor");
    static inline const QString kStatusKey = QStringLiteral("status");

    explicit CouponList(QObject *parent = nullptr);

    // The status filter sent with every page.
    qint64 type() const { return _type; }
    void setType(qint64 type) { _type = type; }

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;

private:
    void addPageTask(TaskQueue *queue, const QString &cursor) const;

    qint64 _type = 0;
};

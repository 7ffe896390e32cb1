// The paged service orders of one status ("status" empty for all, "0" awaiting payment, "10" in
// progress, "-1" awaiting a review) or of a search over all of them (the query), by cursor.
#pragma once

#include "api/ZQListData.h"

class OrderList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("OrderList");
    static inline const QString kListPath = QStringLiteral("/service/getOrgOrder.do");
    static inline const QString kStatusKey = QStringLiteral("status");
    static inline const QString kQueryKey = QStringLiteral("query");
    static inline const QString kCursorKey = QStringLiteral("next_cursor");

    explicit OrderList(QObject *parent = nullptr);

    QString type() const { return _type; }
    // Shows the cached first page of that status at once.
    void setType(const QString &type);
    // Never null: empty when no query is given.
    QString searchKey() const { return _searchKey; }
    void setSearchKey(const QString &key) { _searchKey = key.isNull() ? QString("") : key; }
    // A search's list keeps no file: its rows are one search's answer, which must not show on
    // the all-orders page (whose status is empty too) nor before the next search answers.
    bool keepsCache() const { return _keepsCache; }
    void setKeepsCache(bool keeps) { _keepsCache = keeps; }

    // "OrderList_<status>"; null for a list that keeps no file.
    QString getCacheKey() const override;

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;

private:
    void addPageTask(TaskQueue *queue, const QString &cursor) const;

    QString _type = QStringLiteral("");
    QString _searchKey = QStringLiteral("");
    bool _keepsCache = true;
};

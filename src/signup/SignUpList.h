// The paged sign-up records of one kind ("type" 0 all, 1 completed, 2 awaiting payment, 3
// awaiting sign-up) or of a search (empty type, with the search key), by cursor.
#pragma once

#include "api/ZQListData.h"

class SignUpList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("SignUpList");
    static inline const QString kListPath = QStringLiteral("/app/baoming/list.do");
    static inline const QString kTypeKey = QStringLiteral("type");
    static inline const QString kKeyKey = QStringLiteral("key");
    static inline const QString kCursorKey = QStringLiteral("next_cursor");

    explicit SignUpList(QObject *parent = nullptr);

    QString type() const { return _type; }
    // Shows the cached first page of that type at once.
    void setType(const QString &type);
    // Never null: empty when no key is given.
    QString searchKey() const { return _searchKey; }
    void setSearchKey(const QString &key) { _searchKey = key.isNull() ? QString("") : key; }

    // "SignUpList_<type>" for a tab. A search (empty type) keeps no file: its rows are names
    // and mobiles of one search, which must neither stay on disk in the clear nor show before
    // the next search answers.
    QString getCacheKey() const override;

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;

private:
    void addPageTask(TaskQueue *queue, const QString &cursor) const;

    QString _type = QStringLiteral("");
    QString _searchKey = QStringLiteral("");
};

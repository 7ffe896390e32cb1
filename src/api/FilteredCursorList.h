// A paged list read by cursor from one path, filtered by a type and a search text sent under
// the names its server gives them; a tab's first page is kept in a file per type
// ("<class name>_<type>") and shows at once when that type is set again.
#pragma once

#include "api/ZQListData.h"

class FilteredCursorList : public ZQListData {
    Q_OBJECT
public:
    // What the server calls things: the list's path under the institution host and the names
    // of its type and search fields; the class name starts the cache file's name.
    struct Request {
        QString className;
        QString path;
        QString typeKey;
        QString searchKey;
    };
    static inline const QString kCursorKey = QStringLiteral("next_cursor");

    explicit FilteredCursorList(Request request, QObject *parent = nullptr);

    const Request &request() const { return _request; }
    QString type() const { return _type; }
    // Shows the cached first page of that type at once.
    void setType(const QString &type);
    // Never null: empty when no search text is given.
    QString searchKey() const { return _searchKey; }
    void setSearchKey(const QString &key) { _searchKey = key.isNull() ? QString("") : key; }
    // A search's list keeps no file: its rows are one search's answer, which must not show on a
    // tab (whose type may be the same) nor before the next search answers.
    bool keepsCache() const { return _keepsCache; }
    void setKeepsCache(bool keeps) { _keepsCache = keeps; }

    // Null for a list that keeps no file.
    QString getCacheKey() const override;

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;

private:
    void addPageTask(TaskQueue *queue, const QString &cursor) const;

    Request _request;
    QString _type = QStringLiteral("");
    QString _searchKey = QStringLiteral("");
    bool _keepsCache = true;
};

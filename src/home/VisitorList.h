// The students who recently visited the institution's pages, by cursor page, with the first
// page kept in the account's cache and read back when the list is made.
#pragma once

#include "api/ContactList.h"

class VisitorList final : public ContactList {
    Q_OBJECT
public:
    static inline const QString kListPath = QStringLiteral("/app/index/getMoreVisitor.do");
    static inline const QString kCursorKey = QStringLiteral("next_cursor");

    explicit VisitorList(QObject *parent = nullptr);

    QString getCacheKey() const override { return QStringLiteral("VisitorList"); }

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;

private:
    static void addPageTask(TaskQueue *queue, const QString &cursor);
};

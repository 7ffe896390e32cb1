// The paged list of the grab page's lists: new leads (type 0) or the leads already bid on
// (type 1), by cursor, never cached.
#pragma once

#include "api/ZQListData.h"

class GrabbedStudentList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kListPath = QStringLiteral("/app/rtb/list.do");
    static inline const QString kTypeKey = QStringLiteral("type");
    static inline const QString kCursorKey = QStringLiteral("next_cursor");

    explicit GrabbedStudentList(QObject *parent = nullptr);

    qint64 type() const { return _type; }
    void setType(qint64 type) { _type = type; }

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;

private:
    void addPageTask(TaskQueue *queue, const QString &cursor) const;
    qint64 _type = 0;
};

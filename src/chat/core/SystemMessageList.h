// The platform's notices to the institution (orders, payments, reviews, courses, the account,
// chats), newest first, fetched page by page from "/im/getSysMsg.do": the first page with
// "eid" "0", each later one with the "msg_id" of the oldest notice held. The list is saved
// under its class name, so a visit shows the last one at once.
#pragma once

#include "api/ZQListData.h"

class SystemMessageList final : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kApi = QStringLiteral("/im/getSysMsg.do");
    static inline const QString kCursorKey = QStringLiteral("eid");
    static inline const QString kMsgIdKey = QStringLiteral("msg_id");

    // Loads the saved list at once.
    explicit SystemMessageList(QObject *parent = nullptr);

    QString getCacheKey() const override { return QStringLiteral("SystemMessageList"); }
    // The "eid" of the next older page: the last held message's "msg_id" as text, "0" when
    // there is none.
    QString olderPageCursor();

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;
};

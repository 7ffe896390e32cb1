/*
 * Refresh and paging queue the same request with a different cursor: "0" for the first page, and
 * for older ones the id of the last held item, not the cursor passed in.
 */
#include "chat/core/SystemMessageList.h"

#include "api/APITask.h"
#include "api/TaskQueue.h"

SystemMessageList::SystemMessageList(QObject *parent) : ZQListData(parent)
{
    loadCache();
}

QString SystemMessageList::olderPageCursor()
{
    const sys::ArrayPtr items = list();
    if (!items || items->count() == 0)
        return QStringLiteral("0");
    const sys::Value id = items->at(items->count() - 1)[kMsgIdKey];
    if (id.isString() && !id.toString().isEmpty())
        return id.toString();
    if (id.isInt())
        return QString::number(id.toInt());
    // Goes through qint64 because number() on a double would shorten a long id to exponent form:
    // 1234567890 would become "1.23457e+09".
    if (id.isDouble())
        return QString::number(qint64(id.toDouble()));
    return QStringLiteral("0");
}

void SystemMessageList::doRefreshOperation(TaskQueue *queue)
{
    queue->addTaskItem(
        APITask::initWithAPI(kApi, sys::Dictionary::create({{kCursorKey, QStringLiteral("0")}})));
}

void SystemMessageList::doGetMoreOperation(TaskQueue *queue, const QString &)
{
    queue->addTaskItem(
        APITask::initWithAPI(kApi, sys::Dictionary::create({{kCursorKey, olderPageCursor()}})));
}

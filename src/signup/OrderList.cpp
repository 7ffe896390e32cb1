#include "signup/OrderList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"
#include "sys/Format.h"

OrderList::OrderList(QObject *parent) : ZQListData(parent) { }

void OrderList::setType(const QString &type)
{
    _type = type.isNull() ? QString("") : type;
    loadCache();
}

QString OrderList::getCacheKey() const
{
    if (!_keepsCache)
        return QString();
    return sys::format("%@_%@", kClassName, _type);
}

void OrderList::doRefreshOperation(TaskQueue *queue)
{
    addPageTask(queue, QStringLiteral("1"));
}

void OrderList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    addPageTask(queue, nextCursor);
}

void OrderList::addPageTask(TaskQueue *queue, const QString &cursor) const
{
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {kStatusKey, _type},
        {kQueryKey, _searchKey},
        {kCursorKey, cursor},
    });
    queue->addTaskItem(
        APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kListPath, body));
}

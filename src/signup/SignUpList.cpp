#include "signup/SignUpList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"
#include "sys/Format.h"

SignUpList::SignUpList(QObject *parent) : ZQListData(parent) { }

void SignUpList::setType(const QString &type)
{
    _type = type.isNull() ? QString("") : type;
    loadCache();
}

QString SignUpList::getCacheKey() const
{
    if (_type.isEmpty())
        return QString();
    return sys::format("%@_%@", kClassName, _type);
}

void SignUpList::doRefreshOperation(TaskQueue *queue)
{
    addPageTask(queue, QStringLiteral("1"));
}

void SignUpList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    addPageTask(queue, nextCursor);
}

void SignUpList::addPageTask(TaskQueue *queue, const QString &cursor) const
{
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {kTypeKey, _type},
        {kKeyKey, _searchKey},
        {kCursorKey, cursor},
    });
    queue->addTaskItem(
        APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kListPath, body));
}

/*
 * Loads a cursor-paged list by queuing one API task per page: refresh and get-more differ only in
 * the cursor, and both send the current type and search text.
 */
#include "api/FilteredCursorList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"
#include "sys/Format.h"

FilteredCursorList::FilteredCursorList(Request request, QObject *parent)
    : ZQListData(parent), _request(std::move(request))
{ }

void FilteredCursorList::setType(const QString &type)
{
    // Stored before loadCache, since getCacheKey builds the file's name from it; class name
    // "Course" and type "2" give "Course_2".
    _type = type.isNull() ? QString("") : type;
    loadCache();
}

QString FilteredCursorList::getCacheKey() const
{
    if (!_keepsCache)
        return QString();
    return sys::format("%@_%@", _request.className, _type);
}

void FilteredCursorList::doRefreshOperation(TaskQueue *queue)
{
    // A refresh starts at cursor "1".
    addPageTask(queue, QStringLiteral("1"));
}

void FilteredCursorList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    addPageTask(queue, nextCursor);
}

void FilteredCursorList::addPageTask(TaskQueue *queue, const QString &cursor) const
{
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {_request.typeKey, _type},
        {_request.searchKey, _searchKey},
        {kCursorKey, cursor},
    });
    queue->addTaskItem(
        APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + _request.path, body));
}

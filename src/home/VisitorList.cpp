/*
 * Turns a refresh or a request for more into one page task on the given queue; the two differ only
 * in the cursor, "1" for a refresh and the caller's nextCursor otherwise.
 */
#include "home/VisitorList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"

VisitorList::VisitorList(QObject *parent) : ContactList(parent)
{
    loadCache();
}

void VisitorList::doRefreshOperation(TaskQueue *queue)
{
    addPageTask(queue, QStringLiteral("1"));
}

void VisitorList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    addPageTask(queue, nextCursor);
}

void VisitorList::addPageTask(TaskQueue *queue, const QString &cursor)
{
    queue->addTaskItem(APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kListPath,
        sys::Dictionary::create({{kCursorKey, cursor}})));
}

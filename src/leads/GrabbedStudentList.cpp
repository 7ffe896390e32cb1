/*
 * Turns refresh and load-more into the same request, which differs only in its cursor: the first
 * page asks for "1", later ones pass on the cursor they are given.
 */
#include "leads/GrabbedStudentList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"

GrabbedStudentList::GrabbedStudentList(QObject *parent) : ZQListData(parent) { }

void GrabbedStudentList::doRefreshOperation(TaskQueue *queue)
{
    addPageTask(queue, QStringLiteral("1"));
}

void GrabbedStudentList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    addPageTask(queue, nextCursor);
}

void GrabbedStudentList::addPageTask(TaskQueue *queue, const QString &cursor) const
{
    // The type is read when the task is made, so setType() must come before the refresh.
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {kTypeKey, _type},
        {kCursorKey, cursor},
    });
    queue->addTaskItem(
        APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kListPath, body));
}

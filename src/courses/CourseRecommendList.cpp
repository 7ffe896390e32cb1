/*
 * Queues one API task per page of recommended courses, with the cursor as its only parameter.
 */
#include "courses/CourseRecommendList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"

CourseRecommendList::CourseRecommendList(QObject *parent) : ZQListData(parent) { }

void CourseRecommendList::doRefreshOperation(TaskQueue *queue)
{
    // A refresh is the same request with the cursor at "1".
    doGetMoreOperation(queue, QStringLiteral("1"));
}

void CourseRecommendList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    queue->addTaskItem(APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kListPath,
        sys::Dictionary::create({{"next_cursor", nextCursor}})));
}

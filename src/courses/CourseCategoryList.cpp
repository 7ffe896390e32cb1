/*
 * Appends one request for the category names to the given queue; refreshing is loading more with
 * the cursor put back to "1", so one method builds both requests.
 */
#include "courses/CourseCategoryList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"

CourseCategoryList::CourseCategoryList(QObject *parent) : ZQListData(parent) { }

void CourseCategoryList::doRefreshOperation(TaskQueue *queue)
{
    doGetMoreOperation(queue, QStringLiteral("1"));
}

void CourseCategoryList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    queue->addTaskItem(APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kListPath,
        sys::Dictionary::create({{"next_cursor", nextCursor}})));
}

/*
 * Appends one request for the categories and their course counts to the given queue; a refresh
 * takes the same path as loading more, with the cursor set to "1".
 */
#include "courses/CourseCategoryDetailList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"

CourseCategoryDetailList::CourseCategoryDetailList(QObject *parent) : ZQListData(parent) { }

void CourseCategoryDetailList::doRefreshOperation(TaskQueue *queue)
{
    doGetMoreOperation(queue, QStringLiteral("1"));
}

void CourseCategoryDetailList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    queue->addTaskItem(APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kListPath,
        sys::Dictionary::create({{"next_cursor", nextCursor}})));
}

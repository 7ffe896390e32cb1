/*
 * Turns both a refresh and a request for more into one queued list call carrying the cursor and
 * the day.
 */
#include "courses/CourseList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"

CourseList::CourseList(QObject *parent) : ZQListData(parent) { }

void CourseList::doRefreshOperation(TaskQueue *queue)
{
    addPageTask(queue, QStringLiteral("1"));
}

void CourseList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    addPageTask(queue, nextCursor);
}

void CourseList::addPageTask(TaskQueue *queue, const QString &cursor)
{
    // The day is read as the task is built, so setDateStr has to come first.
    queue->addTaskItem(APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kListPath,
        sys::Dictionary::create({{"next_cursor", cursor}, {"time", _dateStr}})));
}

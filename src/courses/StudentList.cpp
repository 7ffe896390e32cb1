/*
 * Queues one request per page of students: a refresh starts at cursor "1", a further page passes
 * on the cursor it is given, and both send the course number and day currently set.
 */
#include "courses/StudentList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"

StudentList::StudentList(QObject *parent) : ZQListData(parent) { }

void StudentList::doRefreshOperation(TaskQueue *queue)
{
    addPageTask(queue, QStringLiteral("1"));
}

void StudentList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    addPageTask(queue, nextCursor);
}

void StudentList::addPageTask(TaskQueue *queue, const QString &cursor)
{
    queue->addTaskItem(APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kListPath,
        sys::Dictionary::create({{"next_cursor", cursor}, {"classCourseNumber", _classCourseNumber},
            {"time", _dateStr}})));
}

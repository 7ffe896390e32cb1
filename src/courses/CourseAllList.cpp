#include "courses/CourseAllList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"

CourseAllList::CourseAllList(QObject *parent) : ZQListData(parent) { }

void CourseAllList::doRefreshOperation(TaskQueue *queue)
{
    addPageTask(queue, QStringLiteral("1"));
}

void CourseAllList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    addPageTask(queue, nextCursor);
}

void CourseAllList::addPageTask(TaskQueue *queue, const QString &cursor)
{
    // A filter cleared by its screen reads as "no filter", never as a missing field.
    for (QString *field : {&_courseStatus, &_subjectId, &_lessonWay}) {
        if (field->isNull())
            *field = QStringLiteral("0");
    }
    // The server reads the fields in this order; the body keeps it.
    queue->addTaskItem(APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kListPath,
        sys::Dictionary::create({
            {"next_cursor", cursor},
            {"courseStatus", _courseStatus},
            {"subjectId", _subjectId},
            {"lessonWay", _lessonWay},
            {"order", _order},
            {"orderBy", _orderBy},
            {"key", _searchKey.isNull() ? QStringLiteral("") : _searchKey},
            {"groupId", _groupId},
            {"courseType", _courseType},
        })));
}

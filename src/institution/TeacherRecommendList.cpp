/*
 * Turns a refresh and a request for more rows into the same kind of queued list request, which
 * differs only in the cursor it carries. The limit on recommended teachers is separate from paging
 * and is worked out from the online configuration on each call.
 */
#include "institution/TeacherRecommendList.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"
#include "vendor/Analytics.h"

TeacherRecommendList::TeacherRecommendList(QObject *parent) : ZQListData(parent) { }

qint64 TeacherRecommendList::recommendMaxCount()
{
    const qint64 limit
        = sys::Value(vendor::Analytics::shared().onlineConfigValue(kMaxCountKey)).toInt();
    return limit > 0 ? limit : kDefaultMaxCount;
}

void TeacherRecommendList::doRefreshOperation(TaskQueue *queue)
{
    // The first page is asked for with the cursor "1"; later pages pass on the cursor handed to
    // doGetMoreOperation.
    addPageTask(queue, QStringLiteral("1"));
}

void TeacherRecommendList::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    addPageTask(queue, nextCursor);
}

void TeacherRecommendList::addPageTask(TaskQueue *queue, const QString &cursor)
{
    const sys::DictionaryPtr body = sys::Dictionary::create({{kCursorKey, cursor}});
    queue->addTaskItem(
        APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kListPath, body));
}

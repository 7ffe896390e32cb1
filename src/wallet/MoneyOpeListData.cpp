/*
 * Queues the paged requests for an account's movements: refresh and get-more both end in one API
 * task and differ in the cursor they send. The filter fields are read when the task is built, so a
 * filter set later counts from the next request.
 */
#include "wallet/MoneyOpeListData.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"

MoneyOpeListData::MoneyOpeListData(QObject *parent) : ZQListData(parent) { }

sys::DictionaryPtr MoneyOpeListData::pageBody(const sys::Value &cursor) const
{
    return sys::Dictionary::create({
        {"next_cursor", cursor},
        {"teacherId", _teacherId},
        {"startTime", _startTime},
        {"endTime", _endTime},
        {"pageSize", kPageSize},
    });
}

void MoneyOpeListData::doRefreshOperation(TaskQueue *queue)
{
    // A refresh starts with the number 1 as cursor; later pages send a text cursor.
    addPageTask(queue, sys::Value(qint64(1)));
}

void MoneyOpeListData::doGetMoreOperation(TaskQueue *queue, const QString &nextCursor)
{
    addPageTask(queue, sys::Value(nextCursor));
}

void MoneyOpeListData::addPageTask(TaskQueue *queue, const sys::Value &cursor) const
{
    queue->addTaskItem(APITask::initWithAPI(
        ZQDeployEnv::sharedInstance()->hostOrgApi() + kDetailPath, pageBody(cursor)));
}

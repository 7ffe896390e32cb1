#include "signup/PurchaseTeacherList.h"

#include "api/APITask.h"

PurchaseTeacherList::PurchaseTeacherList(QObject *parent) : ZQListData(parent) { }

void PurchaseTeacherList::doRefreshOperation(TaskQueue *queue)
{
    // A path alone goes to the signed-in account's host, with the common parameters only.
    queue->addTaskItem(APITask::initWithAPI(kPath, sys::Dictionary::create()));
}

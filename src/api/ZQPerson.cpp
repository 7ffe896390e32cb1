#include "api/ZQPerson.h"

#include "api/NSDictionaryJsonObject.h"
#include "api/TaskQueue.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQFileManager.h"
#include "api/ZQUserAccount.h"
#include "sys/FileWriteQueue.h"
#include "sys/Logger.h"

namespace {

ZQPerson::RequestTaskMaker &taskMaker()
{
    static ZQPerson::RequestTaskMaker maker;
    return maker;
}

// Stands in for the request while no request layer is installed: the refresh fails visibly
// instead of ending as a success with nothing loaded.
class UnavailableRequestTask final : public TaskItem {
public:
    qint64 DoTask() override
    {
        sys::logError("app", "account data request: no request layer installed");
        TaskCompleted(-1, sys::Value());
        return 0;
    }
};

}  // namespace

void ZQPerson::setRequestTaskMaker(RequestTaskMaker maker)
{
    taskMaker() = std::move(maker);
}

bool ZQPerson::hasRequestTaskMaker()
{
    return bool(taskMaker());
}

ZQPerson::ZQPerson(QObject *parent) : ZQSimpleData(parent) { }

ZQPerson::ZQPerson(qint64 personId, QObject *parent) : ZQSimpleData(parent), _personID(personId)
{
    loadCache();
}

void ZQPerson::setPersonID(qint64 personId)
{
    if (personId == _personID && boundAccount())
        return;
    cancelRefresh();
    // Another person's data must not linger when the new one has no cache to read.
    if (personId != _personID)
        setDataWithoutCache(nullptr);
    _personID = personId;
    loadCache();
}

QString ZQPerson::getCacheKey() const
{
    if (_personID == 0)
        return QString();
    ZQUserAccount *account = const_cast<ZQPerson *>(this)->mAccount();
    if (!account || account->personId() != _personID)
        return QString();
    return QStringLiteral("person_%1").arg(_personID);
}

void ZQPerson::deleteCacheFile()
{
    if (_personID == 0)
        return;
    const QString name = QStringLiteral("person_%1").arg(_personID);
    // In order with the file's queued writes, so a save still waiting cannot bring it back.
    sys::FileWriteQueue::shared().remove(ZQFileManager::personFolder(_personID) + QLatin1Char('/')
        + ZQFileManager::safeFileName(name));
}

QString ZQPerson::name()
{
    return NSDictionaryJsonObject::stringValueForKey(
        sys::Value(data()), QStringLiteral("name"), QString(""));
}

QString ZQPerson::mobile()
{
    return NSDictionaryJsonObject::stringValueForKey(
        sys::Value(data()), QStringLiteral("mobile"), QString(""));
}

qint64 ZQPerson::vipLevel()
{
    return NSDictionaryJsonObject::integerValueForKey(
        sys::Value(data()), QStringLiteral("vipLevel"), 1);
}

void ZQPerson::doRefreshOperation(TaskQueue *queue)
{
    if (_personID == 0)
        return;
    const QString url
        = ZQDeployEnv::sharedInstance()->hostOrgApi() + QString::fromLatin1(kAccountDataPath);
    if (const RequestTaskMaker &maker = taskMaker())
        queue->addTaskItem(maker(url, nullptr));
    else
        queue->addTaskItem(std::make_shared<UnavailableRequestTask>());
}

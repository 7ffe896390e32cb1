#include "im/service/ZQIMService.h"

#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageDao.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/NSUserDefaultsIMSDK.h"
#include "im/core/NetWorkTool.h"
#include "im/core/SendMsgModel.h"
#include "im/core/SimpleUserModel.h"
#include "im/core/SyncConfigModel.h"
#include "im/core/User.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMHttpEngine.h"
#include "im/core/ZQIMSocketEngine.h"
#include "im/core/ZQIMStorage.h"
#include "im/service/IMStorageReader.h"

#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "sys/Operation.h"
#include "sys/OperationQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <vector>

namespace {

// Every operation class of the module and the queue it runs on.
const QHash<QString, ZQIMService::OperationQueueKind> &zqimServiceRoutes()
{
    using Kind = ZQIMService::OperationQueueKind;
    static const QHash<QString, Kind> routes{
        {QStringLiteral("LoadMoreMessagesOperation"), Kind::Read},
        {QStringLiteral("PrePollingOperation"), Kind::Read},
        {QStringLiteral("HistoryDirtyDataCleanOperation"), Kind::Read},
        {QStringLiteral("InterruptedPullRepairOperation"), Kind::Read},
        {QStringLiteral("ResetMsgIdOperation"), Kind::Write},
        {QStringLiteral("ResetConversationUnreadNumOperation"), Kind::Write},
        {QStringLiteral("HandleDisbandGroupOperation"), Kind::Write},
        {QStringLiteral("HandleGetGroupMemberOperation"), Kind::Write},
        {QStringLiteral("SendMsgOperation"), Kind::Send},
        {QStringLiteral("RetryMessageOperation"), Kind::Send},
        {QStringLiteral("HandlePostMessageSuccOperation"), Kind::Send},
        {QStringLiteral("HandlePollingResultOperation"), Kind::Receive},
        {QStringLiteral("HandleGetMsgOperation"), Kind::Receive},
        {QStringLiteral("SyncContactOperation"), Kind::ContactSync},
        {QStringLiteral("HandleCmdMessageOperation"), Kind::ContactSync},
    };
    return routes;
}

}  // namespace

std::shared_ptr<ZQIMService> ZQIMService::create(const QString &storageDirectory)
{
    return std::make_shared<ZQIMService>(storageDirectory);
}

ZQIMService::ZQIMService(const QString &storageDirectory)
    : _storageDirectory(storageDirectory), _pendingWrites(std::make_shared<IMPendingWrites>())
{ }

ZQIMService::~ZQIMService()
{
    // Queued work refers to the service weakly; what has not started never runs.
    for (auto &queue : _queues) {
        if (queue)
            queue->cancelAllOperations();
    }
    if (_imEngine) {
        _imEngine->stop();
        _imEngine->setErrCodeFilterCallback({});
    }
}

// --- Components ---

std::shared_ptr<ZQIMAbstractEngine> ZQIMService::imEngine()
{
    std::lock_guard lock(_partsMutex);
    if (!_imEngine) {
        _imEngine = std::make_shared<ZQIMSocketEngine>();
        // Engines are main-thread objects (timers, sockets), whoever asked first.
        if (QCoreApplication::instance() && !sys::isMainThread())
            _imEngine->moveToThread(QCoreApplication::instance()->thread());
    }
    return _imEngine;
}

std::shared_ptr<ZQIMStorage> ZQIMService::imStorage()
{
    std::lock_guard lock(_partsMutex);
    if (!_imStorage) {
        _imStorage = ZQIMStorage::create(_storageDirectory);
        watchConversationChanges(_imStorage);
    }
    return _imStorage;
}

void ZQIMService::watchConversationChanges(const std::shared_ptr<ZQIMStorage> &storage)
{
    // Installed as the queue's next work, before anything the storage is used for next; the
    // observer runs on the queue's thread and may outlive the service.
    const std::shared_ptr<ChangedConversations> changed = _changedConversations;
    const QString table = sys::TableMapping::of(Conversation::fields()).tableName();
    storage->dbHelper()->queue().async([changed, table](sys::Database &db) {
        db.setChangeObserver({table}, [changed, table](const sys::Database::ChangedRows &rows) {
            const auto it = rows.find(table);
            if (it == rows.end())
                return;
            std::lock_guard lock(changed->mutex);
            changed->rowIds.insert(it->second.begin(), it->second.end());
        });
    });
}

std::vector<qint64> ZQIMService::takeChangedConversations()
{
    std::lock_guard lock(_changedConversations->mutex);
    std::vector<qint64> rowIds(
        _changedConversations->rowIds.begin(), _changedConversations->rowIds.end());
    _changedConversations->rowIds.clear();
    return rowIds;
}

IMStorageReader &ZQIMService::mainReader()
{
    if (!_mainReader)
        _mainReader = std::make_unique<IMStorageReader>(*imStorage(), _pendingWrites);
    return *_mainReader;
}

void ZQIMService::writeOnQueue(bool infoDatabase, std::function<void(ZQIMStorage &storage)> write)
{
    const std::shared_ptr<ZQIMStorage> storage = imStorage();
    const std::shared_ptr<sys::ModelDatabase> &db
        = infoDatabase ? storage->dbHelperInfo() : storage->dbHelper();
    const std::weak_ptr<ZQIMStorage> weakStorage = storage;
    // The DAOs' calls made from the queue's own work run inline.
    db->queue().async([weakStorage, write = std::move(write)](sys::Database &) {
        if (const std::shared_ptr<ZQIMStorage> stored = weakStorage.lock())
            write(*stored);
    });
}

sys::OperationQueue *ZQIMService::operationQueue(OperationQueueKind kind)
{
    static const char *const names[] = {"read", "write", "send", "receive", "sync contacts"};
    const auto index = static_cast<std::size_t>(kind);
    std::lock_guard lock(_partsMutex);
    auto &queue = _queues[index];
    if (!queue)
        queue = std::make_unique<sys::OperationQueue>(QString::fromUtf8(names[index]), 1);
    return queue.get();
}

sys::OperationQueue *ZQIMService::readOperationQueue()
{
    return operationQueue(OperationQueueKind::Read);
}

sys::OperationQueue *ZQIMService::writeOperationQueue()
{
    return operationQueue(OperationQueueKind::Write);
}

sys::OperationQueue *ZQIMService::sendMessageOperationQueue()
{
    return operationQueue(OperationQueueKind::Send);
}

sys::OperationQueue *ZQIMService::receiveMessageOperationQueue()
{
    return operationQueue(OperationQueueKind::Receive);
}

sys::OperationQueue *ZQIMService::syncContactsOperationQueue()
{
    return operationQueue(OperationQueueKind::ContactSync);
}

std::optional<ZQIMService::OperationQueueKind> ZQIMService::queueForOperation(
    const QString &operationClass)
{
    const auto &routes = zqimServiceRoutes();
    const auto it = routes.constFind(operationClass);
    if (it == routes.constEnd())
        return std::nullopt;
    return *it;
}

bool ZQIMService::addOperation(const std::shared_ptr<sys::Operation> &operation)
{
    if (!operation)
        return false;
    const auto kind = queueForOperation(operation->name());
    if (!kind) {
        sys::logError("im", "No queue for the operation %@", operation->name());
        return false;
    }
    operationQueue(*kind)->addOperation(operation);
    return true;
}

void ZQIMService::appendOperationAfterContacts(const std::shared_ptr<sys::Operation> &operation)
{
    if (operation)
        syncContactsOperationQueue()->addOperation(operation);
}

std::shared_ptr<User> ZQIMService::systemSecretary() const
{
    std::lock_guard lock(_builtInMutex);
    return _systemSecretary ? std::make_shared<User>(*_systemSecretary) : nullptr;
}

std::shared_ptr<User> ZQIMService::customeWaiter() const
{
    std::lock_guard lock(_builtInMutex);
    return _customeWaiter ? std::make_shared<User>(*_customeWaiter) : nullptr;
}

// --- Lifecycle ---

void ZQIMService::startServiceWithOwner(const User &owner)
{
    _serviceActive = true;
    User stored = owner;
    imStorage()->userDao()->insertOrUpdateUser(stored);
    startEngine();
    imEngine()->syncConfig();
    NetWorkTool::tesselSetUserName(owner.name, owner.avatar);
    imEngine()->syncContacts();
    queueStartUpOperations();
    NSUserDefaultsIMSDK::saveIMSDKVersion(IMEnvironment::getCurrentVersion());
}

bool ZQIMService::shouldCleanHistory(const QString &savedVersion)
{
    if (savedVersion.isNull())
        return true;
    // Plain character order, as the saved versions were always compared.
    return QString::compare(IMEnvironment::getCurrentVersion(), savedVersion, Qt::CaseSensitive)
        > 0;
}

void ZQIMService::stopService()
{
    for (auto kind : {OperationQueueKind::Read, OperationQueueKind::Write, OperationQueueKind::Send,
             OperationQueueKind::Receive, OperationQueueKind::ContactSync})
        operationQueue(kind)->cancelAllOperations();
    {
        // A store write under way ends (or, seeing its cancellation, rolls back) before the
        // stop goes on. The generation moves while no write runs, so everything a write set
        // going (a main step, a delegate call, a follow-up operation) belongs to the old one,
        // as do main steps of operations that finished before the stop; none of them runs.
        std::unique_lock gate(_storageWriteGate);
        ++_sessionGeneration;
    }
    _serviceActive = false;
    stopEngine();
    // Nothing an engine replaced during the session still has under way is heard any more.
    for (const auto &weak : _retiredEngines) {
        if (const auto retired = weak.lock())
            retired->setPostMessageDelegate(nullptr);
    }
    _retiredEngines.clear();
    {
        std::lock_guard lock(_builtInMutex);
        _systemSecretary.reset();
        _customeWaiter.reset();
    }
    imStorage()->clearSession();
}

std::vector<sys::OperationQueue *> ZQIMService::madeQueues()
{
    std::vector<sys::OperationQueue *> queues;
    std::lock_guard lock(_partsMutex);
    for (const auto &queue : _queues) {
        if (queue)
            queues.push_back(queue.get());
    }
    return queues;
}

bool ZQIMService::allIdle(const std::vector<sys::OperationQueue *> &queues)
{
    return std::all_of(queues.begin(), queues.end(),
        [](const sys::OperationQueue *queue) { return queue->operationCount() == 0; });
}

void ZQIMService::endOperations()
{
    const std::vector<sys::OperationQueue *> queues = madeQueues();
    // Rounds until every queue is empty: an operation that ends may still add a follow-up to
    // a queue already waited for, and that one is cancelled in the next round.
    for (;;) {
        // Every queue cancelled before any is waited for, so that no operation waits on
        // another queue's cancelled work.
        for (sys::OperationQueue *queue : queues)
            queue->cancelAllOperations();
        for (sys::OperationQueue *queue : queues)
            queue->waitUntilAllOperationsAreFinished();
        if (allIdle(queues))
            return;
    }
}

void ZQIMService::finishWorkBeforeQuit(int milliseconds)
{
    // The connection closes now, so nothing new arrives to be stored while the queues empty. A
    // service that never started has no engine to stop.
    if (_serviceActive)
        imEngine()->stop();
    const std::vector<sys::OperationQueue *> queues = madeQueues();
    // The main steps come to the application object as posted calls: they run here, and may
    // add follow-ups, which run too. Between rounds the thread sleeps rather than spins; no
    // input or timer of the quitting app is delivered.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QCoreApplication::sendPostedEvents();
        if (allIdle(queues)) {
            QCoreApplication::sendPostedEvents();
            if (allIdle(queues))
                break;
        }
        if (waited.elapsed() >= milliseconds) {
            sys::logWarning("im", "quitting with IM work still under way: it is cancelled");
            break;
        }
        QThread::msleep(2);
    }
    endOperations();
    QCoreApplication::sendPostedEvents();
}

void ZQIMService::startEngine()
{
    const auto engine = imEngine();
    engine->setPollingDelegate(this);
    engine->setPostMessageDelegate(this);
    engine->setGetMsgDelegate(this);
    engine->setSynContactDelegate(this);
    engine->setSyncConfigDelegate(this);
    engine->setNetworkEfficiencyDelegate(this);
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    engine->setErrCodeFilterCallback([weakSelf](qint64 code, const QString &errMsg) {
        if (const auto self = weakSelf.lock())
            self->notifyErrorCode(code, errMsg);
    });
    engine->registerErrorCode(kKickedOutErrorCode);
    engine->start();
}

void ZQIMService::stopEngine()
{
    const auto engine = imEngine();
    engine->stop();
    engine->setPollingDelegate(nullptr);
    engine->setPostMessageDelegate(nullptr);
    engine->setGetMsgDelegate(nullptr);
    engine->setSynContactDelegate(nullptr);
    engine->setSyncConfigDelegate(nullptr);
    engine->setNetworkEfficiencyDelegate(nullptr);
    engine->unregisterErrorCode(kKickedOutErrorCode);
    engine->setErrCodeFilterCallback({});
}

void ZQIMService::applicationEnterBackground()
{
    _enterFromBackground = true;
    imEngine()->stop();
}

void ZQIMService::applicationEnterForeground()
{
    if (!_serviceActive || !_enterFromBackground)
        return;
    imEngine()->start();
    _enterFromBackground = false;
}

// --- Engine callbacks of the service itself ---

void ZQIMService::networkEfficiencyChanged(qint64 level, ZQIMAbstractEngine *engine)
{
    if (!engine)
        return;
    std::shared_ptr<ZQIMAbstractEngine> replacement;
    if (qobject_cast<ZQIMHttpEngine *>(engine)) {
        if (level == 1 || level == 2)
            replacement = std::make_shared<ZQIMSocketEngine>();
    } else if (level == 3) {
        replacement = std::make_shared<ZQIMHttpEngine>();
    }
    if (!replacement)
        return;
    sys::logInfo("im", "Network efficiency %ld: switching the IM engine", level);
    const std::shared_ptr<ZQIMAbstractEngine> retired = imEngine();
    stopEngine();
    // An upload (or an HTTP send) under way keeps the old engine and answers to it, not to the
    // new one: the service still hears its end, or the message would stay on its way for good.
    retired->setPostMessageDelegate(this);
    std::erase_if(_retiredEngines, [](const auto &weak) { return weak.expired(); });
    _retiredEngines.push_back(retired);
    {
        std::lock_guard lock(_partsMutex);
        _imEngine = replacement;
    }
    startEngine();
    // Sends the old engine still held for a connection go out through the new one; left with
    // it they would end with no one to hear them, on their way for good.
    for (const std::shared_ptr<IMMessage> &message : retired->takeUnsentMessages())
        replacement->postMessage(message);
}

void ZQIMService::onPostMessageAchiveSucc(
    const std::shared_ptr<IMMessage> &message, const std::shared_ptr<PostAchiveModel> &result)
{
    if (!_serviceActive || !message)
        return;
    // An answer that names no stored file is no upload: the message would reach the peer
    // without its picture or voice and show as sent here. It fails like any failed upload, so
    // a resend uploads the file again.
    if ((message->msg_t == 2 || message->msg_t == 1) && (!result || result->url.isEmpty())) {
        sys::logWarning("im", "Upload of message %@ answered no address", message->msgId);
        onPostMessageFail(message,
            sys::Error(NSErrorZQIM::kErrorDomain, NSErrorZQIM::kLocalErrorCode,
                ZQIMAbstractEngine::kRequestFailedMsg, QString(),
                sys::Dictionary::create({{ZQIMAbstractEngine::kDeliveryMsgKey,
                    ZQIMAbstractEngine::kRequestFailedMsg}})));
        return;
    }
    if (result) {
        if (auto image = std::dynamic_pointer_cast<IMImgMessageBody>(message->messageBody))
            image->url = result->url;
        else if (auto audio = std::dynamic_pointer_cast<IMAudioMessageBody>(message->messageBody))
            audio->url = result->url;
    }
    imStorage()->messageDao()->update(*message);
    imEngine()->postMessage(message);
}

void ZQIMService::onPostMessageFail(
    const std::shared_ptr<IMMessage> &message, const sys::Error &error)
{
    if (!_serviceActive || !message)
        return;
    // A pull may have taken in the server's echo of this message meanwhile (the frame arrived,
    // its answer did not): the record is sent, and failing it would bring back its local id.
    if (const auto record = imStorage()->messageDao()->loadWithRowId(message->rowid);
        record && record->status == 2 && !record->msgId.contains(QLatin1Char('.'))) {
        record->setImService(shared_from_this());
        notifyDeliverMessage(record, 0, QString());
        return;
    }
    message->status = 3;
    imStorage()->messageDao()->update(*message);
    notifyDeliverMessage(message, error.code, error.failureReason);
}

void ZQIMService::onSyncConfig(const std::shared_ptr<SyncConfigModel> &config)
{
    // Make both first, so the built-in users exist to take the configured numbers.
    getSystemSecretary();
    getCustomWaiter();
    const auto secretary = config ? config->systemSecretary : nullptr;
    const auto waiter = config ? config->customWaiter : nullptr;
    std::lock_guard lock(_builtInMutex);
    if (!_systemSecretary || !_customeWaiter)
        return;
    _systemSecretary->userId = secretary ? secretary->number : 0;
    _systemSecretary->userRole = secretary ? secretary->role : 0;
    _customeWaiter->userId = waiter ? waiter->number : 0;
    _customeWaiter->userRole = waiter ? waiter->role : 0;
}

// --- Conversations and the models' store ---

void ZQIMService::resetAllUnReadNum(const User &owner)
{
    imStorage()->conversationDao()->resetAllUnReadNum(owner);
    notifyUnReadNumChanged(0, 0);
}

std::vector<std::shared_ptr<Conversation>> ZQIMService::getAllConversationWithOwner(
    const User &owner)
{
    auto conversations
        = imStorage()->conversationDao()->loadAllWithOwnerId(owner.userId, owner.userRole);
    const std::shared_ptr<ZQIMService> self = shared_from_this();
    for (const auto &conversation : conversations)
        conversation->setImService(self);
    return conversations;
}

std::vector<std::shared_ptr<Conversation>> ZQIMService::getConversationsWithRowIds(
    const std::vector<qint64> &rowIds, const User &owner)
{
    std::vector<std::shared_ptr<Conversation>> found;
    const std::shared_ptr<ZQIMService> self = shared_from_this();
    for (qint64 rowId : rowIds) {
        auto c = imStorage()->conversationDao()->loadWithConversationId(rowId);
        if (c && c->status == 0 && c->ownerId == owner.userId && c->ownerRole == owner.userRole) {
            c->setImService(self);
            found.push_back(std::move(c));
        }
    }
    return found;
}

std::shared_ptr<Conversation> ZQIMService::getConversationUserOrGroupId(
    qint64 userOrGroupId, qint64 userRole, qint64 ownerId, qint64 ownerRole, qint64 chat_t)
{
    auto conversation = sys::isMainThread()
        ? mainReader().conversation(ownerId, ownerRole, userOrGroupId, userRole, chat_t)
        : imStorage()->conversationDao()->loadWithOwnerId(
            ownerId, ownerRole, userOrGroupId, userRole, chat_t);
    if (conversation && !conversation->imService())
        conversation->setImService(shared_from_this());
    return conversation;
}

void ZQIMService::insertConversation(Conversation &conversation)
{
    imStorage()->conversationDao()->insert(conversation);
}

qint64 ZQIMService::getAllConversationUnReadNumWithUser(const User &owner)
{
    if (sys::isMainThread())
        return mainReader().unreadTotal(owner.userId, owner.userRole);
    return imStorage()->sumOfAllConversationUnReadNumOwnerId(owner.userId, owner.userRole);
}

bool ZQIMService::deleteConversation(Conversation &conversation, const User &owner)
{
    Q_UNUSED(owner);
    conversation.status = 1;
    conversation.unReadNum = 0;
    // The list's copy may be older than the row: only what a deletion changes is written.
    if (!sys::isMainThread()) {
        imStorage()->conversationDao()->updateStatusAndUnReadNum(conversation);
        return true;
    }
    const quint64 ticket = _pendingWrites->add(conversation);
    writeOnQueue(false,
        [pending = _pendingWrites, deleted = conversation, ticket](ZQIMStorage &storage) mutable {
            storage.conversationDao()->updateStatusAndUnReadNum(deleted);
            pending->doneConversation(deleted.rowid, ticket);
        });
    return true;
}

void ZQIMService::updateMessage(const IMMessage &message)
{
    if (!sys::isMainThread()) {
        IMMessage stored = message;
        imStorage()->messageDao()->update(stored);
        return;
    }
    const quint64 ticket = _pendingWrites->add(message);
    writeOnQueue(false,
        [pending = _pendingWrites, stored = std::make_shared<IMMessage>(message), ticket](
            ZQIMStorage &storage) {
            const qint64 rowId = stored->rowid;
            storage.messageDao()->update(*stored);
            pending->doneMessage(rowId, ticket);
        });
}

std::shared_ptr<IMMessage> ZQIMService::loadWithMessageId(const QString &msgId)
{
    if (sys::isMainThread())
        return mainReader().messages({msgId}).front();
    return imStorage()->messageDao()->loadWithMessageId(msgId);
}

std::vector<std::shared_ptr<IMMessage>> ZQIMService::loadWithMessageIds(const QStringList &msgIds)
{
    if (sys::isMainThread())
        return mainReader().messages(msgIds);
    return imStorage()->messageDao()->loadWithMessageIds(msgIds);
}

std::vector<std::shared_ptr<IMMessage>> ZQIMService::lastMessagesOfConversations(
    const std::vector<const Conversation *> &conversations)
{
    if (sys::isMainThread())
        return mainReader().lastMessages(conversations);
    return ZQIMServiceInterface::lastMessagesOfConversations(conversations);
}

std::shared_ptr<const User> ZQIMService::currentOwner()
{
    return IMEnvironment::shareInstance()->owner();
}

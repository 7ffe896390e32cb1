/*
 * Queues API requests, signs each one at the moment it starts and lets at most _capacity of them
 * run at once. The request methods build an APIItem and enqueue it; updateAPIItemInQueue moves
 * items from the waiting to the running queue through handleAPIItem, which signs and starts them.
 * An answer goes first to the caller's callback and then to finishItem, which frees the slot and
 * starts the next item. Nested calls and callbacks run with _lock held, so the lock must be
 * re-entrant.
 */
#include "api/APIManager.h"

#include "api/APIAccount.h"
#include "api/CustomURLCache.h"
#include "api/JsonUtils.h"
#include "common/NSStringMD5Addition.h"
#include "sys/Clock.h"
#include "sys/Singleton.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const QString kMsgKey = QStringLiteral("msg");

// The shared queue with its fixed capacity, made through the resettable singleton.
class SharedAPIManager : public APIManager {
public:
    SharedAPIManager() : APIManager(kDefaultCapacity) { }
};

// A template so that it serves both queues. Call it with _lock held; the iterator is good only
// until the queue changes, so callers copy the item before they erase or call out.
template <class Queue> typename Queue::iterator findTask(Queue &queue, qint64 taskID)
{
    return std::find_if(queue.begin(), queue.end(),
        [taskID](const APIItemPtr &item) { return item->taskID == taskID; });
}

QString encoded(const QString &text)
{
    // Percent-encoding yields plain ASCII, so reading it as Latin-1 loses nothing. "a b&c" becomes
    // "a%20b%26c".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace

APIManager *APIManager::shareInstance()
{
    return sys::Singleton<SharedAPIManager>::instance();
}

APIManager::APIManager(quint64 capacity, QObject *parent) : QObject(parent), _capacity(capacity)
{
    // Only reserves room; the limit itself is enforced in updateAPIItemInQueue and handleAPIItem.
    // With a capacity of 0 nothing would ever start.
    _connectionQueue.reserve(capacity);
}

APIManager::~APIManager()
{
    std::lock_guard lock(_lock);
    auto drop = [](auto &queue) {
        for (const auto &item : queue) {
            // Cancel before cleaning, because cleanApiItem lets go of the request.
            if (item->httpRequest)
                item->httpRequest->cancelRequest();
            cleanApiItem(*item);
        }
        queue.clear();
    };
    drop(_waitConnectionQueue);
    drop(_connectionQueue);
}

qint64 APIManager::requestAPIWithGet(const QString &url, QObject *context, FinishCallback callback)
{
    return createAPIItemWithGet(url, context, nullptr, std::move(callback), true);
}

qint64 APIManager::requestApiWithHTTPSGet(
    const QString &url, QObject *context, FinishCallback callback)
{
    return createAPIItemWithGet(url, context, nullptr, std::move(callback), true);
}

qint64 APIManager::requestAPIWithPost(
    const QString &url, const sys::Value &postBody, QObject *context, FinishCallback callback)
{
    return createAPIItemWithPost(
        url, postBody, sys::Value(), context, nullptr, std::move(callback), true);
}

qint64 APIManager::requestAPIWithHTTPSPost(
    const QString &url, const sys::Value &postBody, QObject *context, FinishCallback callback)
{
    return createAPIItemWithPost(
        url, postBody, sys::Value(), context, nullptr, std::move(callback), true);
}

qint64 APIManager::requestAPIWithOncePost(
    const QString &url, const sys::Value &postBody, QObject *context, FinishCallback callback)
{
    // This overload builds the item without queuing it. The flag must be set before enqueue, which
    // may start the item at once, and handleAPIItem copies the flag to the request at that moment.
    const APIItemPtr item
        = createAPIItemWithPost(url, postBody, sys::Value(), nullptr, std::move(callback), true);
    item->atMostOnce = true;
    return enqueue(item, context);
}

qint64 APIManager::requestUploadFile(const QString &url, const sys::Value &postBody,
    const sys::Value &file, QObject *context, ProgressCallback progressCallback,
    FinishCallback finishCallback)
{
    return createAPIItemWithPost(
        url, postBody, file, context, std::move(progressCallback), std::move(finishCallback), true);
}

qint64 APIManager::requestHTTPSUploadFile(const QString &url, const sys::Value &postBody,
    const sys::Value &file, QObject *context, ProgressCallback progressCallback,
    FinishCallback finishCallback)
{
    return createAPIItemWithPost(
        url, postBody, file, context, std::move(progressCallback), std::move(finishCallback), true);
}

qint64 APIManager::requestDownloadFile(const QString &url, QObject *context,
    ProgressCallback progressCallback, FinishCallback finishCallback)
{
    // The true after the URL marks the request as a data request through setIsData; the plain GET
    // methods pass false.
    return createAPIItemWithGet(
        url, true, context, std::move(progressCallback), std::move(finishCallback), true);
}

qint64 APIManager::createAPIItemWithGet(const QString &url, bool shouldData, QObject *context,
    ProgressCallback progressCallback, FinishCallback finishCallback, bool https)
{
    auto item = std::make_shared<APIItem>();
    item->useHttps = https;
    item->requestType = HTTPRequest::kTypeGet;
    // Held weakly, so a waiting item does not keep an account alive. If the account is gone when
    // the item starts, the request is signed without token, key or host.
    item->account = APIAccountSource::curAccount();
    item->finishCallback = std::move(finishCallback);
    item->progressCallback = std::move(progressCallback);
    item->url = url;
    // Made now for its task id, by which the item is found and cancelled. The URL stays empty
    // until the item starts, since the signed address does not exist earlier.
    item->httpRequest = HTTPRequest::initWithUrl(QString(), HTTPRequest::kTypeGet);
    item->httpRequest->setIsData(shouldData);
    item->taskID = qint64(item->httpRequest->taskID());
    return enqueue(item, context);
}

qint64 APIManager::createAPIItemWithGet(const QString &url, QObject *context,
    ProgressCallback progressCallback, FinishCallback finishCallback, bool https)
{
    return createAPIItemWithGet(
        url, false, context, std::move(progressCallback), std::move(finishCallback), https);
}

qint64 APIManager::createAPIItemWithPost(const QString &url, const sys::Value &postBody,
    const sys::Value &file, QObject *context, ProgressCallback progressCallback,
    FinishCallback finishCallback, bool https)
{
    return enqueue(createAPIItemWithPost(url, postBody, file, std::move(progressCallback),
                       std::move(finishCallback), https),
        context);
}

APIItemPtr APIManager::createAPIItemWithPost(const QString &url, const sys::Value &postBody,
    const sys::Value &file, ProgressCallback progressCallback, FinishCallback finishCallback,
    bool https)
{
    auto item = std::make_shared<APIItem>();
    item->useHttps = https;
    item->requestType = HTTPRequest::kTypePost;
    item->account = APIAccountSource::curAccount();
    item->finishCallback = std::move(finishCallback);
    item->progressCallback = std::move(progressCallback);
    item->url = url;
    auto body = postBody.dictionary();
    // Signing writes the common parameters into the body, so the item works on its own copy and
    // the caller's dictionary stays unchanged. Without a dictionary an empty mutable one is made,
    // so there is always a body to sign.
    item->postBody = body ? body->mutableCopy() : sys::Dictionary::create(true);
    item->file = file;
    item->httpRequest = HTTPRequest::initWithUrl(QString(), HTTPRequest::kTypePost);
    item->taskID = qint64(item->httpRequest->taskID());
    return item;
}

qint64 APIManager::enqueue(const APIItemPtr &item, QObject *context)
{
    std::lock_guard lock(_lock);
    if (context) {
        item->context = context;
        item->hasContext = true;
        const qint64 taskID = item->taskID;
        // Connected before the item is queued, so a context that dies while the item waits is
        // noticed too. The lambda holds the id and not the item, which keeps the connection from
        // prolonging the item's life.
        item->contextWatch = connect(
            context, &QObject::destroyed, this, [this, taskID] { cancelRequest(taskID); });
    }
    _waitConnectionQueue.push_back(item);
    updateAPIItemInQueue();
    return item->taskID;
}

// True while a task waits or runs. It is still true inside the task's own finish callback, because
// the item leaves the running queue only afterwards.
bool APIManager::hasRequestTask(qint64 taskID) const
{
    std::lock_guard lock(_lock);
    auto matches = [taskID](const APIItemPtr &item) { return item->taskID == taskID; };
    return std::any_of(_waitConnectionQueue.begin(), _waitConnectionQueue.end(), matches)
        || std::any_of(_connectionQueue.begin(), _connectionQueue.end(), matches);
}

// Takes the item out of whichever queue holds it and does not itself call the finish callback. An
// unknown or finished id changes nothing.
void APIManager::cancelRequest(qint64 taskID)
{
    std::lock_guard lock(_lock);
    auto cancelIn = [this, taskID](auto &queue) {
        const auto it = findTask(queue, taskID);
        if (it == queue.end())
            return false;
        const APIItemPtr item = *it;
        // Erased before the transport is cancelled, so an answer that still arrives finds no entry
        // with this id and is not delivered. The copy above keeps the item alive meanwhile.
        queue.erase(it);
        if (item->httpRequest)
            item->httpRequest->cancelRequest();
        cleanApiItem(*item);
        updateAPIItemInQueue();
        return true;
    };
    if (!cancelIn(_waitConnectionQueue))
        cancelIn(_connectionQueue);
}

void APIManager::updateAPIItemInQueue()
{
    std::lock_guard lock(_lock);
    // A started item leaves the waiting queue, so the walk stays at the same position.
    size_t i = 0;
    // With a capacity of 5, four running and three waiting, the first waiting item starts, the
    // running queue is full and the other two stay.
    while (i < _waitConnectionQueue.size() && _connectionQueue.size() < _capacity) {
        // A copy: starting the item erases its slot in the waiting queue.
        const APIItemPtr item = _waitConnectionQueue[i];
        if (!handleAPIItem(item))
            ++i;
    }
}

// Starts one item and returns false only when the running queue is full.
bool APIManager::handleAPIItem(const APIItemPtr &item)
{
    std::lock_guard lock(_lock);
    if (_connectionQueue.size() >= _capacity)
        return false;
    const auto waiting = std::find(_waitConnectionQueue.begin(), _waitConnectionQueue.end(), item);
    if (waiting != _waitConnectionQueue.end())
        _waitConnectionQueue.erase(waiting);
    // The item must be in the running queue before the request starts, since the finish and
    // progress handlers look for it only there.
    _connectionQueue.push_back(item);

    // Signed now, not when queued: the timestamp and the token are those of this moment.
    const std::shared_ptr<APIAccount> owner = item->account.lock();
    APIAccount *account = owner.get();
    const HTTPRequestPtr &request = item->httpRequest;
    if (item->requestType == HTTPRequest::kTypePost) {
        auto body = item->postBody.dictionary();
        // Signing fills the body and returns the address without its query, so it has to come
        // before the URL and the parameters are handed to the request.
        item->url = signatureApiWithPost(item->url, body, account);
        request->setUrl(item->url);
        request->setParameters(item->postBody);
        request->setForms(item->file);
        request->setAtMostOnce(item->atMostOnce);
    } else {
        item->url = signatureApiWithGet(item->url, account);
        request->setUrl(item->url);
    }

    QPointer<APIManager> self(this);
    // The request holds these callbacks and the item holds the request, so a strong pointer here
    // would form a cycle. The guarded manager pointer covers an answer that comes after the
    // manager is destroyed.
    std::weak_ptr<APIItem> weakItem = item;
    auto finish = [self, weakItem](const HTTPRequestPtr &req, const HTTPResultPtr &result) {
        APIItemPtr running = weakItem.lock();
        if (!self || !running)
            return;
        // Deliver first, then finish: finishItem clears the callback and the id, so the reverse
        // order would lose the result.
        self->handleAPIItemFinishCallback(qint64(req->taskID()), result);
        self->finishItem(running, result);
    };
    auto progress = [self](const HTTPRequestPtr &req, qint64 done, qint64 total) {
        if (self)
            self->handleAPIItemProgressCallback(qint64(req->taskID()), done, total);
    };
    // Progress reports cost a call chain per network read: only wire them for a listener.
    if (item->progressCallback)
        request->startRequest(std::move(finish), std::move(progress));
    else
        request->startRequest(std::move(finish));
    return true;
}

void APIManager::finishItem(const APIItemPtr &item, const HTTPResultPtr &)
{
    std::lock_guard lock(_lock);
    cleanApiItem(*item);
    // Searched by pointer, because cleanApiItem has just set the task id to 0. The item may
    // already be gone if its callback cancelled it.
    const auto it = std::find(_connectionQueue.begin(), _connectionQueue.end(), item);
    if (it != _connectionQueue.end())
        _connectionQueue.erase(it);
    updateAPIItemInQueue();
}

// Without a context the caller counts as alive. hasContext is needed because an empty QPointer
// alone cannot tell "never given" from "destroyed".
bool APIManager::callerAlive(const APIItem &item)
{
    return !item.hasContext || item.context;
}

void APIManager::handleAPIItemFinishCallback(qint64 taskID, const HTTPResultPtr &result)
{
    std::lock_guard lock(_lock);
    // An item that is no longer running was cancelled, so its late result is dropped.
    const auto it = findTask(_connectionQueue, taskID);
    if (it == _connectionQueue.end())
        return;
    const APIItemPtr item = *it;
    const std::shared_ptr<APIAccount> owner = item->account.lock();
    APIAccount *account = owner.get();
    if (result->code() == kSignedInElsewhereCode && account && account->isLogin()) {
        account->logoutWithOperation(kSignedInElsewhereCode);
        // Answers kept for the signed-out account must not serve the next one.
        if (CustomURLCache *cache = CustomURLCache::sharedURLCache())
            cache->removeAllCachedResponses();
        // This item is still in the running queue and belongs to the account, so its own callback
        // is called from there with the reason. Going on below would call it a second time.
        cancelRequestWithAccount(account, kSignedInElsewhereCode, kSignedInElsewhereText);
        return;
    }
    // A 900006 for an account no longer signed in is delivered like any other result: every
    // caller hears back exactly once.
    const FinishCallback callback = item->finishCallback;
    // Copies, because the callback may cancel this same task, which clears the item while the
    // callback is still running.
    const HTTPRequestPtr request = item->httpRequest;
    if (callback && callerAlive(*item))
        callback(request, result);
}

void APIManager::handleAPIItemProgressCallback(qint64 taskID, qint64 current, qint64 total)
{
    std::lock_guard lock(_lock);
    const auto it = findTask(_connectionQueue, taskID);
    if (it == _connectionQueue.end())
        return;
    const APIItemPtr item = *it;
    const ProgressCallback callback = item->progressCallback;
    if (callback && callerAlive(*item))
        callback(item->httpRequest, current, total);
}

// Fails every waiting and running item of one account, giving each live caller a result with the
// code and the reason under "msg".
void APIManager::cancelRequestWithAccount(APIAccount *account, qint64 code, const QString &reason)
{
    if (!account)
        return;
    std::lock_guard lock(_lock);
    // Taken out of both queues first: the callbacks below may queue or cancel other requests.
    std::vector<APIItemPtr> failed;
    auto takeOut = [account, &failed](auto &queue) {
        // Keeps the order within both groups: from A1, B1, A2, B2, cancelling A leaves B1, B2 and
        // fails A1, then A2. Items whose account no longer exists compare as null and stay.
        auto keep = std::stable_partition(queue.begin(), queue.end(),
            [account](const APIItemPtr &item) { return item->account.lock().get() != account; });
        failed.insert(failed.end(), keep, queue.end());
        queue.erase(keep, queue.end());
    };
    takeOut(_waitConnectionQueue);
    takeOut(_connectionQueue);
    for (const APIItemPtr &item : failed) {
        const HTTPRequestPtr request = item->httpRequest;
        if (!request)
            continue;
        auto result = std::make_shared<HTTPResult>(*request, code);
        result->data().dictionary()->set(kMsgKey, reason);
        request->cancelRequest();
        const FinishCallback callback = item->finishCallback;
        // Asked before cleaning, which empties the context but leaves hasContext set, so the
        // answer would turn false. Asking at each item's turn also notices a context that an
        // earlier callback destroyed.
        const bool alive = callerAlive(*item);
        cleanApiItem(*item);
        if (callback && alive)
            callback(request, result);
    }
    // Fills the freed slots once all the callbacks have run.
    updateAPIItemInQueue();
}

void APIManager::cleanApiItem(APIItem &item)
{
    // Drops the watch on the caller's context, so its later destruction no longer triggers a
    // cancel for this task.
    if (item.contextWatch)
        QObject::disconnect(item.contextWatch);
    item.contextWatch = {};
    item.context = nullptr;
    item.account.reset();
    item.url = QString();
    item.postBody = sys::Value();
    item.file = sys::Value();
    item.httpRequest = nullptr;
    item.progressCallback = nullptr;
    item.finishCallback = nullptr;
    item.taskID = 0;
}

QString APIManager::fullUrl(const QString &url, APIAccount *account) const
{
    // Anything that begins with "http" counts as a full address. Other paths are joined to the
    // account's host as they are, with no slash added; without an account they stay relative.
    if (url.startsWith(QLatin1String("http")))
        return url;
    return (account ? account->hostUrl() : QString()) + url;
}

sys::DictionaryPtr APIManager::commonParams(const QString &fullUrl, APIAccount *account) const
{
    const APICommonValues common = APIAccountSource::commonValues();
    const QString token = account ? account->authToken() : QString();
    // One timestamp string, cut to a whole number (1234.9 gives "1234"), goes into both the
    // signature and the parameters. Reading the clock twice could make the two disagree.
    const QString timestamp = QString::number(qint64(std::floor(sys::Clock::now())));
    return common.signedParameters(timestamp,
        computeSignature(fullUrl, token, timestamp, account ? account->appKey() : QString()),
        token);
}

QString APIManager::signatureApiWithGet(const QString &url, APIAccount *account) const
{
    const QString full = fullUrl(url, account);
    const sys::DictionaryPtr params = commonParams(full, account);
    QString query;
    for (const auto &[key, value] : params->items()) {
        if (!query.isEmpty())
            query += u'&';
        const QString text = value.toString();
        // An empty value is written as the bare key: a = 1 and an empty b give "a=1&b".
        query += text.isEmpty() ? encoded(key) : encoded(key) + u'=' + encoded(text);
    }
    return full + (full.contains(u'?') ? u'&' : u'?') + query;
}

// Moves the query of the address into the body and returns the address without it.
// "list.do?page=2&all" yields "list.do", with page set to "2" and all to an empty string.
QString APIManager::signatureApiWithPost(
    const QString &url, const sys::DictionaryPtr &postBody, APIAccount *account) const
{
    const QString full = fullUrl(url, account);
    QString signedUrl = full;
    // A "?&" is looked for first and skipped as two characters; otherwise the query starts one
    // character after the first question mark.
    const qsizetype marked = full.indexOf(QLatin1String("?&"));
    const qsizetype cut = marked >= 0 ? marked : full.indexOf(u'?');
    if (cut >= 0) {
        const QString query = full.mid(marked >= 0 ? marked + 2 : cut + 1);
        // Pairs move into the body as sent (not decoded), whole: nothing is cut to fit a buffer.
        qsizetype pos = 0;
        while (pos < query.size()) {
            qsizetype end = query.indexOf(u'&', pos);
            if (end < 0)
                end = query.size();
            const QString pair = query.mid(pos, end - pos);
            if (!pair.isEmpty() && postBody) {
                // The search starts at 1, so the key has at least one character. "a=b=c" splits
                // into a and "b=c", and "=a" becomes a key with an empty value.
                const qsizetype eq = pair.indexOf(u'=', 1);
                if (eq < 0)
                    postBody->set(pair, QStringLiteral(""));
                else
                    postBody->set(pair.left(eq), pair.mid(eq + 1));
            }
            pos = end + 1;
        }
        signedUrl = full.left(cut);
    }
    if (postBody) {
        // Set last, so the common parameters replace body entries of the same name. The full
        // address serves for signing, since computeSignature ignores the query.
        const sys::DictionaryPtr params = commonParams(full, account);
        for (const auto &[key, value] : params->items())
            postBody->set(key, value);
    }
    return signedUrl;
}

// Hashes token, path without slashes, timestamp and app key, in that order. Token "T", path
// "/service/auth.do", time "1234" and key "K" give the input "Tserviceauth.do1234K". An address
// without a scheme or a path gets an empty signature.
QString APIManager::computeSignature(
    const QString &url, const QString &authToken, const QString &timestamp, const QString &appkey)
{
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return QStringLiteral("");
    const qsizetype hostStart = scheme + 3;
    const qsizetype query = url.indexOf(u'?', hostStart);
    const qsizetype end = query < 0 ? url.size() : query;
    const qsizetype slash = url.indexOf(u'/', hostStart);
    // A slash that first appears inside the query is not a path, so "host?x=/a" after the scheme
    // counts as having none.
    if (slash < 0 || slash >= end)
        return QStringLiteral("");
    QString path = url.mid(slash, end - slash);
    path.remove(u'/');
    const QString input = (authToken.isNull() ? QString() : authToken) + path + timestamp + appkey;
    return NSStringMD5Addition::stringFromMD5(input);
}

/*
 * Keeps a paged list in step with a server and with a cache file. Each operation has a slot that
 * holds its running task queue and the blocks waiting for it; startOperation lets a subclass hook
 * fill the queue, and taskQueueFinished finds the slot again, runs the matching completion and
 * then the blocks. Adding, removing and saving exclude one another and stop a running refresh,
 * whose page would be out of date. Observers and blocks may destroy the list, so a QPointer is
 * checked before members are used after such calls.
 */
#include "api/ZQListData.h"

#include "api/JsonUtils.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringJsonObject.h"
#include "api/ZQFileManager.h"
#include "common/ValueReading.h"
#include "sys/FileWriteQueue.h"
#include "sys/Logger.h"

#include <QFile>

#include <limits>

namespace {

// These codes are also the indexes of _tasks and _operationCallbacks. taskQueueFinished searches
// from kRefresh to kSave and takes 0 as "not found", so no operation may have the code 0 and the
// five must lie within that range.
constexpr qint32 kRefresh = qint32(kZQDataOpeRefresh);
constexpr qint32 kGetMore = qint32(kZQDataOpeGetMore);
constexpr qint32 kAdd = qint32(kZQDataOpeAdd);
constexpr qint32 kRemove = qint32(kZQDataOpeRemove);
constexpr qint32 kSave = qint32(kZQDataOpeSave);
constexpr qint32 kLastSlot = 6;

}  // namespace

ZQListData::ZQListData(QObject *parent) : ZQData(parent) { }

ZQListData::~ZQListData()
{
    // The queues have this object as their delegate, so the running ones are stopped before it
    // goes.
    cancelOperation(kOperationAll);
}

sys::ArrayPtr ZQListData::list()
{
    // Code that changes the list should take it from here, since a list read from an answer may be
    // immutable. The mutable copy replaces _list, so a pointer obtained earlier may no longer be
    // the current list.
    if (!_list)
        _list = sys::Array::create();
    else if (!_list->isMutable())
        _list = _list->mutableCopy();
    return _list;
}

QString ZQListData::nextCursorAfter(const QString &cursor)
{
    // 64-bit: servers that page by time send cursors past the 32-bit range.
    const qint64 value = ValueReading::leadingInt64(cursor);
    // "41" becomes "42". The largest 64-bit value is returned unchanged because adding one would
    // overflow.
    return QString::number(value == std::numeric_limits<qint64>::max() ? value : value + 1);
}

// Operations.

void ZQListData::keepBlock(qint32 ope, QObject *context, OperationCallback block)
{
    if (!block)
        return;
    // The list stands in when no context is given. As null is never stored, a null context seen by
    // callBlocks means that the object has gone and its block is to be skipped.
    _operationCallbacks[size_t(ope)].push_back({context ? context : this, std::move(block)});
}

void ZQListData::callBlocks(
    std::vector<PendingBlock> blocks, qint64 error, qint64 ope, const sys::Value &result)
{
    const QPointer<ZQListData> guard(this);
    for (PendingBlock &pending : blocks) {
        // Checked before each block, because the one before it may have destroyed the list.
        if (!guard)
            return;
        if (pending.context)
            pending.block(this, error, ope, result);
    }
}

void ZQListData::startOperation(qint32 ope, const sys::Value &param)
{
    const TaskQueuePtr queue = TaskQueue::create();
    // The slot is filled before the hook runs, so the hook already sees the operation as running
    // and can cancel it.
    _tasks[size_t(ope)] = queue;
    switch (ope) {
    case kRefresh:
        doRefreshOperation(queue.get());
        break;
    case kGetMore:
        doGetMoreOperation(queue.get(), _mNextCursor);
        break;
    case kAdd:
        doAddItemOperation(queue.get(), param.toInt());
        break;
    case kRemove:
        doRemoveItemOperation(queue.get(), param.toInt());
        break;
    case kSave:
        doSaveItemOperation(queue.get(), param.toInt());
        break;
    default:
        break;
    }
    // A hook may have cancelled this very operation (or the whole list) while filling it.
    if (_tasks[size_t(ope)] != queue)
        return;
    // Starting comes last: even a queue that ended at once would find its slot, its delegate and
    // the waiting blocks in place.
    queue->setDelegate(this);
    queue->start(param);
}

void ZQListData::refresh()
{
    if (_tasks[kRefresh])
        return;
    startOperation(kRefresh, sys::Value());
}

void ZQListData::refresh(QObject *context, OperationCallback block)
{
    // The block is kept before refresh() looks at the slot, so one passed while a refresh is
    // running joins that run and hears its result.
    keepBlock(kRefresh, context, std::move(block));
    refresh();
}

void ZQListData::getMore()
{
    // A refresh replaces both the list and the cursor, so a page fetched beside it would not fit
    // what it leaves behind.
    if (_tasks[kRefresh] || !_hasMore || _tasks[kGetMore])
        return;
    startOperation(kGetMore, sys::Value());
}

void ZQListData::getMore(QObject *context, OperationCallback block)
{
    // A getMore already running takes the block even if a refresh runs as well. Otherwise the
    // block is called inside this very call, and its context is not looked at.
    if (!_tasks[kGetMore] && (_tasks[kRefresh] || !_hasMore)) {
        // No page will come for this block: it hears so now rather than never.
        if (block)
            block(this, kZQDataErrorNotRun, kGetMore, sys::Value());
        return;
    }
    keepBlock(kGetMore, context, std::move(block));
    getMore();
}

// Null means that no change is running, which is what refuse tests. Refresh and getMore do not
// count as busy.
QString ZQListData::busyText() const
{
    if (_tasks[kRemove])
        return kRemoveBusyText;
    if (_tasks[kSave])
        return kSaveBusyText;
    if (_tasks[kAdd])
        return kAddBusyText;
    return QString();
}

// Asked before anything else is touched, so a refused change leaves a running refresh alone. Its
// block is neither kept nor called: the caller learns of it from the false return, and the
// delegate from the error.
bool ZQListData::refuse(qint32 ope, const sys::Value &param)
{
    const QString text = busyText();
    if (text.isNull())
        return false;
    invokeDelegateWithError(kZQDataErrorNotRun, ope, text, param);
    return true;
}

bool ZQListData::addItem(const sys::Value &item, qint64 index)
{
    return addItem(item, index, nullptr, nullptr);
}

bool ZQListData::addItem(
    const sys::Value &item, qint64 index, QObject *context, OperationCallback block)
{
    if (refuse(kAdd, item))
        return false;
    // The index may equal the count, which appends: a list of 3 items accepts 0 to 3.
    if (index < 0 || index > list()->count()) {
        sys::logWarning(
            "app", "list add at %ld outside 0...%ld refused", index, qint64(list()->count()));
        return false;
    }
    // Only an operation that will run stops the refresh; its page would drop the new item.
    cancelOperation(kRefresh);
    keepBlock(kAdd, context, std::move(block));
    // The item is shown before the server has accepted it. _addedItem remembers it so that
    // addItemCallback can take it out again if the operation fails.
    list()->insert(index, item);
    _addedItem = item;
    _status = kStatusHasItems;
    const QPointer<ZQListData> guard(this);
    invokeDelegateWithError(0, kZQDataOpeLocalChange, QString(""), item);
    if (guard)
        startOperation(kAdd, sys::Value(index));
    return true;
}

bool ZQListData::removeItem(qint64 index)
{
    return removeItem(index, nullptr, nullptr);
}

bool ZQListData::removeItem(qint64 index, QObject *context, OperationCallback block)
{
    if (refuse(kRemove, sys::Value(index)))
        return false;
    cancelOperation(kRefresh);
    keepBlock(kRemove, context, std::move(block));
    // Unlike an added item, this one stays in the list until the server has agreed;
    // removeItemCallback takes it out and checks the index there.
    startOperation(kRemove, sys::Value(index));
    return true;
}

bool ZQListData::saveItem(qint64 index)
{
    return saveItem(index, nullptr, nullptr);
}

bool ZQListData::saveItem(qint64 index, QObject *context, OperationCallback block)
{
    if (refuse(kSave, sys::Value(index)))
        return false;
    cancelOperation(kRefresh);
    keepBlock(kSave, context, std::move(block));
    const QPointer<ZQListData> guard(this);
    // The list itself is not altered here; observers are told of a local change first, and the
    // cache is written only once the operation succeeds.
    invokeDelegateWithError(0, kZQDataOpeLocalChange, QString(), sys::Value());
    if (guard)
        startOperation(kSave, sys::Value(index));
    return true;
}

bool ZQListData::isOperation(qint32 ope) const
{
    // A code outside the slots answers false instead of indexing beyond the array.
    return ope >= 0 && size_t(ope) < kSlotCount && _tasks[size_t(ope)] != nullptr;
}

void ZQListData::cancelOperation(qint32 ope)
{
    if (ope == kOperationAll) {
        for (qint32 slot = kRefresh; slot <= kLastSlot; ++slot)
            cancelOperation(slot);
        return;
    }
    if (ope < 0 || size_t(ope) >= kSlotCount)
        return;
    // The slot is emptied before the queue is cleaned, so a completion that still arrived would
    // match no slot and be ignored. The blocks of the slot are not touched here.
    if (const TaskQueuePtr queue = std::move(_tasks[size_t(ope)]))
        queue->cleanQueue();
}

void ZQListData::cleanList()
{
    // Operations are cancelled first so that none can complete into the emptied list. With
    // _hasMore false, getMore does nothing until a refresh or loadCache sets it again. The cache
    // file and the observers are left alone.
    cancelOperation(kOperationAll);
    _list.reset();
    _status = kStatusNone;
    _mNextCursor = QString();
    _mPreCursor = QString();
    _hasMore = false;
    _mAdditional = sys::Value();
    _mTotalNum = 0;
    _addedItem = sys::Value();
}

// Hooks of the subclasses.

void ZQListData::doRefreshOperation(TaskQueue *) { }
// The cursor is the one to send as it stands, already raised by nextCursorAfter. Like the other
// hooks this does nothing by default, so a subclass overrides just the operations it supports.
void ZQListData::doGetMoreOperation(TaskQueue *, const QString &) { }
// By now the new item is in the list at this index.
void ZQListData::doAddItemOperation(TaskQueue *, qint64) { }
// The item is still in the list at this point, so a subclass can look it up by the index.
void ZQListData::doRemoveItemOperation(TaskQueue *, qint64) { }
void ZQListData::doSaveItemOperation(TaskQueue *, qint64) { }

// Completions.

void ZQListData::taskQueueFinished(TaskQueue *queue, const sys::Value &param, qint64 error)
{
    qint32 ope = 0;
    for (qint32 slot = kRefresh; slot <= kSave; ++slot) {
        if (_tasks[size_t(slot)].get() == queue) {
            ope = slot;
            break;
        }
    }
    // A queue found in no slot was cancelled or replaced, and its result is dropped.
    if (ope == 0)
        return;
    // The slot is free before anyone hears of the end, so an observer or a block may start the
    // same operation again; and a refresh's cleanList does not cancel the run being finished.
    const TaskQueuePtr finished = std::move(_tasks[size_t(ope)]);
    // The blocks are taken out before the completion runs, so one added by an observer meanwhile
    // waits for the next run. The clear is needed because a moved-from vector has no specified
    // content.
    std::vector<PendingBlock> blocks = std::move(_operationCallbacks[size_t(ope)]);
    _operationCallbacks[size_t(ope)].clear();
    const sys::Value result = queue->result();
    const QPointer<ZQListData> guard(this);
    switch (ope) {
    case kRefresh:
        refreshCallback(queue, param, error);
        break;
    case kGetMore:
        getMoreCallback(queue, param, error);
        break;
    case kAdd:
        addItemCallback(queue, param, error);
        break;
    case kRemove:
        removeItemCallback(queue, param, error);
        break;
    default:
        saveItemCallback(queue, param, error);
        break;
    }
    // Blocks come after the delegate, and only if the list survived it. The queue is held by a
    // local variable, so it can be cleaned below even if the list is gone.
    if (guard)
        callBlocks(std::move(blocks), error, ope, result);
    finished->cleanQueue();
}

QString ZQListData::eventMessage(const sys::Value &result, qint64 error)
{
    if (error != 0)
        return NSDictionaryJsonObject::getError(result);
    // A success carries the server's own message, never the failure text of getError.
    const QString msg
        = NSDictionaryJsonObject::stringValueForKey(result, QStringLiteral("msg"), QString());
    // Empty text becomes null, leaving observers a single form of "no message".
    return msg.isEmpty() ? QString() : msg;
}

void ZQListData::readPaging(const sys::Value &page, const QString &cursorDefault)
{
    // Without the flag the length of _list decides, so the callers must put the page into the list
    // before calling this.
    if (!NSDictionaryJsonObject::objectValueForKey(page, kHasMoreKey).isNil())
        _hasMore = NSDictionaryJsonObject::boolValueForKey(page, kHasMoreKey, false);
    else
        _hasMore = _list && _list->count() > kImpliedPageSize;
    _mTotalNum = NSDictionaryJsonObject::intValueForkey(page, kTotalNumberKey, 0);
    // The cursor from the answer is kept as _mPreCursor, and the one to send is derived from it:
    // an answer of "40" makes the next request send "41".
    _mPreCursor = NSDictionaryJsonObject::stringValueForKey(page, kNextCursorKey, cursorDefault);
    _mNextCursor = nextCursorAfter(_mPreCursor);
    if (const sys::DictionaryPtr additional
        = NSDictionaryJsonObject::dictionaryValueForKey(page, kAdditionalKey))
        _mAdditional = sys::Value(additional);
    else if (const sys::DictionaryPtr data
        = NSDictionaryJsonObject::dictionaryValueForKey(page, kDataKey))
        _mAdditional = sys::Value(data);
    else
        _mAdditional = sys::Value();
}

void ZQListData::refreshCallback(TaskQueue *queue, const sys::Value &, qint64 error)
{
    const sys::Value result = queue->result();
    // A failure keeps the list and its paging. The status turns to failed only if nothing was
    // loaded before, so cached items stay in use.
    if (error != 0) {
        if (_status == kStatusNone)
            _status = kStatusFailed;
    } else {
        // This also cancels a getMore still running, whose page continues the old list, and resets
        // the paging before the new page is read.
        cleanList();
        sys::Value page;
        if (const sys::DictionaryPtr data
            = NSDictionaryJsonObject::dictionaryValueForKey(result, kDataKey))
            page = sys::Value(data);
        _list = NSDictionaryJsonObject::arrayValueForKey(page, kListKey);
        readPaging(page, QString(""));
        saveCache();
        _status = _list && !_list->isEmpty() ? kStatusHasItems : kStatusEmpty;
        const QPointer<ZQListData> guard(this);
        // The status and the cache are settled before this hook, which may destroy the list; hence
        // the check after it.
        refreshSucFinish();
        if (!guard)
            return;
    }
    invokeDelegateWithError(error, kRefresh, eventMessage(result, error), sys::Value());
}

void ZQListData::getMoreCallback(TaskQueue *queue, const sys::Value &, qint64 error)
{
    const sys::Value result = queue->result();
    if (error == 0) {
        sys::Value page;
        if (const sys::DictionaryPtr data
            = NSDictionaryJsonObject::dictionaryValueForKey(result, kDataKey))
            page = sys::Value(data);
        const sys::ArrayPtr items = list();
        if (const sys::ArrayPtr more = NSDictionaryJsonObject::arrayValueForKey(page, kListKey)) {
            for (const sys::Value &item : more->items())
                items->append(item);
        }
        // An answer without a cursor counts as "1", so the next request sends "2". After a failure
        // the cursor is unchanged and the same page can be asked for again.
        readPaging(page, QStringLiteral("1"));
        saveCache();
        // A first page that came back empty but promised more is no longer empty.
        if (_status == kStatusEmpty && !items->isEmpty())
            _status = kStatusHasItems;
    }
    invokeDelegateWithError(error, kGetMore, eventMessage(result, error), sys::Value());
}

void ZQListData::addItemCallback(TaskQueue *queue, const sys::Value &param, qint64 error)
{
    const sys::Value result = queue->result();
    const sys::Value added = std::exchange(_addedItem, sys::Value());
    if (error == 0) {
        saveCache();
    } else if (_list) {
        // The server refused the item: it leaves the list it was shown in.
        const qint64 index = param.toInt();
        // The original index is tried first, so that among equal items the one added is removed.
        // If the item has moved, the first equal one goes; if it is no longer there, nothing does.
        if (_list->at(index) == added)
            _list->removeAt(index);
        else if (const qsizetype found = _list->indexOf(added); found >= 0)
            _list->removeAt(found);
        if (_list->isEmpty())
            _status = kStatusEmpty;
        // A getMore that finished in the meantime may have saved the list with the refused item in
        // it, so the cache is written again.
        saveCache();
    }
    invokeDelegateWithError(error, kAdd, eventMessage(result, error), sys::Value());
}

void ZQListData::removeItemCallback(TaskQueue *queue, const sys::Value &param, qint64 error)
{
    const sys::Value result = queue->result();
    if (error == 0) {
        const qint64 index = param.toInt();
        // The list may have changed while the server was working, so an index that no longer fits
        // removes nothing. Removal goes through list() because _list may be immutable.
        if (_list && index >= 0 && index < _list->count())
            list()->removeAt(index);
        if (list()->isEmpty())
            _status = kStatusEmpty;
        saveCache();
    }
    // After a success the item has already left the list, so the index is passed on to tell
    // observers which one it was.
    invokeDelegateWithError(error, kRemove, eventMessage(result, error), param);
}

void ZQListData::saveItemCallback(TaskQueue *queue, const sys::Value &, qint64 error)
{
    const sys::Value result = queue->result();
    if (error == 0)
        saveCache();
    invokeDelegateWithError(error, kSave, eventMessage(result, error), sys::Value());
}

// Cache.

QString ZQListData::cacheFilePath()
{
    const QString key = getCacheKey();
    // A null key gives no path, and so does a missing account; saveCache then writes nothing and
    // loadCache finds nothing.
    if (key.isNull())
        return QString();
    return ZQFileManager::getCacheFilePath(key, mAccount());
}

void ZQListData::saveCache()
{
    const QString path = cacheFilePath();
    if (path.isNull())
        return;
    auto cache = sys::Dictionary::create();
    if (_list)
        cache->set(kListKey, sys::Value(_list));
    // The flag is written in every case, so loadCache need not guess it from the length for files
    // saved here. Unset values below are left out instead.
    cache->set(kHasMoreKey, _hasMore ? 1 : 0);
    if (!_mAdditional.isNil())
        cache->set(kAdditionalKey, _mAdditional);
    if (!_mNextCursor.isNull())
        cache->set(kNextCursorKey, _mNextCursor);
    if (!_mPreCursor.isNull())
        cache->set(kPreCursorKey, _mPreCursor);
    cache->set(kTotalNumKey, _mTotalNum);
    // The text is made now, so changes to the list after this call cannot alter the write that is
    // waiting.
    const QByteArray json = JsonUtils::encode(sys::Value(cache));
    // The disk write happens on the file queue: a refresh on the main thread never waits for it.
    if (json.isNull())
        sys::logDebug("app", "list cache not written");
    else
        sys::FileWriteQueue::shared().write(path, json);
}

void ZQListData::loadCache()
{
    const QString path = cacheFilePath();
    QByteArray bytes;
    sys::Value cache;
    if (!path.isNull() && sys::FileWriteQueue::shared().read(path, &bytes))
        cache = NSStringJsonObject::jsonValue(QString::fromUtf8(bytes));
    // A missing file and unreadable JSON end here alike. With the status none, a refresh that
    // fails afterwards is shown as failed.
    if (!cache.isDictionary()) {
        _status = kStatusNone;
        return;
    }
    _list = NSDictionaryJsonObject::arrayValueForKey(cache, kListKey);
    if (!NSDictionaryJsonObject::objectValueForKey(cache, kHasMoreKey).isNil())
        _hasMore = NSDictionaryJsonObject::boolValueForKey(cache, kHasMoreKey, false);
    else
        _hasMore = _list && _list->count() > kImpliedPageSize;
    const sys::DictionaryPtr additional
        = NSDictionaryJsonObject::dictionaryValueForKey(cache, kAdditionalKey);
    _mAdditional = additional ? sys::Value(additional) : sys::Value();
    // The file's "next_cursor" is the cursor to send next (saved after the raise by one), so it
    // is taken as it stands; raising it again would skip a page.
    _mPreCursor = NSDictionaryJsonObject::stringValueForKey(cache, kPreCursorKey, QString(""));
    const QString next
        = NSDictionaryJsonObject::stringValueForKey(cache, kNextCursorKey, QString());
    // With "41" saved, "41" is sent. Only a file without that entry has it derived from the
    // previous cursor, where "40" gives "41".
    _mNextCursor = next.isEmpty() ? nextCursorAfter(_mPreCursor) : next;
    _mTotalNum = NSDictionaryJsonObject::intValueForkey(cache, kTotalNumKey, 0);
    // A cached list without items counts as empty rather than as not loaded, so a failed refresh
    // later leaves that status in place.
    _status = _list && !_list->isEmpty() ? kStatusHasItems : kStatusEmpty;
}

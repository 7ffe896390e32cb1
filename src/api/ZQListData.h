// Paged list data: loads the first page and further pages by cursor, adds, removes and saves
// single items through task queues, caches the whole list with its paging state per account,
// and reports every step to its observers.
#pragma once

#include "api/TaskQueue.h"
#include "api/ZQData.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class ZQListData : public ZQData, public TaskQueueDelegate {
    Q_OBJECT
public:
    // (list, error code, operation code, the reply envelope that ended the run)
    using OperationCallback
        = std::function<void(ZQListData *, qint64 error, qint64 ope, const sys::Value &result)>;

    static constexpr qint32 kStatusNone = 0;
    static constexpr qint32 kStatusFailed = 1;
    static constexpr qint32 kStatusEmpty = 2;
    static constexpr qint32 kStatusHasItems = 3;
    // cancelOperation code that cancels every operation.
    static constexpr qint32 kOperationAll = 7;
    // A page without "has_more" has another page when the list holds more than this many.
    static constexpr qsizetype kImpliedPageSize = 9;

    static inline const QString kListKey = QStringLiteral("list");
    static inline const QString kHasMoreKey = QStringLiteral("has_more");
    static inline const QString kTotalNumberKey = QStringLiteral("total_number");
    static inline const QString kNextCursorKey = QStringLiteral("next_cursor");
    static inline const QString kAdditionalKey = QStringLiteral("additional");
    static inline const QString kDataKey = QStringLiteral("data");
    // Keys of the cache file that the server's page does not use.
    static inline const QString kPreCursorKey = QStringLiteral("pre_cursor");
    static inline const QString kTotalNumKey = QStringLiteral("total_num");

    static inline const QString kRemoveBusyText = QStringLiteral("正在处理删除操作，请稍后再试");
    static inline const QString kSaveBusyText = QStringLiteral("正在处理编辑保存操作，请稍后再试");
    static inline const QString kAddBusyText = QStringLiteral("正在处理添加操作，请稍后再试");

    explicit ZQListData(QObject *parent = nullptr);
    // Cancels every running operation; no event and no block follows.
    ~ZQListData() override;

    // Ignored while a refresh runs (a block given then waits for the running one).
    void refresh();
    // Every block is called once when the refresh it waits for ends, unless the refresh is
    // cancelled (the block then waits for the next one) or `context` is gone by then.
    void refresh(QObject *context, OperationCallback block);
    // Runs only when no refresh runs, hasMore is set and no get more runs.
    void getMore();
    // A block given while a get more runs waits for it; one given when no get more can start
    // is called at once with -2 and no envelope.
    void getMore(QObject *context, OperationCallback block);

    // Inserts the item at once (0 <= index <= count) and tells the server; false, with an
    // event -2, while a remove, save or add runs (the refused call's block is dropped).
    bool addItem(const sys::Value &item, qint64 index);
    bool addItem(const sys::Value &item, qint64 index, QObject *context, OperationCallback block);
    // Tells the server; the item leaves the list when it agrees.
    bool removeItem(qint64 index);
    bool removeItem(qint64 index, QObject *context, OperationCallback block);
    // Announces the local edit, then tells the server.
    bool saveItem(qint64 index);
    bool saveItem(qint64 index, QObject *context, OperationCallback block);

    bool isOperation(qint32 ope) const;
    // 7 cancels operations 1 to 6; a cancelled operation reports nothing and its blocks stay.
    void cancelOperation(qint32 ope);
    // Cancels every operation and forgets the list and its paging state (the cache stays).
    void cleanList();

    void saveCache() override;
    void loadCache() override;
    // The cache file of getCacheKey for mAccount; null when either is missing.
    QString cacheFilePath();

    bool hasMore() const { return _hasMore; }
    void setHasMore(bool hasMore) { _hasMore = hasMore; }
    qint32 getStatus() const { return _status; }
    qint32 status() const { return _status; }
    void setStatus(qint32 status) { _status = status; }
    // Never null: reading it unset makes an empty mutable array.
    sys::ArrayPtr list();
    void setList(const sys::ArrayPtr &list) { _list = list; }
    qint32 mTotalNum() const { return _mTotalNum; }
    void setMTotalNum(qint32 total) { _mTotalNum = total; }
    const sys::Value &mAdditional() const { return _mAdditional; }
    void setMAdditional(const sys::Value &additional) { _mAdditional = additional; }
    const QString &mNextCursor() const { return _mNextCursor; }
    void setMNextCursor(const QString &cursor) { _mNextCursor = cursor; }
    const QString &mPreCursor() const { return _mPreCursor; }
    void setMPreCursor(const QString &cursor) { _mPreCursor = cursor; }

    void taskQueueFinished(TaskQueue *queue, const sys::Value &param, qint64 error) override;

    // The decimal text of the cursor's leading integer plus one ("7" gives "8", "abc" "1").
    static QString nextCursorAfter(const QString &cursor);

protected:
    virtual void doRefreshOperation(TaskQueue *queue);
    virtual void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor);
    virtual void doAddItemOperation(TaskQueue *queue, qint64 index);
    virtual void doRemoveItemOperation(TaskQueue *queue, qint64 index);
    virtual void doSaveItemOperation(TaskQueue *queue, qint64 index);
    // After a successful refresh, once the page is in place and saved.
    virtual void refreshSucFinish() { }

    // Completions of the operations; `result` is the envelope that ended the run.
    virtual void refreshCallback(TaskQueue *queue, const sys::Value &param, qint64 error);
    virtual void getMoreCallback(TaskQueue *queue, const sys::Value &param, qint64 error);
    virtual void addItemCallback(TaskQueue *queue, const sys::Value &param, qint64 error);
    virtual void removeItemCallback(TaskQueue *queue, const sys::Value &param, qint64 error);
    virtual void saveItemCallback(TaskQueue *queue, const sys::Value &param, qint64 error);

private:
    struct PendingBlock {
        QPointer<QObject> context;
        OperationCallback block;
    };
    static constexpr size_t kSlotCount = 8;

    void keepBlock(qint32 ope, QObject *context, OperationCallback block);
    void callBlocks(
        std::vector<PendingBlock> blocks, qint64 error, qint64 ope, const sys::Value &result);
    // The refusal of an add, remove or save while another runs; empty when it may run.
    QString busyText() const;
    bool refuse(qint32 ope, const sys::Value &param);
    void startOperation(qint32 ope, const sys::Value &param);
    // Reads a page's "has_more", "total_number", "next_cursor" (default given) and additional.
    void readPaging(const sys::Value &page, const QString &cursorDefault);
    // The message of a completion event: a failure's getError, a success's own "msg" only.
    static QString eventMessage(const sys::Value &result, qint64 error);

    std::array<TaskQueuePtr, kSlotCount> _tasks;
    std::array<std::vector<PendingBlock>, kSlotCount> _operationCallbacks;
    bool _hasMore = false;
    qint32 _mTotalNum = 0;
    qint32 _status = kStatusNone;
    sys::ArrayPtr _list;
    sys::Value _mAdditional;
    QString _mNextCursor;
    QString _mPreCursor;
    // The item a running add put into the list, taken out again if the server refuses it.
    sys::Value _addedItem;
};

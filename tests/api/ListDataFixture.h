// A paged list whose requests go to a local test server (or to tasks the test completes by
// hand), and a fixture with a signed-in account and every host on that server.
#pragma once

#include "api/APISetup.h"
#include "api/APITask.h"
#include "api/ApiTestSupport.h"
#include "api/Common.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQListData.h"
#include "api/ZQUserAccount.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <map>
#include <set>
#include <vector>

namespace listtest {

// A task that starts when its queue runs it and completes only when the test says so.
class HeldTask : public TaskItem {
public:
    qint64 DoTask() override
    {
        ++starts;
        return 91;
    }
    void CancelTask() override { ++cancels; }
    int starts = 0;
    int cancels = 0;
};

// A feature list in the usual form: the first page posts "next_cursor" "1" and its filter
// ("status"), the next page the cursor it is given; add, remove and save post the index.
class PagedList : public ZQListData {
public:
    QString getCacheKey() const override
    {
        return filter.isNull() ? QStringLiteral("paged_list")
                               : QStringLiteral("paged_list_") + filter;
    }
    // As the filtered feature lists do: another filter shows its own cached list at once.
    void setFilter(const QString &value)
    {
        cleanList();
        filter = value;
        loadCache();
    }

    QString filter;
    // Operations whose task the test completes by hand, and those tasks.
    std::set<qint32> held;
    std::map<qint32, std::shared_ptr<HeldTask>> heldTasks;
    int sucFinished = 0;
    qint32 statusAtFinish = -1;

protected:
    void doRefreshOperation(TaskQueue *queue) override
    {
        addTask(queue, 1, QStringLiteral("/list.do"), pageBody(QStringLiteral("1")));
    }
    void doGetMoreOperation(TaskQueue *queue, const QString &cursor) override
    {
        addTask(queue, 2, QStringLiteral("/list.do"), pageBody(cursor));
    }
    void doAddItemOperation(TaskQueue *queue, qint64 index) override
    {
        addTask(queue, 3, QStringLiteral("/add.do"), sys::Dictionary::create({{"index", index}}));
    }
    void doRemoveItemOperation(TaskQueue *queue, qint64 index) override
    {
        addTask(
            queue, 4, QStringLiteral("/remove.do"), sys::Dictionary::create({{"index", index}}));
    }
    void doSaveItemOperation(TaskQueue *queue, qint64 index) override
    {
        addTask(queue, 5, QStringLiteral("/save.do"), sys::Dictionary::create({{"index", index}}));
    }
    void refreshSucFinish() override
    {
        ++sucFinished;
        statusAtFinish = status();
    }

private:
    sys::DictionaryPtr pageBody(const QString &cursor) const
    {
        auto body = sys::Dictionary::create({{"next_cursor", cursor}});
        if (!filter.isNull())
            body->set(QStringLiteral("status"), filter);
        return body;
    }
    void addTask(TaskQueue *queue, qint32 ope, const QString &path, const sys::DictionaryPtr &body)
    {
        if (held.count(ope)) {
            auto task = std::make_shared<HeldTask>();
            heldTasks[ope] = task;
            queue->addTaskItem(task);
            return;
        }
        queue->addTaskItem(
            APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + path, body));
    }
};

struct Event {
    qint64 error;
    qint64 ope;
    QString message;
    sys::Value params;
};

struct Recorder : ZQDataDelegate {
    void dataEvent(ZQData *, qint64 error, qint64 ope, const QString &message,
        const sys::Value &params) override
    {
        events.push_back({error, ope, message, params});
    }
    std::vector<qint64> operations() const
    {
        std::vector<qint64> opes;
        for (const Event &e : events)
            opes.push_back(e.ope);
        return opes;
    }
    std::vector<Event> events;
};

// One call of an operation block.
struct BlockCall {
    qint64 error;
    qint64 ope;
    sys::Value result;
};

// `count` items {"id": first...} as JSON text.
inline QByteArray itemsJson(int first, int count)
{
    QByteArray json = "[";
    for (int i = 0; i < count; ++i)
        json += (i ? ",{\"id\":" : "{\"id\":") + QByteArray::number(first + i) + "}";
    return json + "]";
}

// An envelope with code 0 around the page's JSON text.
inline QByteArray okPage(const QByteArray &pageJson)
{
    return R"({"code": 0, "msg": "", "data": )" + pageJson + "}";
}

class ListDataTest : public apitest::WiredAppTest {
protected:
    void SetUp() override
    {
        apitest::WiredAppTest::SetUp();
        if (HasFatalFailure())
            return;
        Common::shareInstance()->mainAccount()->loginWithPerson(42, QStringLiteral("tok"),
            ZQUserAccount::kAccountTypeEmployee, nullptr, QStringLiteral("Sun"), 4);
        // Pages are answered by the cursor (and the filter) they ask for.
        _server.route("POST", "/list.do", [this](const testsupport::RecordedRequest &request) {
            const QString key
                = request.formField("next_cursor") + u'|' + request.formField("status");
            const auto it = _pages.find(key);
            if (_dropPages)
                return testsupport::Reply::drop();
            testsupport::Reply reply = testsupport::Reply::json(
                it != _pages.end() ? it->second : okPage(R"({"list": []})"));
            reply.delayMs = _pageDelayMs;
            return reply;
        });
        // Changes are accepted unless the test scripts another answer for their path.
        for (const char *path : {"/add.do", "/remove.do", "/save.do"}) {
            _server.route("POST", path, [this](const testsupport::RecordedRequest &request) {
                const auto it = _changeReplies.find(request.path);
                return testsupport::Reply::json(it != _changeReplies.end()
                        ? it->second
                        : QByteArray(R"({"code": 0, "msg": "", "data": {}})"));
            });
        }
    }

    void page(const QString &cursor, const QByteArray &envelope, const QString &filter = {})
    {
        _pages[cursor + u'|' + filter] = envelope;
    }
    ZQListData::OperationCallback recordInto(std::vector<BlockCall> *calls)
    {
        return [calls](ZQListData *, qint64 error, qint64 ope, const sys::Value &result) {
            calls->push_back({error, ope, result});
        };
    }
    // Runs a refresh or a get more to its end and answers its block's error.
    qint64 refreshed(ZQListData &list)
    {
        std::vector<BlockCall> calls;
        list.refresh(&_context, recordInto(&calls));
        EXPECT_TRUE(testsupport::waitUntil([&] { return !calls.empty(); }));
        return calls.empty() ? -999 : calls[0].error;
    }
    qint64 gotMore(ZQListData &list)
    {
        std::vector<BlockCall> calls;
        list.getMore(&_context, recordInto(&calls));
        EXPECT_TRUE(testsupport::waitUntil([&] { return !calls.empty(); }));
        return calls.empty() ? -999 : calls[0].error;
    }
    std::vector<qint64> ids(ZQListData &list)
    {
        std::vector<qint64> out;
        for (const sys::Value &item : list.list()->items())
            out.push_back(item["id"].toInt());
        return out;
    }

    std::map<QString, QByteArray> _pages;
    std::map<QString, QByteArray> _changeReplies;
    bool _dropPages = false;
    int _pageDelayMs = 0;
    QObject _context;
};

}  // namespace listtest

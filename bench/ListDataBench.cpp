// Paged list data with N items: a first page of N taken in and cached, and the cache written and
// read on its own. Each should grow linearly with N.
#include "api/Common.h"
#include "api/TaskQueue.h"
#include "api/ZQListData.h"
#include "api/ZQUserAccount.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

sys::ArrayPtr makeItems(int count)
{
    auto items = sys::Array::create();
    for (int i = 0; i < count; ++i) {
        items->append(sys::Value(
            sys::Dictionary::create({{"id", i}, {"name", QStringLiteral("钢琴一对一 %1").arg(i)},
                {"price", 120.5}, {"tags", sys::Value(sys::Array::create({"试听", "续费"}))}})));
    }
    return items;
}

// Completes at once with the reply it was given, as a request answered from memory would.
class ReplyTask : public TaskItem {
public:
    explicit ReplyTask(sys::Value reply) : _reply(std::move(reply)) { }
    qint64 DoTask() override
    {
        TaskCompleted(0, _reply);
        return 0;
    }

private:
    sys::Value _reply;
};

class BenchList : public ZQListData {
public:
    QString getCacheKey() const override { return QStringLiteral("bench_list"); }
    sys::Value reply;

protected:
    void doRefreshOperation(TaskQueue *queue) override
    {
        queue->addTaskItem(std::make_shared<ReplyTask>(reply));
    }
};

void BM_RefreshAndCache(benchmark::State &state)
{
    BenchList list;
    const sys::Value page(
        sys::Dictionary::create({{"list", sys::Value(makeItems(int(state.range(0))))},
            {"has_more", true}, {"next_cursor", 1}, {"total_number", state.range(0)}}));
    list.reply = sys::Value(sys::Dictionary::create({{"code", 0}, {"data", page}}));
    for (auto _ : state)
        list.refresh();
    state.SetComplexityN(state.range(0));
}

void BM_CacheWrite(benchmark::State &state)
{
    BenchList list;
    list.setList(makeItems(int(state.range(0))));
    for (auto _ : state)
        list.saveCache();
    state.SetComplexityN(state.range(0));
}

void BM_CacheRead(benchmark::State &state)
{
    BenchList list;
    list.setList(makeItems(int(state.range(0))));
    list.saveCache();
    for (auto _ : state) {
        list.loadCache();
        benchmark::DoNotOptimize(list.list()->count());
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_RefreshAndCache)->RangeMultiplier(2)->Range(1250, 10000)->Complexity(benchmark::oN);
BENCHMARK(BM_CacheWrite)->RangeMultiplier(2)->Range(1250, 10000)->Complexity(benchmark::oN);
BENCHMARK(BM_CacheRead)->RangeMultiplier(2)->Range(1250, 10000)->Complexity(benchmark::oN);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    sys::AppHome::setRoot(home.path());
    Common::shareInstance()->mainAccount()->loginWithPerson(
        1, QStringLiteral("bench"), ZQUserAccount::kAccountTypeEmployee, nullptr, "bench", 4);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The cache writes still queued land before the temporary home goes.
    sys::FileWriteQueue::shared().drain();
    return 0;
}

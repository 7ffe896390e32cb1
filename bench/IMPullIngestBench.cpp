// Storing a pull under load, each figure next to its yardstick in one run:
// - a pull of 2,000 received messages from 50 peers, applied by HandlePollingResultOperation
//   (users, conversations, unread counts, bodies, one transaction) into stores already holding
//   10,000 and 100,000 messages, against raw prepared SQLite inserts of the same message and
//   body rows into copies of the same files; printed as the operation's rate over the raw rate
//   at each size, and as how much slower the 100k store is than the 10k one;
// - the memory the message identity cache holds after 100,000 messages went through the DAO,
//   bounded as the app runs it and, for comparison, unbounded;
// - the start-up repair over stores of 10,000 and 100,000 messages that the last run left clean
//   (its cost must not grow with the store: it reads no message row), and, for comparison, the
//   same repair when the commit marks call for the sweep of unreferenced bodies (after a pull
//   cut off between its commits, or a store of an earlier build), which reads them all.
#include "im/service/HandlePollingResultOperation.h"
#include "im/service/InterruptedPullRepairOperation.h"
#include "im/service/ZQIMService.h"

#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/IMMessageDao.h"
#include "im/core/User.h"
#include "im/core/ZQIMStorage.h"

#include "sys/AppHome.h"
#include "sys/ModelDatabase.h"

#include "bench/IMRawMessageStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr qint64 kOwner = 1001;
constexpr qint64 kOwnerRole = 6;
constexpr qint64 kFirstPeer = 200000;
constexpr int kPeers = 50;
constexpr int kPull = 2000;
constexpr int kCacheMessages = 100000;

QString g_home;
// Medians of the paired runs, by figure and store size.
std::map<std::pair<std::string, qint64>, double> g_median;

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Wall and processor seconds of one run of `work`.
template <class F> std::pair<double, double> timed(F &&work)
{
    const double cpu = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
        processCpuSeconds() - cpu};
}

IMMessagePtr receivedMessage(qint64 id)
{
    auto m = std::make_shared<IMMessage>();
    m->msgId = QString::asprintf("%011lld", static_cast<long long>(id));
    m->sender = kFirstPeer + id % kPeers;
    m->senderRole = 2;
    m->receiver = kOwner;
    m->receiverRole = kOwnerRole;
    m->createAt = 1767225600 + id;
    m->setSign(QStringLiteral("%1-%2").arg(m->sender).arg(id));
    auto body = std::make_shared<IMTxtMessageBody>();
    body->content = QStringLiteral("周末的课改到下午三点，请提前十分钟到 #%1").arg(id);
    m->messageBody = body;
    return m;
}

// The messages' rows as the store keeps them, raw, in one transaction per file; answers the
// wall and processor seconds taken.
std::pair<double, double> rawInsert(
    const QString &dir, const std::vector<IMMessagePtr> &messages, qint64 firstRowOf)
{
    IMRawMessageStore raw(sys::ModelDatabase::pathFor(dir, ZQIMStorage::kMessageDatabaseName),
        sys::ModelDatabase::pathFor(dir, sys::ModelDatabase::kDefaultDatabaseName));
    return timed([&] {
        raw.begin();
        for (const IMMessagePtr &m : messages)
            raw.insert(*m, firstRowOf + (m->sender - kFirstPeer));
        raw.commit();
    });
}

// A store of `count` received messages over the peers' conversations, made once per size.
QString prefilledStore(qint64 count)
{
    const QString dir = QDir(g_home).filePath(QStringLiteral("prefill_%1").arg(count));
    if (QFileInfo::exists(dir))
        return dir;
    {
        auto storage = ZQIMStorage::create(dir);
        // Every table the pull writes.
        storage->transaction([] { return true; });
        for (int p = 0; p < kPeers; ++p) {
            auto c = Conversation::initWithOwnerId(kOwner, kOwnerRole, kFirstPeer + p, 2,
                QString::asprintf("%011lld", static_cast<long long>(count)), 0);
            storage->conversationDao()->insert(*c);
        }
    }
    std::vector<IMMessagePtr> messages;
    for (qint64 id = 1; id <= count; ++id)
        messages.push_back(receivedMessage(id));
    rawInsert(dir, messages, 1);
    return dir;
}

QString workingCopy(const QString &from, const char *name)
{
    const QString dir = QDir(g_home).filePath(QString::fromLatin1(name));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    for (const QFileInfo &file : QDir(from).entryInfoList(QDir::Files))
        QFile::copy(file.absoluteFilePath(), QDir(dir).filePath(file.fileName()));
    return dir;
}

std::vector<IMMessagePtr> newPull(qint64 storeSize)
{
    std::vector<IMMessagePtr> messages;
    for (qint64 id = storeSize + 1; id <= storeSize + kPull; ++id)
        messages.push_back(receivedMessage(id));
    return messages;
}

// One pull through the operation and the same rows raw, back to back on fresh copies of the
// store, so both meet the same load of the machine; counters are medians over the iterations.
void BM_PullAgainstRaw(benchmark::State &state)
{
    const qint64 size = state.range(0);
    const QString prefilled = prefilledStore(size);
    PollingResultModel pull;
    pull.msgs = newPull(size);
    for (int p = 0; p < kPeers; ++p) {
        auto user = std::make_shared<User>();
        user->userId = kFirstPeer + p;
        user->userRole = 2;
        user->name = QStringLiteral("学生%1").arg(p);
        user->avatar = QStringLiteral("https://img.example/%1.png").arg(p);
        pull.users.push_back(user);
    }
    std::vector<double> pullRates;
    std::vector<double> rawRates;
    std::vector<double> wallRatios;
    std::vector<double> cpuRatios;
    for (auto _ : state) {
        state.PauseTiming();
        const auto [rawSeconds, rawCpu] = rawInsert(workingCopy(prefilled, "raw"), pull.msgs, 1);
        const QString dir = workingCopy(prefilled, "pull");
        auto service = ZQIMService::create(dir);
        // What a session pays once, at its first pull: the files opened, the tables checked.
        service->imStorage()->transaction([] { return true; });
        auto operation = std::make_shared<HandlePollingResultOperation>();
        operation->setModel(pull);
        operation->setImService(service);
        state.ResumeTiming();
        const auto [seconds, cpu] = timed([&] { operation->start(); });
        state.PauseTiming();
        if (!operation->receiveNewMessages
            || operation->receiveNewMessages->size() != size_t(kPull))
            state.SkipWithError("the pull was not stored");
        pullRates.push_back(kPull / seconds);
        rawRates.push_back(kPull / rawSeconds);
        wallRatios.push_back(rawSeconds / seconds);
        cpuRatios.push_back(rawCpu / cpu);
        QCoreApplication::processEvents();
        service.reset();
        state.ResumeTiming();
    }
    g_median[{"pull", size}] = median(pullRates);
    g_median[{"raw", size}] = median(rawRates);
    g_median[{"wall ratio", size}] = median(wallRatios);
    g_median[{"cpu ratio", size}] = median(cpuRatios);
    state.counters["pullPerSecond"] = median(pullRates);
    state.counters["rawPerSecond"] = median(rawRates);
    state.counters["ratio"] = median(wallRatios);
    state.counters["cpuRatio"] = median(cpuRatios);
}

// The start-up repair as a start runs it, on a fresh copy of the store: after a clean run
// (range 1: the marks were set by an earlier start's sweep) or with the sweep due (range 0: the
// marks missing, as an earlier build leaves the store).
void BM_StartUpRepair(benchmark::State &state)
{
    const qint64 size = state.range(0);
    const bool clean = state.range(1) != 0;
    const QString prefilled = prefilledStore(size);
    std::vector<double> millis;
    for (auto _ : state) {
        state.PauseTiming();
        auto service = ZQIMService::create(workingCopy(prefilled, "repair"));
        const auto repair = [&] {
            auto operation = std::make_shared<InterruptedPullRepairOperation>();
            operation->setImService(service);
            operation->start();
            return operation;
        };
        if (clean)
            repair();
        state.ResumeTiming();
        std::shared_ptr<InterruptedPullRepairOperation> operation;
        const double seconds = timed([&] { operation = repair(); }).first;
        state.PauseTiming();
        if (operation->sweptBodies == clean)
            state.SkipWithError(clean ? "a clean start read every message" : "no sweep was made");
        millis.push_back(seconds * 1000);
        QCoreApplication::processEvents();
        service.reset();
        state.ResumeTiming();
    }
    g_median[{clean ? "clean start" : "sweep", size}] = median(millis);
    state.counters["ms"] = median(millis);
}

// Heap in use, as the allocator counts it.
qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

void BM_IdentityCacheAfter100kMessages(benchmark::State &state)
{
    const bool bounded = state.range(0) != 0;
    for (auto _ : state) {
        const QString dir = QDir(g_home).filePath(QStringLiteral("cache"));
        QDir(dir).removeRecursively();
        auto storage = ZQIMStorage::create(dir);
        IMMessageDao *dao = storage->messageDao();
        if (!bounded)
            dao->identityScope().setCapacity(IdentityScope::kUnbounded);
        const qint64 before = heapInUse();
        qint64 peak = 0;
        for (qint64 start = 1; start <= kCacheMessages; start += 1000) {
            dao->transaction([&] {
                for (qint64 id = start; id < start + 1000; ++id) {
                    IMMessagePtr m = receivedMessage(id);
                    dao->insert(*m);
                }
                return true;
            });
            peak = std::max(peak, heapInUse() - before);
        }
        const qint64 withCache = heapInUse();
        const std::size_t cached = dao->identityScope().count();
        dao->clear();
        state.counters["cached"] = double(cached);
        state.counters["cacheMB"] = double(withCache - heapInUse()) / (1024.0 * 1024.0);
        state.counters["peakHeapGrowthMB"] = double(peak) / (1024.0 * 1024.0);
    }
}

}  // namespace

BENCHMARK(BM_PullAgainstRaw)->Arg(10000)->Arg(100000)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpRepair)
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdentityCacheAfter100kMessages)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    sys::AppHome::setRoot(home.path());
    g_home = home.path() + QStringLiteral("/Documents/db");
    auto owner = std::make_shared<User>();
    owner->userId = kOwner;
    owner->userRole = kOwnerRole;
    IMEnvironment::shareInstance()->loginWithOauthToken(QStringLiteral("token"), owner);
    benchmark::Initialize(&argc, argv);
    // Both stores are made before anything is measured: otherwise the first size measured runs
    // in a process whose heap has not yet grown to what the making of the larger store leaves
    // (as a running app's has), and its pulls pay that growth in page faults the raw inserts,
    // which allocate nearly nothing, do not.
    for (qint64 size : {10000, 100000})
        prefilledStore(size);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Goals: the pull at least 0.6 of raw at both sizes, and into 100k messages about as fast as
    // into 10k. On a busy machine the wall clock moves too much to tell; instruction counts under
    // callgrind (the same pull and raw insert, each alone) tell it then.
    for (qint64 size : {10000, 100000})
        std::printf("pull into %lld messages: %.0f messages/s, raw %.0f/s, ratio %.2f "
                    "(processor time %.2f)\n",
            static_cast<long long>(size), g_median[{"pull", size}], g_median[{"raw", size}],
            g_median[{"wall ratio", size}], g_median[{"cpu ratio", size}]);
    if (g_median[{"pull", 100000}] > 0)
        std::printf("100k store against 10k: %.2f times as slow\n",
            g_median[{"pull", 10000}] / g_median[{"pull", 100000}]);
    // Goal: the clean start's repair as fast on 100k messages as on 10k (ratio near 1).
    if (g_median[{"clean start", 10000}] > 0)
        std::printf("start-up repair of a clean store: 10k %.2f ms, 100k %.2f ms (%.2f times); "
                    "with the sweep due: 10k %.1f ms, 100k %.1f ms\n",
            g_median[{"clean start", 10000}], g_median[{"clean start", 100000}],
            g_median[{"clean start", 100000}] / g_median[{"clean start", 10000}],
            g_median[{"sweep", 10000}], g_median[{"sweep", 100000}]);
    return 0;
}

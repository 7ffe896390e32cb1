// The service's queues: which queue each operation class runs on, one operation at a time, and
// the history-clean version check.
#include "im/service/ZQIMService.h"

#include "sys/Operation.h"
#include "sys/OperationQueue.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

namespace {

// Checks how the service spreads operations over its queues by name, and when a saved version
// calls for a history clean. Two of the tests put tables through static functions and need no
// service; a name that is not listed gives no queue. The other runs real operations on a new
// service that was never started, where the name set on an operation decides the queue it joins.
TEST(ServiceQueuesTest, EveryOperationClassHasItsQueue)
{
    using Kind = ZQIMService::OperationQueueKind;
    const struct {
        const char *operation;
        std::optional<Kind> queue;
    } cases[] = {
        {"LoadMoreMessagesOperation", Kind::Read},
        {"PrePollingOperation", Kind::Read},
        {"HistoryDirtyDataCleanOperation", Kind::Read},
        {"ResetMsgIdOperation", Kind::Write},
        {"ResetConversationUnreadNumOperation", Kind::Write},
        {"HandleDisbandGroupOperation", Kind::Write},
        {"HandleGetGroupMemberOperation", Kind::Write},
        {"SendMsgOperation", Kind::Send},
        {"RetryMessageOperation", Kind::Send},
        {"HandlePostMessageSuccOperation", Kind::Send},
        {"HandlePollingResultOperation", Kind::Receive},
        {"HandleGetMsgOperation", Kind::Receive},
        {"SyncContactOperation", Kind::ContactSync},
        {"HandleCmdMessageOperation", Kind::ContactSync},
        {"SendMsgOperationX", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZQIMService::queueForOperation(QString::fromUtf8(c.operation)), c.queue)
            << c.operation;
}

TEST(ServiceQueuesTest, QueuesRunOneOperationAtATimeAndRouteByName)
{
    auto service = ZQIMService::create();
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> done{0};
    auto op = [&] {
        auto operation = sys::BlockOperation::create([&] {
            // Each operation counts itself in before the maximum is taken, and the sleep holds it
            // there, so that an overlap has time to show as more than 1.
            most = std::max(most.load(), ++running);
            QThread::msleep(2);
            --running;
            ++done;
        });
        operation->setName(QStringLiteral("HandleCmdMessageOperation"));
        return operation;
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(service->addOperation(op()));
    // These join the same queue as the four above, which makes the 8 counted after the wait.
    for (int i = 0; i < 4; ++i)
        service->appendOperationAfterContacts(op());
    auto stray = op();
    stray->setName(QStringLiteral("Unknown"));
    // A name without a queue is refused, and the operation is not run in place either: it stays
    // unfinished and adds nothing to the 8.
    EXPECT_FALSE(service->addOperation(stray));
    service->syncContactsOperationQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done.load(), 8);
    EXPECT_EQ(most.load(), 1);
    EXPECT_EQ(service->syncContactsOperationQueue()->maxConcurrentOperationCount(), 1);
    EXPECT_FALSE(stray->isFinished());
}

TEST(ServiceQueuesTest, HistoryCleanIsDueBeforeTheCurrentVersionInCharacterOrder)
{
    // The first differing character decides. "4.2.9" is due because 2 sorts before 3, while
    // "4.3.1" differs only in its last character, which sorts after 0. With no version saved, the
    // clean is due too.
    const struct {
        QString saved;
        bool due;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("4.2.9"), true},
        {QStringLiteral("4.3.0"), false},
        // Character order, not numeric: "4.10.0" sorts before "4.3.0".
        {QStringLiteral("4.10.0"), true},
        {QStringLiteral("4.3.1"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZQIMService::shouldCleanHistory(c.saved), c.due) << c.saved.toStdString();
}

}  // namespace

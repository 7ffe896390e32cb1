// Reachability forced offline and back, with the change signal.
#include "sys/Reachability.h"
#include "support/TestSupport.h"
#include "sys/HttpClient.h"
#include "sys/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>

using sys::Reachability;

namespace {

// The machine may be offline, on Wi-Fi or on WWAN when this runs, so the expected counts and lists
// are worked out from its real status instead of being fixed.
TEST(Reachability, ForcedOfflineAndBackNotifiesEachChange)
{
    Reachability reachability;
    // Has to be read before anything is forced, since later it is the only record of what the
    // system itself reports.
    const Reachability::Status real = reachability.currentStatus();
    QObject context;
    QList<Reachability::Status> seen;
    QObject::connect(&reachability, &Reachability::statusChanged, &context,
        [&seen](Reachability::Status s) { seen.append(s); });
    QList<qint64> posted;
    // The same changes are followed on a second path: the notification carries the status as an
    // integer under "status".
    sys::NotificationCenter::defaultCenter().addObserver(&context,
        QString::fromLatin1(Reachability::kReachabilityChangedNotification), &reachability,
        [&posted](const sys::Notification &n) { posted.append(n.userInfo["status"].toInt()); });

    reachability.setForcedStatus(Reachability::Status::NotReachable);
    EXPECT_FALSE(reachability.isReachable());
    // A machine that is already offline sees no change here, so nothing may have been emitted yet.
    ASSERT_EQ(seen.size(), real == Reachability::Status::NotReachable ? 0 : 1);

    // Forcing the same state again is no change.
    reachability.setForcedStatus(Reachability::Status::NotReachable);
    reachability.setForcedStatus(Reachability::Status::ReachableViaWWAN);
    EXPECT_TRUE(reachability.isReachableViaWWAN());
    // An empty value lifts the override, and the monitor falls back to the real status.
    reachability.setForcedStatus(std::nullopt);
    EXPECT_EQ(reachability.currentStatus(), real);

    // With real Wi-Fi the list is NotReachable, WWAN, Wi-Fi. With a real NotReachable the first
    // forcing changes nothing, which leaves WWAN, NotReachable. With a real WWAN lifting the
    // override changes nothing, which leaves NotReachable, WWAN.
    QList<Reachability::Status> expected;
    if (real != Reachability::Status::NotReachable)
        expected.append(Reachability::Status::NotReachable);
    expected.append(Reachability::Status::ReachableViaWWAN);
    if (real != Reachability::Status::ReachableViaWWAN)
        expected.append(real);
    EXPECT_EQ(seen, expected);
    // Fatal on purpose: the loop below indexes posted by the length of expected.
    ASSERT_EQ(posted.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(posted[i], qint64(expected[i]));
}

TEST(Reachability, WithoutASystemBackendTheNetworkCountsAsWiFi)
{
    Reachability reachability;
    if (reachability.hasSystemBackend())
        GTEST_SKIP() << "a system network backend answers on this machine";
    EXPECT_EQ(reachability.currentStatus(), Reachability::Status::ReachableViaWiFi);
}

// The start holds its connections until its first frame; a monitor made meanwhile asks the
// system once they are let go, and tells of the answer when it is not the assumed one.
TEST(Reachability, AMonitorMadeWhileTheStartHoldsItsConnectionsAsksTheSystemOnRelease)
{
    // Made before the hold, so it shows what the system answers on this machine and serves as the
    // reference below.
    Reachability unheld;
    sys::HttpClient::holdConnectionPreparation();
    Reachability held;
    // Destroyed while the hold is still on: the release must cope with a monitor that no longer
    // exists.
    auto gone = std::make_unique<Reachability>();
    EXPECT_FALSE(held.hasSystemBackend());
    EXPECT_EQ(held.currentStatus(), Reachability::Status::ReachableViaWiFi);
    QObject context;
    QList<Reachability::Status> seen;
    QObject::connect(&held, &Reachability::statusChanged, &context,
        [&seen](Reachability::Status s) { seen.append(s); });
    gone.reset();

    sys::HttpClient::releaseConnectionPreparation();
    EXPECT_EQ(held.hasSystemBackend(), unheld.hasSystemBackend());
    EXPECT_EQ(held.currentStatus(), unheld.currentStatus());
    // Wi-Fi was assumed during the hold, so a real answer of Wi-Fi brings no signal, while
    // NotReachable, for example, brings exactly one.
    EXPECT_EQ(seen,
        unheld.currentStatus() == Reachability::Status::ReachableViaWiFi
            ? QList<Reachability::Status>()
            : QList<Reachability::Status>{unheld.currentStatus()});
}

TEST(Reachability, StatusValuesAndNamesMatchWhatTheAppReads)
{
    // These integers are also what the change notification carries, so renumbering the enum would
    // change what its observers read.
    EXPECT_EQ(int(Reachability::Status::NotReachable), 0);
    EXPECT_EQ(int(Reachability::Status::ReachableViaWiFi), 1);
    EXPECT_EQ(int(Reachability::Status::ReachableViaWWAN), 2);
    EXPECT_EQ(Reachability::shared(), Reachability::shared());
}

}  // namespace

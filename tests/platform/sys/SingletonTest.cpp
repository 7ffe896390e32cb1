/*
 * Checks that an instance is built on first use, just once even under contention, and that resets
 * destroy it in the right order. The helper classes report their construction and destruction
 * through process-wide variables, so each test clears what it is about to check. Tests also reset
 * the instances they created, leaving none behind for the next test.
 */
#include "sys/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace sys;

namespace {

std::vector<QString> g_events;
// Atomic because a failing guard would let several constructors run at once.
std::atomic<int> g_created{0};

class SlowToBuild {
public:
    SlowToBuild()
    {
        ++g_created;
        // Widens the window in which a second thread could build another instance.
        for (int i = 0; i < 1000; ++i)
            std::this_thread::yield();
    }
};

class Store {
public:
    Store() { g_events.push_back(QStringLiteral("store+")); }
    ~Store() { g_events.push_back(QStringLiteral("store-")); }
    int value = 0;
};

// Uses Store from its constructor, so Store exists first and must be reset last.
class Manager {
public:
    Manager()
    {
        // Runs while the Manager is itself being built, so creating one singleton must allow
        // creating another inside it.
        Singleton<Store>::instance();
        g_events.push_back(QStringLiteral("manager+"));
    }
    ~Manager() { g_events.push_back(QStringLiteral("manager-")); }
};

}  // namespace

TEST(Singleton, ConcurrentFirstUseCreatesExactlyOneInstance)
{
    g_created = 0;
    std::vector<std::thread> threads;
    // Sized up front so that each thread writes only its own slot and needs no lock.
    std::vector<SlowToBuild *> seen(8, nullptr);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&seen, t] { seen[t] = Singleton<SlowToBuild>::instance(); });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(g_created, 1);
    for (auto *p : seen)
        EXPECT_EQ(p, seen[0]);
    Singleton<SlowToBuild>::reset();
}

TEST(Singleton, ResetGivesAFreshInstanceAndResetAllGoesInReverseCreationOrder)
{
    // The 5 marks the old instance. Comparing addresses would prove little, as a new object may
    // land at the same one.
    Singleton<Store>::instance()->value = 5;
    Singleton<Store>::reset();
    EXPECT_FALSE(Singleton<Store>::exists());
    EXPECT_EQ(Singleton<Store>::instance()->value, 0);
    Singleton<Store>::reset();

    g_events.clear();
    Singleton<Manager>::instance();
    Singletons::resetAll();
    EXPECT_EQ(g_events, (std::vector<QString>{"store+", "manager+", "manager-", "store-"}));
    EXPECT_FALSE(Singleton<Manager>::exists());
    EXPECT_FALSE(Singleton<Store>::exists());
}

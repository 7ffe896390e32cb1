/*
 * Registers lambdas that write to local counters or a string log, posts notifications, and
 * compares what was recorded. The tests pin down matching by name and sender, delivery order, the
 * tie between an observer and its context QObject, and what a post does when the observer list
 * changes during it or from other threads. Apart from the last test, which goes through the shared
 * defaultCenter(), each builds its own center, so registrations cannot carry over from one test to
 * the next.
 */
#include "sys/NotificationCenter.h"
#include "support/TestSupport.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace sys;

namespace {

const QString kLogin = QStringLiteral("Login");
const QString kLogout = QStringLiteral("Logout");

}  // namespace

TEST(NotificationCenter, DeliversByNameAndSenderInRegistrationOrder)
{
    NotificationCenter center;
    QObject context;
    int senderA = 0;
    int senderB = 0;
    QStringList log;
    center.addObserver(&context, kLogin, nullptr, [&](const Notification &n) {
        log << QStringLiteral("login:") + n.userInfo["user"].toString();
    });
    center.addObserver(&context, kLogin, &senderA, [&](const Notification &) { log << "fromA"; });
    // With neither a name nor a sender to match, this observer hears every post on the center, so
    // it logs once for each of the three posts below.
    center.addObserver(
        &context, {}, nullptr, [&](const Notification &n) { log << "all:" + n.name; });

    // The sender is senderB, so the observer bound to senderA stays silent. The second post comes
    // from senderA without user info: all three observers fire in the order they were added, and
    // the missing user reads as an empty string. Logout reaches just the last observer.
    center.post(kLogin, &senderB, Dictionary::create({{"user", "amy"}}));
    center.post(kLogin, &senderA);
    center.post(kLogout);
    EXPECT_EQ(
        log, QStringList({"login:amy", "all:Login", "login:", "fromA", "all:Login", "all:Logout"}));
}

TEST(NotificationCenter, ObserversGoAwayWithTheirContextOrOnRequest)
{
    NotificationCenter center;
    auto screen = std::make_unique<QObject>();
    QObject other;
    int screenCalls = 0;
    int otherCalls = 0;
    center.addObserver(screen.get(), kLogin, nullptr, [&](const Notification &) { ++screenCalls; });
    center.addObserver(
        screen.get(), kLogout, nullptr, [&](const Notification &) { ++screenCalls; });
    const ObserverId id
        = center.addObserver(&other, kLogin, nullptr, [&](const Notification &) { ++otherCalls; });
    center.addObserver(&other, kLogout, nullptr, [&](const Notification &) { ++otherCalls; });
    center.post(kLogin);
    EXPECT_EQ(screenCalls, 1);

    screen.reset();
    // Both observers of the destroyed screen are gone, whatever their name, which leaves the two
    // that belong to other.
    EXPECT_EQ(center.observerCount(), 2);
    center.post(kLogin);
    EXPECT_EQ(screenCalls, 1);

    center.removeObserver(id);
    center.post(kLogin);
    center.post(kLogout);
    // Two Login posts counted before the removal by id, the third did not, and Logout added one: 2
    // + 0 + 1 = 3.
    EXPECT_EQ(otherCalls, 3);
    center.removeObserver(&other, kLogout);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(NotificationCenter, RemovalAndAdditionDuringAPostAreHandledSanely)
{
    NotificationCenter center;
    QObject context;
    QStringList log;
    // The first callback reads both ids through references, because neither has its value when the
    // lambda is created. They are set by the time the post below runs it.
    ObserverId second = 0;
    ObserverId first = center.addObserver(&context, kLogin, nullptr, [&](const Notification &) {
        log << "first";
        center.removeObserver(second);
        center.removeObserver(first);
        // Added in the middle of a post, this observer must wait for the next one. The first post
        // therefore logs just "first", and the second just "late".
        center.addObserver(&context, kLogin, nullptr, [&](const Notification &) { log << "late"; });
    });
    second = center.addObserver(
        &context, kLogin, nullptr, [&](const Notification &) { log << "second"; });
    center.post(kLogin);
    EXPECT_EQ(log, QStringList({"first"}));
    center.post(kLogin);
    EXPECT_EQ(log, QStringList({"first", "late"}));
}

TEST(NotificationCenter, ContextDeletedByAnEarlierObserverOfTheSamePostIsSkipped)
{
    NotificationCenter center;
    auto *doomed = new QObject;
    QObject keeper;
    bool doomedCalled = false;
    // Registered first, so the deletion happens before the same post gets to the doomed observer.
    // A post that walked a list taken at its start without checking the context again would still
    // call it.
    center.addObserver(&keeper, kLogout, nullptr, [&](const Notification &) { delete doomed; });
    center.addObserver(
        doomed, kLogout, nullptr, [&](const Notification &) { doomedCalled = true; });
    center.post(kLogout);
    EXPECT_FALSE(doomedCalled);
    EXPECT_EQ(center.observerCount(), 1);
}

TEST(NotificationCenter, ObserverCanPostFromItsOwnCallback)
{
    NotificationCenter center;
    QObject context;
    QStringList log;
    center.addObserver(&context, kLogin, nullptr, [&](const Notification &) {
        log << "login";
        // The nested post is delivered while the outer one is still running, so the center cannot
        // hold a non-recursive lock during callbacks without deadlocking here.
        center.post(kLogout);
    });
    center.addObserver(&context, kLogout, nullptr, [&](const Notification &) { log << "logout"; });
    center.post(kLogin);
    EXPECT_EQ(log, QStringList({"login", "logout"}));
}

TEST(NotificationCenter, PostsAddsAndRemovalsFromManyThreadsAreSafe)
{
    NotificationCenter center;
    QObject context;
    std::atomic<int> delivered{0};
    std::atomic<bool> stop{false};
    const ObserverId steady
        = center.addObserver(&context, kLogin, nullptr, [&](const Notification &) { ++delivered; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            // Posts at least 200 times and goes on until the adding thread is done, so that
            // posting overlaps all of its adds and removals.
            for (int i = 0; i < 200 || !stop; ++i)
                center.post(kLogin);
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 2000; ++i) {
            const ObserverId id = center.addObserver(
                &context, kLogin, nullptr, [&](const Notification &) { ++delivered; });
            center.removeObserver(id);
        }
        stop = true;
    });
    for (auto &thread : threads)
        thread.join();
    // The steady observer alone accounts for 2 threads * 200 posts = 400. Hits on the short-lived
    // observers come on top and vary from run to run, hence a lower bound.
    EXPECT_GE(delivered, 400);
    center.removeObserver(steady);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(NotificationCenter, DefaultCenterIsShared)
{
    QObject context;
    int calls = 0;
    // The shared center outlives this test, so the local context matters: its destruction takes
    // away an observer whose lambda refers to the local calls.
    NotificationCenter::defaultCenter().addObserver(
        &context, QStringLiteral("Shared"), nullptr, [&](const Notification &) { ++calls; });
    NotificationCenter::defaultCenter().post(QStringLiteral("Shared"));
    EXPECT_EQ(calls, 1);
}

/*
 * Exercises two routers that turn a URL into a named event and call the listeners registered for
 * that name. A URL is first matched against the configured scheme, host and path; then the event
 * name is taken from the host position or from the action key, and the query becomes a dictionary
 * payload. The boolean answer says whether the URL belongs to the router, not whether a listener
 * ran, so the tests look at recorded calls as well. ZQCFAction differs in that its listeners also
 * receive a reply callback.
 */
#include "common/ZQAction.h"
#include "common/ZQCFAction.h"
#include "sys/Logger.h"

#include "support/LogCapture.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

using sys::Dictionary;
using sys::Value;

namespace {

// One call a listener received.
struct Call {
    // The name under which the listener was registered, taken from the capture in watch() because
    // the router does not pass it.
    QString name;
    QObject *target = nullptr;
    Value payload;
};

// A router with one recording listener per name it is asked to watch.
class ActionRouterTest : public ::testing::Test {
protected:
    void watch(const QString &name)
    {
        // The name is captured by value, since the argument is gone by the time the listener runs.
        router.on(name, [this, name](QObject *target, const Value &payload) {
            calls.push_back(Call{name, target, payload});
        });
    }
    ZQAction router;
    std::vector<Call> calls;
};

}  // namespace

TEST_F(ActionRouterTest, QueryWithoutHostNamesEventByHost)
{
    router.setScheme(QStringLiteral("demo"));
    watch(QStringLiteral("open"));
    QObject target;
    // With no host configured, "open" in the host position is the event name. "id=5" gives the
    // string "5", and the bare "x" gives a key holding null, so the count is 2.
    EXPECT_TRUE(router.sendTotarget(&target, QStringLiteral("demo://open?id=5&x")));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, &target);
    const auto data = calls[0].payload.dictionary();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->count(), 2);
    EXPECT_EQ(data->value("id"), Value("5"));
    EXPECT_TRUE(data->value("x").isNull());
}

TEST_F(ActionRouterTest, OddQueriesTable)
{
    struct Case {
        const char *url;
        // Expected dictionary; nullptr for no data at all.
        std::shared_ptr<Dictionary> data;
    };
    // A part is dropped when it has more than one "=", an empty key, or escapes that don't decode
    // to valid UTF-8. In "a=1&b=2=3&c=4" only b goes. In "a=1?b=2" the single part has two "=", so
    // nothing is left and the listener gets no data at all. An empty value becomes null, a
    // repeated key keeps its last value, and a fragment is cut off.
    const Case cases[] = {
        {"demo://open", nullptr},
        {"demo://open?", nullptr},
        {"demo://open?&&", nullptr},
        // The first "?" starts the query; a second one is part of a value.
        {"demo://open?a=1?b&c=2", Dictionary::create({{"a", "1?b"}, {"c", "2"}})},
        {"demo://open?a=1?b=2", nullptr},
        {"demo://open?a=1&b=2=3&c=4", Dictionary::create({{"a", "1"}, {"c", "4"}})},
        {"demo://open?flag", Dictionary::create({{"flag", Value::null()}})},
        {"demo://open?a=&b", Dictionary::create({{"a", Value::null()}, {"b", Value::null()}})},
        {"demo://open?=5&a=1", Dictionary::create({{"a", "1"}})},
        {"demo://open?a=1&a=2", Dictionary::create({{"a", "2"}})},
        {"demo://open?na%20me=%E5%BC%A0%20%26x", Dictionary::create({{"na me", "张 &x"}})},
        {"demo://open?a=%E5%BC&b=%zz&c=ok", Dictionary::create({{"c", "ok"}})},
        {"demo://open?a=1#frag", Dictionary::create({{"a", "1"}})},
    };
    router.setScheme(QStringLiteral("demo"));
    watch(QStringLiteral("open"));
    for (const Case &c : cases) {
        // Cleared for each case, so that index 0 below is the call made by this URL.
        calls.clear();
        EXPECT_TRUE(router.sendTotarget(nullptr, QString::fromUtf8(c.url))) << c.url;
        ASSERT_EQ(calls.size(), 1u) << c.url;
        if (!c.data) {
            // Nil means no dictionary at all; a null stored under a key, as for "flag", is a
            // different thing.
            EXPECT_TRUE(calls[0].payload.isNil()) << c.url;
            continue;
        }
        // The two dictionaries are separate objects, so this equality goes by content.
        EXPECT_EQ(calls[0].payload, Value(c.data))
            << c.url << " gave " << calls[0].payload.description().toStdString();
    }
}

TEST_F(ActionRouterTest, SchemeDecidesTheAnswer)
{
    watch(QStringLiteral("open"));
    // No scheme configured: nothing is this router's.
    EXPECT_FALSE(router.sendTotarget(nullptr, QStringLiteral("demo://open")));
    router.setScheme(QStringLiteral("demo"));
    EXPECT_FALSE(router.sendTotarget(nullptr, QStringLiteral("other://open")));
    EXPECT_FALSE(router.sendTotarget(nullptr, QStringLiteral("open?a=1")));
    EXPECT_FALSE(router.sendTotarget(nullptr, QString()));
    // The scheme is compared as written.
    EXPECT_FALSE(router.sendTotarget(nullptr, QStringLiteral("DEMO://open")));
    EXPECT_FALSE(router.sendTotarget(nullptr, QStringLiteral("Demo://open")));
    EXPECT_TRUE(calls.empty());
    // Event names keep their case, unlike a normalising URL parser.
    watch(QStringLiteral("openChat"));
    EXPECT_TRUE(router.sendTotarget(nullptr, QStringLiteral("demo://openChat")));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, QStringLiteral("openChat"));
}

TEST_F(ActionRouterTest, HostPathActionKeyAndPayload)
{
    auto sink = std::make_shared<testsupport::LogCapture>();
    // The logger is shared by the process, so the sink and the level set here are both undone at
    // the end of the test.
    sys::Logger::shared().addSink(sink);
    sys::Logger::shared().setLevel(QStringLiteral("app"), sys::LogLevel::Info);
    router.setScheme(QStringLiteral("im"));
    router.setHost(QStringLiteral("zq"));
    // From here the event name comes from the "a" parameter, which leaves the host free to be
    // checked against "zq".
    router.setActionKey(QStringLiteral("a"));
    watch(QStringLiteral("chat"));

    EXPECT_TRUE(router.sendTotarget(nullptr, QStringLiteral("im://zq?a=chat&uid=3")));
    ASSERT_EQ(calls.size(), 1u);
    // Without a payload key the listener gets the whole query, the action parameter included.
    EXPECT_EQ(calls[0].payload, Value(Dictionary::create({{"a", "chat"}, {"uid", "3"}})));

    router.setPayload(QStringLiteral("uid"));
    EXPECT_TRUE(router.sendTotarget(nullptr, QStringLiteral("im://zq?a=chat&uid=3")));
    ASSERT_EQ(calls.size(), 2u);
    // With a payload key set, only that parameter's value arrives, still as a string.
    EXPECT_EQ(calls[1].payload, Value("3"));

    // Wrong host: logged, nobody called, still this router's URL.
    EXPECT_TRUE(router.sendTotarget(nullptr, QStringLiteral("im://other?a=chat")));
    EXPECT_EQ(calls.size(), 2u);

    // The path is configured without its leading slash: "x" matches "/x".
    router.setPath(QStringLiteral("x"));
    EXPECT_TRUE(router.sendTotarget(nullptr, QStringLiteral("im://zq/x?a=chat&uid=4")));
    EXPECT_EQ(calls.size(), 3u);
    // A longer path, a missing path and a lone slash all miss. Each still answers true, because
    // the scheme is this router's.
    for (const char *miss : {"im://zq/x/y?a=chat", "im://zq?a=chat", "im://zq/?a=chat"})
        EXPECT_TRUE(router.sendTotarget(nullptr, QString::fromUtf8(miss))) << miss;
    EXPECT_EQ(calls.size(), 3u);
    // A matching URL without a query has no data and fires nothing.
    EXPECT_TRUE(router.sendTotarget(nullptr, QStringLiteral("im://zq/x")));
    EXPECT_EQ(calls.size(), 3u);

    // Flushed while the sink is still attached, so the lines logged above are in it before they
    // are counted.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(sink);
    sys::Logger::shared().resetLevels();
    // One line for the wrong host and three for the wrong paths; the matching URL without a query
    // logs no mismatch.
    EXPECT_EQ(sink->lines().count(ZQAction::kMismatchText), 4);
}

TEST_F(ActionRouterTest, ListenersRunInOrderAndOffRemovesAll)
{
    QStringList order;
    router.on(QStringLiteral("e"), [&order](QObject *, const Value &) { order << "first"; });
    router.on(QStringLiteral("e"), [&order](QObject *, const Value &) { order << "second"; });
    EXPECT_EQ(router.listenerCount(QStringLiteral("e")), 2);
    router.triggerEventToTarget(nullptr, QStringLiteral("e"), nullptr);
    EXPECT_EQ(order, QStringList({"first", "second"}));
    // Takes a name, not a listener, so both registrations go at once.
    router.off(QStringLiteral("e"));
    EXPECT_EQ(router.listenerCount(QStringLiteral("e")), 0);
    router.triggerEventToTarget(nullptr, QStringLiteral("e"), nullptr);
    EXPECT_EQ(order.size(), 2);
    // Firing from data with no data does nothing.
    router.triggerEventToTarget(nullptr, sys::DictionaryPtr());
}

TEST_F(ActionRouterTest, ListenerOfAClosedContextIsDropped)
{
    int calledAlive = 0;
    int calledDead = 0;
    QObject alive;
    auto screen = std::make_unique<QObject>();
    router.on(
        QStringLiteral("e"), [&calledAlive](QObject *, const Value &) { ++calledAlive; }, &alive);
    router.on(
        QStringLiteral("e"), [&calledDead](QObject *, const Value &) { ++calledDead; },
        screen.get());
    // No off() call is made: the context's destruction alone ends the registration, and the count
    // falls from 2 to 1.
    screen.reset();
    EXPECT_EQ(router.listenerCount(QStringLiteral("e")), 1);
    router.triggerEventToTarget(nullptr, QStringLiteral("e"), nullptr);
    EXPECT_EQ(calledAlive, 1);
    EXPECT_EQ(calledDead, 0);
}

TEST_F(ActionRouterTest, ListenerMayRemoveListenersWhileRunning)
{
    int later = 0;
    // This listener empties the list it is being called from. The second one still runs, so a
    // round finishes with the listeners it started with, and the removal shows from the next round
    // on.
    router.on(QStringLiteral("e"), [this](QObject *, const Value &) { router.off("e"); });
    router.on(QStringLiteral("e"), [&later](QObject *, const Value &) { ++later; });
    router.triggerEventToTarget(nullptr, QStringLiteral("e"), nullptr);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(router.listenerCount(QStringLiteral("e")), 0);
}

TEST(FoundationActionRouter, NamedEventsCarryTheReply)
{
    ZQCFAction router;
    Value replied;
    int calls = 0;
    router.on(QStringLiteral("pay"),
        [&calls](QObject *, const Value &payload, const ZQCFAction::Reply &reply) {
            ++calls;
            // The reply may be absent, as it is when the event comes from a URL further down.
            if (reply)
                reply(payload.toString() + QStringLiteral("-done"));
        });
    EXPECT_TRUE(router.sendTotarget(nullptr, QStringLiteral("pay"), Value("o1"),
        [&replied](const Value &result) { replied = result; }));
    EXPECT_EQ(replied, Value("o1-done"));
    // An empty name is refused, while a name nobody listens to is accepted and simply reaches no
    // one.
    EXPECT_FALSE(router.sendTotarget(nullptr, QString(), Value("x")));
    EXPECT_TRUE(router.sendTotarget(nullptr, QStringLiteral("nobody"), Value("x")));
    EXPECT_EQ(calls, 1);

    // URLs reach the same listeners without a reply block.
    router.setScheme(QStringLiteral("zqim"));
    router.setHost(QStringLiteral("h"));
    router.setActionKey(QStringLiteral("a"));
    router.setPayload(QStringLiteral("id"));
    // Reset so that the "o1-done" from the first call can't hide whether the URL produced a reply.
    replied = Value();
    EXPECT_TRUE(router.sendTotarget(nullptr, QStringLiteral("zqim://h?a=pay&id=o2")));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(replied.isNil());
}

TEST(FoundationActionRouter, SharedInstancesAreSeparateRouters)
{
    ZQAction::shareInstance()->on(QStringLiteral("x"), [](QObject *, const Value &) {});
    EXPECT_EQ(ZQAction::shareInstance(), ZQAction::shareInstance());
    EXPECT_EQ(ZQCFAction::shareInstance()->listenerCount(QStringLiteral("x")), 0);
    EXPECT_EQ(ZQAction::shareInstance()->listenerCount(QStringLiteral("x")), 1);
    // The shared instance lives on after this test, so the listener is taken off again.
    ZQAction::shareInstance()->off(QStringLiteral("x"));
    EXPECT_EQ(ZQCFAction::shareInstance()->actionKey(), QStringLiteral("action"));
}

#include "common/Courier.h"
#include "common/ZQCFCourier.h"
#include "sys/Json.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class FakeWebView : public CourierWebView {
public:
    void stringByEvaluatingJavaScriptFromString(const QString &script) override
    {
        scripts << script;
    }
    // The object is a member, so it dies together with the fake. Code that watches it can tell
    // that the view is gone.
    QObject *courierViewObject() override { return &object; }
    QObject object;
    QStringList scripts;
};

// Percent-encoding the whole envelope keeps characters such as # and & inside the query;
// unescaped, a # would cut the JSON short.
QUrl eventUrl(const QString &path, const QByteArray &envelope)
{
    return QUrl(QStringLiteral("courier://event/") + path + QStringLiteral("?")
        + QString::fromLatin1(envelope.toPercentEncoding()));
}

// The payload of a Courier.trigger script, read back with a JSON parser.
sys::Value triggerPayload(const QString &script)
{
    // Captures the type, the number and the payload. The type pattern takes a backslash with the
    // character after it, so an escaped quote does not end the string early. Dots match newlines
    // too, because the payload may span lines.
    QRegularExpression re(
        QStringLiteral("^Courier\\.trigger\\((\"(?:[^\"\\\\]|\\\\.)*\"), (\\d+), (.*)\\);$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(script);
    EXPECT_TRUE(m.hasMatch()) << script.toStdString();
    return sys::Json::parse(m.captured(3).toUtf8());
}

}  // namespace

TEST(Courier, OtherSchemesLoadAndCourierUrlsAreConsumed)
{
    Courier courier;
    FakeWebView view;
    int calls = 0;
    courier.onPerform(QStringLiteral("x"), [&calls](const sys::Value &) { ++calls; });
    EXPECT_TRUE(courier.webView(&view, QUrl(QStringLiteral("https://example.com/event/1"))));
    // The scheme must match as a whole: "courierx" merely starts with the right letters, so the
    // page is allowed to load it.
    EXPECT_TRUE(courier.webView(&view, QUrl(QStringLiteral("courierx://event/1"))));
    // A courier URL with an unknown host is still swallowed, otherwise the web view would try to
    // open it as a page.
    EXPECT_FALSE(courier.webView(&view, QUrl(QStringLiteral("courier://other/1"))));
    // Not JSON, or JSON that is no object: no listener runs, still consumed.
    EXPECT_FALSE(courier.webView(&view, QUrl(QStringLiteral("courier://event/1?not-json"))));
    EXPECT_FALSE(courier.webView(&view, eventUrl(QStringLiteral("1"), "[1,2]")));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(view.scripts.isEmpty());
}

TEST(Courier, EventRunsListenersAndAcknowledgesAfterAllComplete)
{
    Courier courier;
    FakeWebView view;
    sys::Value seenPayload;
    Courier::Completion first;
    Courier::Completion second;
    // Both listeners only store their completion, so the test decides when each one finishes.
    courier.onPerformAsync(QStringLiteral("getUserInfo"),
        [&](CourierWebView *, const sys::Value &payload, Courier::Completion done) {
            seenPayload = payload;
            first = done;
        });
    courier.onPerformAsync(QStringLiteral("getUserInfo"),
        [&](CourierWebView *, const sys::Value &, Courier::Completion done) { second = done; });
    EXPECT_FALSE(courier.webView(
        &view, eventUrl(QStringLiteral("7"), R"({"id":7,"type":"getUserInfo","payload":{}})")));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(seenPayload.isDictionary());
    EXPECT_EQ(seenPayload.dictionary()->count(), 0);
    // One of two completions is still open, so nothing may be sent to the page yet.
    first();
    EXPECT_TRUE(view.scripts.isEmpty());
    second();
    // The envelope holds the number 7, but the script passes the id as a string.
    EXPECT_EQ(view.scripts, QStringList{QStringLiteral("Courier.triggerCallback(\"7\");")});

    // No listener: logged and dropped, no acknowledgement.
    courier.off(QStringLiteral("getUserInfo"));
    EXPECT_FALSE(courier.webView(
        &view, eventUrl(QStringLiteral("8"), R"({"id":8,"type":"getUserInfo","payload":{}})")));
    EXPECT_EQ(view.scripts.size(), 1);
}

TEST(Courier, OddIdsAndTypesAreJsonEncodedIntoScripts)
{
    Courier courier;
    FakeWebView view;
    courier.onPerform(QStringLiteral("t"), [](const sys::Value &) {});
    // In this raw string the backslashes are JSON escapes, so the decoded id holds a quote, a
    // newline, a backslash and U+2028. The URL path is only "x", which shows that the
    // acknowledgement takes its id from the envelope.
    const QByteArray envelope = R"({"id":"a\"b\n\\c\u2028中","type":"t","payload":{}})";
    courier.webView(&view, eventUrl(QStringLiteral("x"), envelope));
    ASSERT_EQ(view.scripts.size(), 1);
    // U+2028 must leave as an escape, since older JavaScript engines treat it as a line break that
    // ends a string literal. The Chinese character may stay as it is.
    EXPECT_EQ(
        view.scripts[0], QStringLiteral("Courier.triggerCallback(\"a\\\"b\\n\\\\c\\u2028中\");"));

    view.scripts.clear();
    const QString type = QStringLiteral("set\"Token'\n</script>");
    auto payload = sys::Dictionary::create(
        {{QStringLiteral("auth_token"), QStringLiteral("tok\"en\n\u2029😀")}});
    ASSERT_TRUE(courier.send(type, payload, &view));
    ASSERT_EQ(view.scripts.size(), 1);
    const QString script = view.scripts[0];
    EXPECT_TRUE(
        script.startsWith(QStringLiteral("Courier.trigger(\"set\\\"Token'\\n</script>\", 0, ")));
    EXPECT_FALSE(script.contains(QChar(0x2029)));
    // Parsing the payload gives back the exact token, so escaping changed the spelling in the
    // script and not the value.
    EXPECT_EQ(triggerPayload(script)["auth_token"].toString(), QStringLiteral("tok\"en\n\u2029😀"));
}

TEST(Courier, SendNumbersMessagesAndRunsCompletionOnce)
{
    ZQCFCourier courier;  // the twin is the same bridge
    FakeWebView view;
    int done = 0;
    // A null payload is allowed and travels as an empty object, as the parsed payload below shows.
    EXPECT_TRUE(courier.send(QStringLiteral("setAuthToken"), nullptr, &view, [&done] { ++done; }));
    EXPECT_TRUE(courier.send(QStringLiteral("other"), nullptr, &view));
    ASSERT_EQ(view.scripts.size(), 2);
    EXPECT_TRUE(
        view.scripts[0].startsWith(QStringLiteral("Courier.trigger(\"setAuthToken\", 0, ")));
    EXPECT_TRUE(view.scripts[1].startsWith(QStringLiteral("Courier.trigger(\"other\", 1, ")));
    const sys::Value empty = triggerPayload(view.scripts[0]);
    EXPECT_TRUE(empty.isDictionary() && empty.dictionary()->isEmpty());
    // Both messages used up a number, but only the first had a completion, so one callback is
    // stored.
    EXPECT_EQ(courier.messageCount(), 2);
    EXPECT_EQ(courier.callbacks().size(), 1u);

    // Message 1 was sent without a completion: the URL is consumed, and the completion of message
    // 0 must not run in its place.
    EXPECT_FALSE(courier.webView(&view, QUrl(QStringLiteral("courier://callback/1"))));
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(courier.webView(&view, QUrl(QStringLiteral("courier://callback/0"))));
    EXPECT_EQ(done, 1);
    // The entry was removed when it ran, so a repeated callback for 0 finds nothing and the count
    // stays at 1.
    EXPECT_FALSE(courier.webView(&view, QUrl(QStringLiteral("courier://callback/0"))));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(courier.callbacks().empty());

    // A payload without a JSON form sends nothing and uses no id.
    auto bad = sys::Dictionary::create({{QStringLiteral("d"), sys::Value::date(1)}});
    // The date cannot be written as JSON. The message count stays at 2, so a failed send leaves no
    // gap in the numbering.
    EXPECT_FALSE(courier.send(QStringLiteral("bad"), bad, &view));
    EXPECT_EQ(courier.messageCount(), 2);
    EXPECT_EQ(view.scripts.size(), 2);
}

TEST(Courier, LateCompletionAfterTheViewIsGoneIsDropped)
{
    Courier courier;
    Courier::Completion later;
    courier.onPerformAsync(QStringLiteral("slow"),
        [&later](CourierWebView *, const sys::Value &, Courier::Completion done) { later = done; });
    QStringList scripts;
    {
        FakeWebView view;
        // The envelope has no payload at all and the listener still runs, as the check on the
        // stored completion proves.
        courier.webView(&view, eventUrl(QStringLiteral("1"), R"({"id":1,"type":"slow"})"));
        // Copied while the view still exists. It shows that nothing was acknowledged before the
        // listener completed.
        scripts = view.scripts;
    }
    ASSERT_TRUE(later);
    later();  // must not touch the destroyed view
    EXPECT_TRUE(scripts.isEmpty());
}

// The web page bridge (Courier): "courier" URLs a page loads, read as events whose listeners
// answer with an acknowledgement script, and callbacks of native messages. Every script the
// bridge runs carries what came from the page only as a JSON string literal: the page's id
// reads back whole and cannot end the call or the line.
#include "common/Courier.h"
#include "fuzz/FuzzSupport.h"
#include "sys/Json.h"

#include <QObject>
#include <QUrl>

namespace {

class RecordingView final : public CourierWebView {
public:
    void stringByEvaluatingJavaScriptFromString(const QString &script) override
    {
        scripts << script;
    }
    QObject *courierViewObject() override { return &object; }

    QObject object;
    QStringList scripts;
};

// The text of `script`, which must be prefix + one JSON string literal + ");" with no line
// break a script engine would end the statement on.
QString literalText(const QString &script, const QString &prefix)
{
    FUZZ_CHECK(script.startsWith(prefix));
    FUZZ_CHECK(script.endsWith(QStringLiteral(");")));
    const QString literal = script.mid(prefix.size(), script.size() - prefix.size() - 2);
    for (const QChar c : literal)
        FUZZ_CHECK(c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029));
    const sys::Value read = sys::Json::parse(literal.toUtf8(), {.allowFragments = true});
    FUZZ_CHECK(read.isString());
    return read.toString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzsupport::text(data, size);
    Courier courier;
    int performed = 0;
    for (const char *type : {"share", "login", "close", ""})
        courier.onPerform(QString::fromLatin1(type), [&performed](const sys::Value &payload) {
            (void)payload.description();
            ++performed;
        });
    bool sent = false;
    courier.send(QStringLiteral("ready"), nullptr, nullptr, [&sent] { sent = true; });

    RecordingView view;
    for (const QString &url : {text, QStringLiteral("courier://event?") + text,
             QStringLiteral("courier://callback/") + text}) {
        const QUrl parsed(url);
        const bool loads = courier.webView(&view, parsed);
        FUZZ_CHECK(loads == (parsed.scheme() != QLatin1String(Courier::kScheme)));
        const sys::Value envelope = Courier::envelopeFromUrl(parsed);
        FUZZ_CHECK(envelope.isNil() || envelope.isDictionary());
    }
    const QString prefix = QStringLiteral("Courier.triggerCallback(");
    for (const QString &script : view.scripts)
        (void)literalText(script, prefix);
    FUZZ_CHECK(view.scripts.size() <= performed);

    // Any text, unpaired surrogates too, as the id the page sent.
    const QString raw = fuzzsupport::rawUtf16(data, size);
    FUZZ_CHECK(literalText(Courier::triggerCallbackScript(sys::Value(text)), prefix) == text);
    const QString literal = Courier::scriptString(raw);
    FUZZ_CHECK(!literal.contains(u'\n') && !literal.contains(QChar(0x2028)));
    (void)sent;
    return 0;
}

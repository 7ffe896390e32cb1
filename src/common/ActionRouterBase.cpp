/*
 * Takes a URL apart, compares it with the configured scheme, host and path, and turns a match into
 * a named event with a payload. The event name comes from the URL's host when no host is
 * configured, and otherwise from the query entry under the action key. Both ways end in
 * callListeners, which the subclass supplies.
 */
#include "common/ActionRouterBase.h"

#include "sys/Logger.h"
#include "sys/PercentCoding.h"

namespace {

// Null when an escape is malformed or the bytes are not UTF-8.
QString percentDecode(const QString &text)
{
    return sys::PercentCoding::decodeStrict(text).value_or(QString());
}

bool isSchemeChar(QChar c, bool first)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return true;
    return !first && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.');
}

}  // namespace

ActionRouterBase::ActionRouterBase() : _actionKey(QStringLiteral("action")) { }

ActionRouterBase::~ActionRouterBase() = default;

ActionRouterBase::UrlParts ActionRouterBase::splitUrl(const QString &url)
{
    UrlParts parts;
    QString rest = url;
    // The fragment goes first, so a ":" or "?" inside it is not taken for a separator.
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype colon = rest.indexOf(u':');
    if (colon > 0) {
        // Text before the colon counts as a scheme only if all its characters may stand in one;
        // "/a:b" therefore stays whole and has no scheme.
        bool valid = true;
        for (qsizetype i = 0; i < colon && valid; ++i)
            valid = isSchemeChar(rest.at(i), i == 0);
        if (valid) {
            parts.scheme = rest.left(colon);
            parts.hasScheme = true;
            rest = rest.mid(colon + 1);
        }
    }
    // The query starts at the first "?"; a second "?" belongs to the query.
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0) {
        parts.query = rest.mid(question + 1);
        parts.hasQuery = true;
        rest.truncate(question);
    }
    // Without "//" there is no authority: "app:foo" leaves the host null and gives the path "foo".
    if (rest.startsWith(QStringLiteral("//"))) {
        rest = rest.mid(2);
        const qsizetype slash = rest.indexOf(u'/');
        QString authority = slash >= 0 ? rest.left(slash) : rest;
        rest = slash >= 0 ? rest.mid(slash) : QString();
        const qsizetype at = authority.lastIndexOf(u'@');
        if (at >= 0)
            authority = authority.mid(at + 1);
        // Colons within a bracketed IPv6 address do not introduce a port, so such an authority is
        // not cut.
        if (!authority.startsWith(u'[')) {
            const qsizetype port = authority.lastIndexOf(u':');
            if (port >= 0)
                authority.truncate(port);
        }
        parts.host = percentDecode(authority);
    }
    if (!rest.isEmpty()) {
        parts.path = percentDecode(rest);
        // A path that does not decode counts as absent, so it cannot match a configured path.
        parts.hasPath = !parts.path.isNull();
    }
    return parts;
}

sys::DictionaryPtr ActionRouterBase::readQuery(const QString &query)
{
    auto data = sys::Dictionary::create();
    const QStringList pieces = query.split(u'&');
    for (const QString &piece : pieces) {
        // Splitting comes before decoding, so escaped separators survive inside a value: "a=x%3Dy"
        // gives "x=y" under "a".
        const QStringList pair = piece.split(u'=');
        if (pair.size() > 2)
            continue;
        const QString key = percentDecode(pair.at(0));
        if (key.isEmpty())
            continue;
        if (pair.size() == 1 || pair.at(1).isEmpty()) {
            data->set(key, sys::Value::null());
            continue;
        }
        const QString value = percentDecode(pair.at(1));
        if (value.isNull())
            continue;
        data->set(key, value);
    }
    return data->isEmpty() ? nullptr : data;
}

bool ActionRouterBase::sendTotarget(QObject *target, const QString &url)
{
    const UrlParts parts = splitUrl(url);
    // Compared exactly as written, like the host and the path below.
    if (!parts.hasScheme || _scheme.isNull() || parts.scheme != _scheme)
        return false;
    if (_host.isNull()) {
        const sys::DictionaryPtr data = parts.hasQuery ? readQuery(parts.query) : nullptr;
        triggerEventToTarget(target, parts.host, data);
        return true;
    }
    if (parts.host != _host) {
        sys::logInfo("app", "%@", kMismatchText);
        return true;
    }
    // The configured path is written without the leading "/": "/open" in the URL matches "open". A
    // null path setting accepts whatever path the URL has.
    if (!_path.isNull() && (!parts.hasPath || parts.path.mid(1) != _path)) {
        sys::logInfo("app", "%@", kMismatchText);
        return true;
    }
    triggerEventToTarget(target, parts.hasQuery ? readQuery(parts.query) : nullptr);
    return true;
}

sys::Value ActionRouterBase::payloadOf(const sys::DictionaryPtr &data) const
{
    if (!data)
        return sys::Value();
    // With a payload key set, listeners get just that entry; otherwise they get the whole
    // dictionary, including the action entry when the name was read from it.
    if (!_payload.isNull())
        return data->value(_payload);
    return sys::Value(data);
}

void ActionRouterBase::triggerEventToTarget(
    QObject *target, const QString &name, const sys::DictionaryPtr &data)
{
    callListeners(name, target, payloadOf(data));
}

void ActionRouterBase::triggerEventToTarget(QObject *target, const sys::DictionaryPtr &data)
{
    // The name is looked up in the data, so without data there is no event to call.
    if (!data)
        return;
    const QString name = data->value(_actionKey).toString();
    callListeners(name, target, payloadOf(data));
}

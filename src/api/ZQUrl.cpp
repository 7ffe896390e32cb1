/*
 * Splits a URL into its pieces by searching its UTF-8 bytes for the separators, then hands what
 * follows the first "?" to the query parser, which gathers values by key. Nothing is
 * percent-decoded on the way.
 */
#include "api/ZQUrl.h"

#include "api/NSDictionaryJsonObject.h"
#include "sys/Format.h"

#include <cstring>

std::shared_ptr<ZQUrl> ZQUrl::parse(const QString &url)
{
    if (url.isEmpty())
        return nullptr;
    // The separators are ASCII, and no byte of a longer UTF-8 character equals one, so a cut never
    // splits a character.
    const QByteArray bytes = url.toUtf8();
    const qsizetype separator = bytes.indexOf("://");
    if (separator < 0)
        return nullptr;
    auto result = std::make_shared<ZQUrl>();
    result->_procotol = QString::fromUtf8(bytes.left(separator));
    const QByteArray rest = bytes.mid(separator + 3);
    const qsizetype slash = rest.indexOf('/');
    const qsizetype question = rest.indexOf('?');
    // A "?" before any "/" starts the query: the host never swallows it.
    const bool hostEndsAtSlash = slash >= 0 && (question < 0 || slash < question);
    const qsizetype hostEnd = hostEndsAtSlash ? slash : (question >= 0 ? question : rest.size());
    result->_host = QString::fromUtf8(rest.left(hostEnd));
    if (hostEndsAtSlash) {
        const qsizetype pathEnd = question >= 0 ? question : rest.size();
        const QByteArray path = rest.mid(slash + 1, pathEnd - slash - 1);
        if (!path.isEmpty())
            result->_path = QString::fromUtf8(path);
    }
    if (question >= 0)
        result->_parameters = analyizeUrlParameters(rest.mid(question + 1).constData());
    return result;
}

sys::DictionaryPtr ZQUrl::analyizeUrlParameters(const char *query)
{
    if (!query || !*query)
        return nullptr;
    auto params = sys::Dictionary::create();
    // The holder wraps the same dictionary, so what addObject puts in through it is in the
    // returned params.
    const sys::Value holder(params);
    const char *p = query;
    if (*p == '&')
        ++p;
    // "a=1&a=2&b=" gives two values for "a" and one empty text for "b". A value runs to the next
    // "&", so a further "=" stays part of it.
    while (const char *equals = std::strchr(p, '=')) {
        const QString key = QString::fromUtf8(p, equals - p);
        const char *valueStart = equals + 1;
        const char *amp = std::strchr(valueStart, '&');
        const char *valueEnd = amp ? amp : valueStart + std::strlen(valueStart);
        NSDictionaryJsonObject::addObject(
            holder, QString::fromUtf8(valueStart, valueEnd - valueStart), key);
        if (!amp)
            break;
        p = amp + 1;
    }
    return params;
}

QString ZQUrl::description() const
{
    return sys::format("%@ %@ %@ %@", _procotol, _host, _path, sys::Value(_parameters));
}

// Links in the app's scheme as the push and link routing reads them (URLActionRouter): the
// action dictionary of an action URL and of a query, and the common module's URL routing
// (parts and query). Pairs written with their keys and values percent-encoded read back as
// written, and an action URL reads as its query does.
#include "common/ActionRouterBase.h"
#include "fuzz/FuzzSupport.h"
#include "shell/URLActionRouter.h"

#include <QUrl>

#include <map>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzsupport::text(data, size);
    (void)URLActionRouter::parseSchema(text);
    const sys::DictionaryPtr read = URLActionRouter::parseQuery(text);
    FUZZ_CHECK(read != nullptr);
    const ActionRouterBase::UrlParts parts = ActionRouterBase::splitUrl(text);
    FUZZ_CHECK(parts.hasQuery || parts.query.isEmpty());
    (void)ActionRouterBase::readQuery(parts.query);

    // The input's lines as keys and values, written as a link would carry them.
    const QStringList lines = text.split(u'\n');
    std::map<QString, QString> pairs;
    QStringList written;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const QString &key = lines.at(i);
        const QString &value = lines.at(i + 1);
        if (key.isEmpty() || value.isEmpty() || pairs.count(key))
            continue;
        pairs[key] = value;
        written << QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'='
                + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    const QString query = written.join(u'&');
    const sys::DictionaryPtr action = URLActionRouter::parseQuery(query);
    FUZZ_CHECK(action != nullptr);
    FUZZ_CHECK(action->count() == qsizetype(pairs.size()));
    for (const auto &[key, value] : pairs)
        FUZZ_CHECK(action->value(key).toString() == value);
    const sys::DictionaryPtr viaSchema = URLActionRouter::parseSchema(
        URLActionRouter::kScheme + QStringLiteral("://open?") + query);
    FUZZ_CHECK(viaSchema != nullptr && sys::Value(viaSchema) == sys::Value(action));
    const sys::DictionaryPtr common = ActionRouterBase::readQuery(query);
    FUZZ_CHECK(pairs.empty() ? common == nullptr : sys::Value(common) == sys::Value(action));
    return 0;
}

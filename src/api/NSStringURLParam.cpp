/*
 * Splits the text after the first question mark into raw pairs.
 */
#include "api/NSStringURLParam.h"

#include "sys/Logger.h"

namespace NSStringURLParam {

sys::DictionaryPtr getURLParams(const QString &url)
{
    const qsizetype question = url.indexOf(u'?');
    // Null tells a URL without "?" from one that ends in "?", which gives an empty dictionary.
    if (question < 0)
        return nullptr;
    const QStringList parts = url.mid(question + 1).split(u'&');
    auto params = sys::Dictionary::create();
    for (const QString &part : parts) {
        sys::logDebug("app", "%@ params %@", part, parts.join(QStringLiteral(", ")));
        const QStringList pieces = part.split(u'=');
        if (pieces.size() == 2)
            params->set(pieces.at(0), pieces.at(1));
    }
    return params;
}

}  // namespace NSStringURLParam

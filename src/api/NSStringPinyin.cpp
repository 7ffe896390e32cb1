/*
 * Turns text into Latin letters with one shared ICU transliterator and derives an index letter
 * from the first character. Work in latinText runs one call at a time under a mutex, which covers
 * both the creation and the use of the transliterator.
 */
#include "api/NSStringPinyin.h"

#include <QMutex>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace NSStringPinyin {

namespace {

QMutex &translitMutex()
{
    static QMutex mutex;
    return mutex;
}

// Made once: building the rule set takes far longer than a transliteration.
icu::Transliterator *transliterator()
{
    // Kept for the life of the process. A failed creation is remembered as null, so later calls do
    // not try again.
    static icu::Transliterator *const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? t.release() : nullptr;
    }();
    return instance;
}

}  // namespace

QString latinText(const QString &text)
{
    if (text.isEmpty())
        return text;
    QMutexLocker lock(&translitMutex());
    icu::Transliterator *t = transliterator();
    // The unchanged text still lets indexLetter work for names that begin with an ASCII letter.
    if (!t)
        return text;
    icu::UnicodeString u(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    t->transliterate(u);
    return QString(reinterpret_cast<const QChar *>(u.getBuffer()), u.length());
}

QString indexLetter(const QString &text)
{
    if (text.isEmpty())
        return QString();
    // The first character alone (a surrogate pair counts as one).
    const qsizetype firstLength = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    const QString latin = latinText(text.left(firstLength));
    // The first character that is not a space decides: "li" yields L, while a digit stops the loop
    // and yields a null text.
    for (QChar c : latin) {
        if (c.isSpace())
            continue;
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return QString(c.toUpper());
        break;
    }
    return QString();
}

}  // namespace NSStringPinyin

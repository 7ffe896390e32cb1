// Index letters of names: the pinyin initial of a Chinese name, the letter of a Latin one.
#pragma once

#include <QString>

namespace NSStringPinyin {

// The text in ASCII letters, through ICU's Han-Latin transliteration without tone marks
// ("张三" gives "zhang san"); characters with no Latin form stay as they are.
QString latinText(const QString &text);
// The upper-case ASCII letter that starts the text's first character in Latin letters ("张"
// gives "Z", "li" gives "L"); empty for an empty text or one starting with anything else.
QString indexLetter(const QString &text);

}  // namespace NSStringPinyin

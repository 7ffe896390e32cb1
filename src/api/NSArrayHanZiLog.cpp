/*
 * Writes an array as tab-indented text, one element per line, by recursion. Nested dictionaries go
 * to NSDictionaryHanZiLog, which calls back here for arrays, each level adding one tab. Scalars
 * have no key to judge them by, so their text is only scanned for card numbers.
 */
#include "api/NSArrayHanZiLog.h"

#include "api/NSDictionaryHanZiLog.h"
#include "api/ReplyLogMasking.h"
#include "common/ValueReading.h"

namespace NSArrayHanZiLog {

QString hanZiLogStr(const sys::ArrayPtr &array)
{
    return hanZiLogStrWithIndent(array, 0);
}

QString hanZiLogStrWithIndent(const sys::ArrayPtr &array, int indent)
{
    const QString tabs(qMax(indent, 0), u'\t');
    // A null array counts as empty and prints as "[0个", a newline and "]".
    const qsizetype count = array ? array->count() : 0;
    QString out = u'[' + QString::number(count) + QStringLiteral("个\n");
    for (qsizetype i = 0; i < count; ++i) {
        const sys::Value element = array->at(i);
        QString part;
        if (element.isDictionary())
            part = NSDictionaryHanZiLog::hanZiLogStrWithIndent(element.dictionary(), indent + 1);
        else if (element.isArray())
            part = hanZiLogStrWithIndent(element.array(), indent + 1);
        else
            part = ReplyLogMasking::maskCardNumbers(
                element.isNumber() ? ValueReading::numberText(element) : element.description());
        // The comma depends on position: with two elements, index 0 gets one and index 1 does not.
        out += tabs + u'\t' + part
            + (i + 1 == count ? QStringLiteral("\n") : QStringLiteral(",\n"));
    }
    return out + tabs + u']';
}

}  // namespace NSArrayHanZiLog

/*
 * Writes a dictionary as tab-indented text for logs, masking values according to their keys. Each
 * entry goes through valuePart, which recurses here for dictionaries and into NSArrayHanZiLog for
 * arrays. A null dictionary prints like an empty one.
 */
#include "api/NSDictionaryHanZiLog.h"

#include "api/NSArrayHanZiLog.h"
#include "api/ReplyLogMasking.h"
#include "common/ValueReading.h"

namespace NSDictionaryHanZiLog {

namespace {

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString valuePart(const QString &key, const sys::Value &value, int indent)
{
    // This test must precede the container branches: a dictionary or array under a secret key is
    // then masked whole, and nothing inside it is printed. Absent or null values stay visible as
    // such.
    if (ReplyLogMasking::isSecretKey(key) && !value.isNothing())
        return quoted(ReplyLogMasking::mask());
    if (value.isDictionary())
        return hanZiLogStrWithIndent(value.dictionary(), indent + 1);
    if (value.isArray())
        return NSArrayHanZiLog::hanZiLogStrWithIndent(value.array(), indent + 1);
    const bool isText = value.isString();
    QString text = value.isNumber() ? ValueReading::numberText(value) : value.description();
    // A card key masks its text or number whatever its form; under other keys only card numbers
    // found in the text are masked.
    if (ReplyLogMasking::isCardKey(key) && (isText || value.isNumber()))
        text = ReplyLogMasking::maskKeepingLastFour(text);
    else
        text = ReplyLogMasking::maskCardNumbers(text);
    return isText ? quoted(text) : text;
}

}  // namespace

QString hanZiLogStr(const sys::DictionaryPtr &dictionary)
{
    return hanZiLogStrWithIndent(dictionary, 0);
}

QString hanZiLogStrWithIndent(const sys::DictionaryPtr &dictionary, int indent)
{
    const QString tabs(qMax(indent, 0), u'\t');
    QString out = QStringLiteral("{\n");
    if (dictionary) {
        qsizetype left = dictionary->count();
        for (const auto &[key, value] : dictionary->items()) {
            out += tabs + u'\t' + quoted(key) + u':' + valuePart(key, value, indent);
            // Counts down to find the last entry: with two entries, the first leaves 1 and gets a
            // comma, the second leaves 0.
            out += --left == 0 ? QStringLiteral("\n") : QStringLiteral(",\n");
        }
    }
    return out + tabs + u'}';
}

}  // namespace NSDictionaryHanZiLog

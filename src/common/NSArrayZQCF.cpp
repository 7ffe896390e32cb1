/*
 * Copies an array's elements into a new array, or joins them into text, without changing the
 * source. Both removal functions run through frozenWithout and differ just in the test that drops
 * an element; a null array gives null there and an empty string from the join.
 */
#include "common/NSArrayZQCF.h"

#include "common/ValueReading.h"

namespace {

sys::ArrayPtr frozenWithout(
    const sys::ArrayPtr &array, const std::function<bool(const sys::Value &)> &drop)
{
    if (!array)
        return nullptr;
    auto out = sys::Array::create();
    for (const sys::Value &v : array->items()) {
        if (!drop(v))
            out->append(v);
    }
    out->freeze();
    return out;
}

}  // namespace

namespace NSArrayZQCF {

sys::Value ZQCF_objectAtIndex(const sys::ArrayPtr &array, qint64 index)
{
    // The index is checked first, so a null array or index -1 gives nil without reaching at().
    return ZQCF_containsIndex(array, index) ? array->at(index) : sys::Value();
}

bool ZQCF_containsIndex(const sys::ArrayPtr &array, qint64 index)
{
    return array && index >= 0 && index < array->count();
}

sys::ArrayPtr ZQCF_arrayByRemoveObject(const sys::ArrayPtr &array, const sys::Value &object)
{
    return frozenWithout(array, [&object](const sys::Value &v) { return v == object; });
}

sys::ArrayPtr ZQCF_arrayByRemoveObjectsInArray(
    const sys::ArrayPtr &array, const sys::ArrayPtr &objects)
{
    // A null `objects` drops nothing, and the result is still a new frozen copy.
    return frozenWithout(
        array, [&objects](const sys::Value &v) { return objects && objects->indexOf(v) >= 0; });
}

QString ZQCF_separateStringWithStr(const sys::ArrayPtr &array, const QString &separator)
{
    if (!array)
        return QString();
    QStringList parts;
    for (const sys::Value &v : array->items()) {
        if (v.isString())
            parts << v.toString();
        else if (v.isNumber())
            parts << ValueReading::numberText(v);
    }
    return parts.join(separator);
}

}  // namespace NSArrayZQCF

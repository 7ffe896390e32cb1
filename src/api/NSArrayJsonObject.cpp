/*
 * Edits and reads JSON arrays held in values, ignoring wrong kinds and bad indexes instead of
 * failing. Edits pass through mutableArray, which turns a frozen array into null, so they do
 * nothing there. Index checks share one helper that also covers the null array.
 */
#include "api/NSArrayJsonObject.h"

#include "api/JsonUtils.h"

namespace NSArrayJsonObject {

namespace {

sys::ArrayPtr mutableArray(const sys::Value &array)
{
    auto a = array.array();
    return a && a->isMutable() ? a : nullptr;
}

bool inside(const sys::ArrayPtr &a, qint64 index)
{
    // With three elements, indexes 0 to 2 pass while -1 and 3 fail.
    return a && index >= 0 && index < a->count();
}

}  // namespace

void addObject(const sys::Value &array, const sys::Value &object)
{
    if (auto a = mutableArray(array); a && !object.isNil())
        a->append(object);
}

void insertobjectHead(const sys::Value &array, const sys::Value &object)
{
    if (auto a = mutableArray(array); a && !object.isNil())
        a->insert(0, object);
}

void removeObjectAt(const sys::Value &array, qint64 index)
{
    if (auto a = mutableArray(array); inside(a, index))
        a->removeAt(index);
}

int jsonTypeAtIndex(const sys::Value &array, qint64 index)
{
    auto a = array.array();
    return inside(a, index) ? jsonTypeOfObject(a->at(index)) : kJsonTypeNone;
}

sys::DictionaryPtr dictionaryValueAtIndex(const sys::Value &array, qint64 index)
{
    auto a = array.array();
    if (!inside(a, index))
        return nullptr;
    auto stored = a->at(index).dictionary();
    if (!stored)
        return nullptr;
    // Each read makes a new copy, so after a second read of the same index, the dictionary from
    // the first is no longer the array's element.
    auto copy = stored->mutableCopy();
    if (a->isMutable())
        a->replace(index, copy);
    return copy;
}

}  // namespace NSArrayJsonObject

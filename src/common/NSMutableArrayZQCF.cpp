/*
 * Edits an array only after checking the array, the object and the index, so a bad argument is
 * ignored.
 */
#include "common/NSMutableArrayZQCF.h"

namespace NSMutableArrayZQCF {

void ZQCF_addObjectNonNil(const sys::ArrayPtr &array, const sys::Value &object)
{
    if (array && !object.isNil())
        array->append(object);
}

void ZQCF_insertObjectNonNil(const sys::ArrayPtr &array, const sys::Value &object, qint64 index)
{
    // The upper bound is inclusive here only: with 3 elements, index 3 inserts at the end but
    // cannot be removed or replaced.
    if (array && !object.isNil() && index >= 0 && index <= array->count())
        array->insert(index, object);
}

void ZQCF_removeObjectAtIndex(const sys::ArrayPtr &array, qint64 index)
{
    if (array && index >= 0 && index < array->count())
        array->removeAt(index);
}

bool ZQCF_replaceObjectAtIndex(const sys::ArrayPtr &array, qint64 index, const sys::Value &object)
{
    if (!array || object.isNil() || index < 0 || index >= array->count())
        return false;
    return array->replace(index, object);
}

}  // namespace NSMutableArrayZQCF

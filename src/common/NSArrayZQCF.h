// The foundation module's safe array reads: never out of range, results are new frozen arrays.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace NSArrayZQCF {

// The element at the index; nil when the index is negative or not below the count.
sys::Value ZQCF_objectAtIndex(const sys::ArrayPtr &array, qint64 index);
bool ZQCF_containsIndex(const sys::ArrayPtr &array, qint64 index);
// A frozen copy without every element equal to the object.
sys::ArrayPtr ZQCF_arrayByRemoveObject(const sys::ArrayPtr &array, const sys::Value &object);
// A frozen copy without every element equal to an element of `objects`.
sys::ArrayPtr ZQCF_arrayByRemoveObjectsInArray(
    const sys::ArrayPtr &array, const sys::ArrayPtr &objects);
// The string and number elements joined with the separator (a null separator counts as
// empty); other elements are left out without leaving a separator behind.
QString ZQCF_separateStringWithStr(const sys::ArrayPtr &array, const QString &separator);

}  // namespace NSArrayZQCF

// The foundation module's safe array edits: nil objects and bad indexes change nothing.
#pragma once

#include "sys/Value.h"

namespace NSMutableArrayZQCF {

// Edits act only on a mutable array; a frozen one stays as it is.
void ZQCF_addObjectNonNil(const sys::ArrayPtr &array, const sys::Value &object);
// The count itself appends.
void ZQCF_insertObjectNonNil(const sys::ArrayPtr &array, const sys::Value &object, qint64 index);
void ZQCF_removeObjectAtIndex(const sys::ArrayPtr &array, qint64 index);
// True when the element was replaced.
bool ZQCF_replaceObjectAtIndex(const sys::ArrayPtr &array, qint64 index, const sys::Value &object);

}  // namespace NSMutableArrayZQCF

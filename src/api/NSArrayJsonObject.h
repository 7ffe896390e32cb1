// The app's editors and readers of JSON arrays; edits act only on mutable arrays.
#pragma once

#include "sys/Value.h"

namespace NSArrayJsonObject {

// A nil object is not appended.
void addObject(const sys::Value &array, const sys::Value &object);
void insertobjectHead(const sys::Value &array, const sys::Value &object);
void removeObjectAt(const sys::Value &array, qint64 index);
// The element's JSON type code; 0 outside the array.
int jsonTypeAtIndex(const sys::Value &array, qint64 index);
// A dictionary element as a mutable shallow copy, which replaces the element in a mutable
// array; nil outside the array or for an element that is no dictionary.
sys::DictionaryPtr dictionaryValueAtIndex(const sys::Value &array, qint64 index);

}  // namespace NSArrayJsonObject

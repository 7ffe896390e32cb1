// Reads the array under a key of a JSON dictionary as a list of models through the IM adapter.
#pragma once

#include "sys/Model.h"
#include "sys/Value.h"

#include <QString>

namespace NSDictionaryModelArray {

// One model per element in order, each read by IMJSONAdapter::modelOfClass; an element that
// gives no model is left out. nullptr when the value is absent, null or no array; an empty
// array for an empty one. The models are object values of a new mutable array.
sys::ArrayPtr arrayValueForKey(
    const sys::Value &d, const QString &key, const sys::FieldTable &modelClass);

template <class T> sys::ArrayPtr arrayValueForKey(const sys::Value &d, const QString &key)
{
    return arrayValueForKey(d, key, T::fields());
}

}  // namespace NSDictionaryModelArray

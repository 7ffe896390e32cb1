// A dictionary as the JSON text the IM service is sent (a message's "ext").
#pragma once

#include "sys/Value.h"

#include <QString>

namespace NSDictionaryJson {

// Pretty-printed UTF-8 JSON, one member a line; a null text when the dictionary is absent or
// holds a value JSON cannot carry.
QString jsonString(const sys::DictionaryPtr &dictionary);

}  // namespace NSDictionaryJson

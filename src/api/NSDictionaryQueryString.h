// A dictionary written as a query text and read back from one.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace NSDictionaryQueryString {

// "key=value" pairs joined with "&", in the dictionary's (sorted) key order. The key goes as
// it is and the value percent-encoded; a value that is not a text is written as its
// description. Empty for an empty or missing dictionary.
QString queryStringValue(const sys::DictionaryPtr &dictionary);
// Only "key=value" parts with exactly one "=" count; key and value are decoded when they
// decode; a later key replaces an earlier one. Frozen.
sys::DictionaryPtr dictionaryWithQueryString(const QString &query);

}  // namespace NSDictionaryQueryString

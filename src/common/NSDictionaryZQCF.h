// The foundation module's dictionary merge and value-kind check.
#pragma once

#include "sys/Value.h"

namespace NSDictionaryZQCF {

// A new frozen dictionary with the receiver's entries and then the other's (the other's win);
// the receiver itself when the other has no entries.
sys::DictionaryPtr ZQCF_addEntriesFromDictionary(
    const sys::DictionaryPtr &dictionary, const sys::DictionaryPtr &other);
// True when the object is a string or a number; the receiver plays no part.
bool ZQCF_isNumberOrString(const sys::DictionaryPtr &dictionary, const sys::Value &object);

}  // namespace NSDictionaryZQCF

/*
 * Merges two dictionaries into a new one, leaving both inputs as they were, and checks a value's
 * kind.
 */
#include "common/NSDictionaryZQCF.h"

#include "common/ValueReading.h"

namespace NSDictionaryZQCF {

sys::DictionaryPtr ZQCF_addEntriesFromDictionary(
    const sys::DictionaryPtr &dictionary, const sys::DictionaryPtr &other)
{
    // Returns the receiver uncopied, even when it is null.
    if (!other || other->isEmpty())
        return dictionary;
    auto out = sys::Dictionary::create();
    if (dictionary)
        out->addEntries(*dictionary);
    // Added second, so its values win for shared keys.
    out->addEntries(*other);
    out->freeze();
    return out;
}

bool ZQCF_isNumberOrString(const sys::DictionaryPtr &, const sys::Value &object)
{
    return ValueReading::isNumberOrString(object);
}

}  // namespace NSDictionaryZQCF

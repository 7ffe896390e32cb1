/*
 * Converts a stored JSON array into models, leaving the dictionary unchanged.
 */
#include "api/NSDictionaryModelArray.h"

#include "common/IMJSONAdapter.h"

namespace NSDictionaryModelArray {

sys::ArrayPtr arrayValueForKey(
    const sys::Value &d, const QString &key, const sys::FieldTable &modelClass)
{
    auto stored = d[key].array();
    if (!stored)
        return nullptr;
    auto out = sys::Array::create();
    for (const sys::Value &element : stored->items()) {
        // Skipped elements leave no gap: if the second of three gives no model, the third lands at
        // index 1.
        if (sys::ModelPtr model = IMJSONAdapter::modelOfClass(modelClass, element))
            out->append(sys::Value(sys::ObjectPtr(model)));
    }
    return out;
}

}  // namespace NSDictionaryModelArray

// Converters the IM models declare for their own fields.
#pragma once

#include "sys/Model.h"
#include "sys/ValueTransformer.h"

namespace IMModelConverters {

// A message id: the value's integer part as 11 zero-padded digits ("%011ld"); no value gives
// eleven zeros; a value that is neither a number nor a text fails the record.
sys::ValueTransformerPtr messageId();
// A 64-bit id from a number or a text read as a 64-bit integer; no value stays empty; any
// other value fails the record.
sys::ValueTransformerPtr int64Id();
// A JSON object read as a model of the class; anything else gives none. Never fails.
sys::ValueTransformerPtr toModel(sys::Field::TableFn cls);
// A JSON array read as a list of models of the class; anything else, or one element that
// cannot be read, gives no list. Never fails.
sys::ValueTransformerPtr toModelList(sys::Field::TableFn cls);

}  // namespace IMModelConverters

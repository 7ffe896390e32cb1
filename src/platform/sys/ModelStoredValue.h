#pragma once
// The value a stored column gives a field of a plain kind (date, text, JSON value), shared by
// the mapper and its read-only reader; nested models are each one's own (they read their rows
// through different connections).
#include "sys/Model.h"
#include "sys/Value.h"

#include <optional>

namespace sys {

// Nothing for the nested-model kinds.
std::optional<Value> storedPlainFieldValue(const Field &field, const Value &stored);

}  // namespace sys

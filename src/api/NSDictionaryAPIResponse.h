// Readings of a reply envelope as a dictionary: its code, success, and the "message" and
// "result" entries of the upload endpoints' replies.
#pragma once

#include "sys/Value.h"

namespace NSDictionaryAPIResponse {

// The integer value of "code"; 1 when the entry is missing (so a reply without code fails).
qint64 code(const sys::Value &envelope);
bool success(const sys::Value &envelope);
// The entries as they are (nil when absent).
sys::Value message(const sys::Value &envelope);
sys::Value result(const sys::Value &envelope);

}  // namespace NSDictionaryAPIResponse

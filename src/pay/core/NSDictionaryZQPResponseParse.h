// The payment API's answer envelope {"code", "msg", "data", "ts", "rid"} read with its defaults.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace NSDictionaryZQPResponseParse {

inline constexpr const char *kCodeKey = "code";
inline constexpr const char *kMessageKey = "msg";
inline constexpr const char *kDataKey = "data";
inline constexpr const char *kTimestampKey = "ts";
inline constexpr const char *kRidKey = "rid";

// An integer number, or a string that is wholly an integer; 1003013000 for anything else, so
// that no malformed code ever reads as success (0).
qint64 zqp_errorCode(const sys::Value &d);
// A string as it is, a number as its text; "未知错误" otherwise.
QString zqp_message(const sys::Value &d);
// Nil when absent or null.
sys::Value zqp_data(const sys::Value &d);
double zqp_timestamp(const sys::Value &d);
QString zqp_rid(const sys::Value &d);

}  // namespace NSDictionaryZQPResponseParse

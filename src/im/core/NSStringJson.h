// A JSON text read into editable values, as the IM module reads the texts it stores.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace NSStringJson {

// The text as UTF-8 JSON with mutable arrays and objects; nil when it is not JSON, after one
// log line "json解析失败：" with the parser's error (never the text itself, which may be a
// private message).
sys::Value jsonValue(const QString &text);

}  // namespace NSStringJson

// JSON value of a text, for the app's readers.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace NSStringJsonObject {

// The text's UTF-8 bytes parsed without fragments: a dictionary or array as a mutable shallow
// copy, anything else or a parse error nil (nothing is logged).
sys::Value jsonValue(const QString &text);

}  // namespace NSStringJsonObject

// Strict percent-decoding of URL parts.
#pragma once

#include <QString>

#include <optional>

namespace sys::PercentCoding {

// Every "%XX" replaced by its byte and the bytes read as UTF-8 ("+" stays a plus sign); nothing
// when an escape is malformed, the bytes are not UTF-8 or the text holds a lone surrogate.
std::optional<QString> decodeStrict(const QString &text);

}  // namespace sys::PercentCoding

// What the record-only stand-ins keep of a value: masked through sys::LogMasker when its key
// names a token, password or secret, or when it holds a registered secret.
#pragma once

#include <QString>

namespace vendor {

QString maskedValue(const QString &key, const QString &value);

}  // namespace vendor

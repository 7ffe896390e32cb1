// The parameter forms of the endpoint catalogues: how an operation's arguments become values.
#pragma once

#include "Value.h"

#include <QString>

namespace APIParameters {

// The caller's text as given; a null text is sent as the empty text.
sys::Value text(const QString &value);
// A number written in decimal.
sys::Value integer(qint64 value);
// 1 or 0.
sys::Value flag(bool value);
// A single-precision number written as its shortest description (seven significant digits).
sys::Value real(float value);

}  // namespace APIParameters

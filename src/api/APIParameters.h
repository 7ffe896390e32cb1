// The parameter forms of the endpoint catalogues: how an operation's arguments become values.
#pragma once

#include "sys/HttpRequest.h"
#include "sys/Value.h"

#include <QString>

#include <functional>
#include <optional>

namespace APIParameters {

// The caller's text as given; a null text is sent as the empty text.
sys::Value text(const QString &value);
// A number written in decimal.
sys::Value integer(qint64 value);
// 1 or 0.
sys::Value flag(bool value);
// A single-precision number written as its shortest description (seven significant digits).
sys::Value real(float value);

// Appends a parameter tree as form fields: nested containers travel as key[sub]=value and
// key[]=value, the form servers read. `leafText` writes a leaf's text, or nothing to leave the
// leaf out.
void appendFormFields(const QString &key, const sys::Value &value, sys::HttpFields *fields,
    const std::function<std::optional<QString>(const sys::Value &)> &leafText);

}  // namespace APIParameters

// Readers of a dictionary carrying a "message" dictionary: its type, url and creation date.
#pragma once

#include "sys/Value.h"

#include <QString>

#include <optional>

namespace NSDictionaryEaseMobMessageExt {

// "type" of the dictionary under "message"; null when either is missing.
QString em_title(const sys::DictionaryPtr &dictionary);
// "url" of the dictionary under "message"; null when either is missing.
QString em_url(const sys::DictionaryPtr &dictionary);
// "create_time" of the dictionary under "message" read as "yyyy-MM-dd HH:mm:ss" in the device's
// time zone, seconds since 1970; none when missing or not in that form.
std::optional<double> em_date(const sys::DictionaryPtr &dictionary);

}  // namespace NSDictionaryEaseMobMessageExt

// A dictionary as indented, JSON-like text in which Chinese stays readable, for logs. Secrets
// and card numbers are masked (ReplyLogMasking).
#pragma once

#include "sys/Value.h"

#include <QString>

namespace NSDictionaryHanZiLog {

QString hanZiLogStr(const sys::DictionaryPtr &dictionary);
// "{", a line per key (indent + one tab, "\"key\":", the value), the indent and "}".
QString hanZiLogStrWithIndent(const sys::DictionaryPtr &dictionary, int indent);

}  // namespace NSDictionaryHanZiLog

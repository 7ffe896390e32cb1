// An array as indented, readable text for logs ("[<count>个", a line per element, "]").
#pragma once

#include "sys/Value.h"

#include <QString>

namespace NSArrayHanZiLog {

QString hanZiLogStr(const sys::ArrayPtr &array);
QString hanZiLogStrWithIndent(const sys::ArrayPtr &array, int indent);

}  // namespace NSArrayHanZiLog

// The name a visitor row shows: the institution's remark name for the student when it has
// one, else the student's own.
#pragma once

#include "sys/Value.h"

namespace NSDictionaryshowUserName {

inline const QString kRemarkNameKey = QStringLiteral("remark_name");
inline const QString kUserNameKey = QStringLiteral("user_name");

// The row's "remark_name" when not empty, else its "user_name"; empty when both are missing.
QString showUserName(const sys::Value &row);

}  // namespace NSDictionaryshowUserName

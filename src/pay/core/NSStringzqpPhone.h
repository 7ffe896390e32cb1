// The payment module's phone-number helpers: the masked form and the mainland mobile check.
#pragma once

#include <QString>

namespace NSStringzqpPhone {

// "" below 11 characters; else the first 3, "****" and everything from index 8 on.
QString zqp_maintainPhoneStr(const QString &text);
// "1" and ten more digits.
bool zqp_isLegalPhone(const QString &text);

}  // namespace NSStringzqpPhone

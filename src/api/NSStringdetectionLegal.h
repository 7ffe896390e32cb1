// Checks of what the user types, by whole-text regular expressions. Operations named isNo...
// (and isEmployeeUsername) answer true when the text is NOT acceptable.
#pragma once

#include <QString>

namespace NSStringdetectionLegal {

inline const QString kPasswordPattern
    = QStringLiteral("(?!^(\\d+|[a-zA-Z]+|[~!@#$%^&*?]+)$)^[\\w~!@#$%\\^&*?]+$");
inline const QString kIDCardPattern
    = QStringLiteral("(^\\d{15}$)|(^\\d{18}$)|(^\\d{17}(\\d|X|x)$)");
// What the employee login shows when isEmployeeUsername answers true.
inline const QString kEmployeeUsernameTip = QStringLiteral("请输入正确用户名");

// The whole text matches; an expression that does not compile matches nothing.
bool evaluateWithRegex(const QString &text, const QString &regex);
// Mobile: "1" and ten digits; otherwise any 7 to 20 digits.
bool isNoLegalPhone(const QString &text, bool isMobile);
// Nine digits, "#" and two digits.
bool isEmployeeUsername(const QString &text);
bool isNoLegalPassword(const QString &text);
bool isNoLegalIDCard(const QString &text);
bool isNoLegalDomain(const QString &text);
bool isNumAndWord(const QString &text);
bool isOnlyNum(const QString &text);
bool isOnlyLetter(const QString &text);
// CJK ideographs U+4E00..U+9FA5, ASCII letters and digits, "_", "-" and the space.
bool isNoLegalName(const QString &text);
bool isNOLegalGroupName(const QString &text);

}  // namespace NSStringdetectionLegal

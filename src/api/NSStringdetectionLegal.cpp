/*
 * Checks typed text by passing one pattern per rule through evaluateWithRegex to the shared
 * matcher. The whole text has to match, so patterns without a closing anchor still reject trailing
 * characters.
 */
#include "api/NSStringdetectionLegal.h"

#include "common/NSStringZQCF.h"

namespace NSStringdetectionLegal {

bool evaluateWithRegex(const QString &text, const QString &regex)
{
    return NSStringZQCF::zqcf_evaluateWithRegex(text, regex);
}

bool isNoLegalPhone(const QString &text, bool isMobile)
{
    return !evaluateWithRegex(
        text, isMobile ? QStringLiteral("^1[0-9]{10}") : QStringLiteral("[0-9]{7,20}"));
}

bool isEmployeeUsername(const QString &text)
{
    return !evaluateWithRegex(text, QStringLiteral("[0-9]{9}#[0-9]{2}"));
}

bool isNoLegalPassword(const QString &text)
{
    // The lookahead refuses texts made only of digits, only of letters or only of the listed
    // symbols: "123456" is refused and "abc123" accepted. The pattern sets no minimum length.
    return !evaluateWithRegex(text, kPasswordPattern);
}

bool isNoLegalIDCard(const QString &text)
{
    return !evaluateWithRegex(text, kIDCardPattern);
}

bool isNoLegalDomain(const QString &text)
{
    return !evaluateWithRegex(text, QStringLiteral("^[a-zA-Z0-9][a-zA-Z0-9]*"));
}

bool isNumAndWord(const QString &text)
{
    // The star lets the pattern match zero characters, so it does not by itself rule out an empty
    // text; the same holds for isOnlyNum, isOnlyLetter and isNoLegalName.
    return evaluateWithRegex(text, QStringLiteral("^[A-Za-z0-9]*"));
}

bool isOnlyNum(const QString &text)
{
    return evaluateWithRegex(text, QStringLiteral("^[0-9]*"));
}

bool isOnlyLetter(const QString &text)
{
    return evaluateWithRegex(text, QStringLiteral("^[A-Za-z]*"));
}

bool isNoLegalName(const QString &text)
{
    return !evaluateWithRegex(text, QStringLiteral("^[一-龥a-zA-Z0-9_\\- ]*"));
}

bool isNOLegalGroupName(const QString &text)
{
    return isNoLegalName(text);
}

}  // namespace NSStringdetectionLegal

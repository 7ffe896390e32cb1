/*
 * Hands a fixed pattern to the shared matcher; its plus sign makes empty text fail.
 */
#include "api/NSStringValid.h"

#include "common/NSStringZQCF.h"

namespace NSStringValid {

bool isChinese(const QString &text)
{
    return NSStringZQCF::zqcf_evaluateWithRegex(text, QStringLiteral("(^[一-龥]+$)"));
}

}  // namespace NSStringValid

/*
 * Answers by negating isNothing(), so the value's type and content play no part.
 */
#include "api/NSObjectCategory.h"

namespace NSObjectCategory {

bool notNull(const sys::Value &object)
{
    return !object.isNothing();
}

}  // namespace NSObjectCategory

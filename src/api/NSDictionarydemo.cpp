/*
 * Ignores every argument and returns a default-constructed value, so the result does not depend on
 * the input.
 */
#include "api/NSDictionarydemo.h"

namespace NSDictionarydemo {

sys::Value demoListCore(
    const sys::Value &listCore, double width, const sys::Value &indexPath, bool onlyComputeHeight)
{
    Q_UNUSED(listCore)
    Q_UNUSED(width)
    Q_UNUSED(indexPath)
    Q_UNUSED(onlyComputeHeight)
    return sys::Value();
}

}  // namespace NSDictionarydemo

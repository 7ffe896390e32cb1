/*
 * Compares boxed edge insets by value, never equal to an object of another type, and writes them
 * out as text.
 */
#include "api/EdgeInsetsValue.h"

#include "sys/Format.h"

bool EdgeInsetsValue::isEqualTo(const sys::Object &other) const
{
    const auto *o = dynamic_cast<const EdgeInsetsValue *>(&other);
    return o && o->_insets == _insets;
}

QString EdgeInsetsValue::description() const
{
    return sys::format(
        "UIEdgeInsets: {%g, %g, %g, %g}", _insets.top, _insets.left, _insets.bottom, _insets.right);
}

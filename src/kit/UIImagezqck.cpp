/*
 * Prefixes the name with the bundle folder for the image lookup; an empty name skips the lookup
 * and gives a null image.
 */
#include "kit/UIImagezqck.h"

namespace UIImagezqck {

ui::Image zqck_imageNamed(const QString &name)
{
    if (name.isEmpty())
        return ui::Image();
    return ui::Image::named(QStringLiteral("NUVO-Kit-iOS.bundle/%1").arg(name));
}

}  // namespace UIImagezqck

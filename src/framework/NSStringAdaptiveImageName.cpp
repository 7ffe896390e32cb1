/*
 * Both public functions pass four name patterns to one chooser, which picks by the screen's height
 * and puts the base name in place of %@.
 */
#include "framework/NSStringAdaptiveImageName.h"

#include "sys/Format.h"
#include "ui/Screen.h"

namespace NSStringAdaptiveImageName {

namespace {

QString choose(
    const QString &base, const char *small, const char *h568, const char *h667, const char *other)
{
    const double height = ui::Screen::size().height();
    if (height <= 480)
        return sys::format(small, base);
    // Exact matches from here on, so a height in between, such as 600, falls through to the last
    // pattern.
    if (height == 568)
        return sys::format(h568, base);
    if (height == 667)
        return sys::format(h667, base);
    return sys::format(other, base);
}

}  // namespace

QString pngImageName(const QString &base)
{
    return choose(base, "%@@2x.png", "%@-568h@2x.png", "%@-667h@2x.png", "%@-736h@3x.png");
}

QString jpgImageName(const QString &base)
{
    return choose(base, "%@.jpg", "%@-568h.jpg", "%@-667h.jpg", "%@-736h.jpg");
}

}  // namespace NSStringAdaptiveImageName

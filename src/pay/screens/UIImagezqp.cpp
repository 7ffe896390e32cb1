/*
 * Forwards colour fills, resizing and original rendering to UIImageZQCKUitls, while the named
 * lookup and the grey copy are done here and give a null image for empty input.
 */
#include "pay/screens/UIImagezqp.h"

#include "kit/UIImageZQCKUitls.h"
#include "pay/screens/NSBundlezqp.h"

namespace UIImagezqp {

ui::Image zqp_imageWithColor(const ui::Color &color)
{
    return zqp_imageWithColor(color, ui::Size(1, 1));
}

ui::Image zqp_imageWithColor(const ui::Color &color, const ui::Size &size)
{
    return UIImageZQCKUitls::zqck_imageWithColor(color, size);
}

ui::Image zqp_imageNamed(const QString &name)
{
    if (name.isEmpty())
        return ui::Image();
    // The path is bundle name, dot, bundle type, slash, image name. The three-value arg fills all
    // places in one pass, so a "%1" inside the name stays as it is.
    return ui::Image::named(QStringLiteral("%1.%2/%3")
                                .arg(QString::fromLatin1(NSBundlezqp::kZQPBundleName),
                                    QString::fromLatin1(NSBundlezqp::kZQPBundleType), name));
}

ui::Image zqp_imageToSize(const ui::Image &image, const ui::Size &size)
{
    return UIImageZQCKUitls::zqck_imageToSize(image, size);
}

ui::Image zqp_grayImage(const ui::Image &image)
{
    if (image.isNull() || image.pixels().isNull() || image.pixels().size().isEmpty())
        return ui::Image();
    return image.grey();
}

ui::Image zqp_imageWithRenderingOriginal(const ui::Image &image)
{
    return UIImageZQCKUitls::zqck_imageWithRenderingOriginal(image);
}

}  // namespace UIImagezqp

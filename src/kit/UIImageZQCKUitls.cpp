/*
 * Draws filled images itself in a bitmap context, leaves resizing and greying to the framework's
 * helpers, and sets rendering modes through the image's own method.
 */
#include "kit/UIImageZQCKUitls.h"

#include "framework/UIImageutils.h"
#include "ui/DrawingContext.h"

namespace UIImageZQCKUitls {

ui::Image zqck_imageWithColor(const ui::Color &color, const ui::Size &size)
{
    // The test is negated so that a width or height that is not a number also gives the null
    // image; `<= 0` would let it through.
    if (!(size.width() > 0 && size.height() > 0))
        return ui::Image();
    ui::DrawingContext context(size, false, 1);
    context.setFillColor(color);
    context.fill(ui::Rect(ui::Point(0, 0), size));
    return context.image();
}

ui::Image zqck_imageToSize(const ui::Image &image, const ui::Size &size)
{
    return UIImageutils::renderAtSize(image, size);
}

ui::Image zqck_grayImage(const ui::Image &image)
{
    return UIImageutils::grayImageKeepingScale(image);
}

ui::Image zqck_imageWithRenderingOriginal(const ui::Image &image)
{
    return image.withRenderingMode(ui::Image::RenderingMode::Original);
}

ui::Image zqck_imageWithRenderingTemplate(const ui::Image &image)
{
    return image.withRenderingMode(ui::Image::RenderingMode::Template);
}

}  // namespace UIImageZQCKUitls

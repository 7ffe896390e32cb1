/*
 * Arranges a button's image and title by edge insets alone, and measures text for buttons. Each
 * arrangement overwrites both sets of insets, so the last call wins and nothing adds up. Apart
 * from imageBeforeTitle, they work from the sizes found at the time of the call, so a new title,
 * font or image needs a new call. The measuring overloads pass down to the ones that take text and
 * font.
 */
#include "framework/UIButtonUIButtonExt.h"

#include "framework/UILabelutils.h"
#include "framework/UIViewBasic.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Text.h"

namespace UIButtonUIButtonExt {

namespace {
ui::Font titleFont(const ui::Button *button)
{
    return button->titleLabel()->font();
}
}  // namespace

void centerImageAndTitle(ui::Button *button, float spacing)
{
    if (!button)
        return;
    // The platform button moves each part by the whole difference of its insets (UIKit by half
    // of it), so each part gets half of what UIKit's recipe gives it.
    const ui::Size image = button->currentImage().size();
    const ui::Size title = ui::singleLineSize(button->currentTitle(), titleFont(button));
    // Image 24 x 24, title 40 x 20, spacing 6: the image gets bottom 13 and right -20, the title
    // top 15 and left -12.
    button->setImageEdgeInsets(
        ui::EdgeInsets{0, 0, (spacing + title.height()) / 2, -title.width() / 2});
    button->setTitleEdgeInsets(
        ui::EdgeInsets{(spacing + image.height()) / 2, -image.width() / 2, 0, 0});
}

void centerImageAndTitle(ui::Button *button)
{
    centerImageAndTitle(button, 6);
}

void rightAlignButtonImage(ui::Button *button, float spacing)
{
    if (!button)
        return;
    // The image's rectangle is read next, so a pending layout has to run first.
    button->layoutIfNeeded();
    const double i = button->imageRect().width();
    const double t = ui::lineWidth(button->currentTitle(), titleFont(button));
    // Left and right are opposite numbers, so a part shifts without changing its width: with image
    // 20, title 40 and spacing 8 the title gets -24 and 24, the image 44 and -44.
    button->setTitleEdgeInsets(ui::EdgeInsets{0, -(i + spacing / 2), 0, i + spacing / 2});
    button->setImageEdgeInsets(ui::EdgeInsets{0, t + spacing / 2, 0, -(t + spacing / 2)});
}

void titleBeforeImage(ui::Button *button, float spacing)
{
    if (!button)
        return;
    button->layoutIfNeeded();
    const double image = UIViewBasic::current_w(button->imageView());
    const double title = button->titleLabel()->bounds().width();
    // The title's shift carries the whole gap here: image 20, title 40 and spacing 8 give the
    // title 28 and the image 40.
    button->setTitleEdgeInsets(ui::EdgeInsets{0, -(image + spacing), 0, image + spacing});
    button->setImageEdgeInsets(ui::EdgeInsets{0, title, 0, -title});
}

void imageBeforeTitle(ui::Button *button, float spacing)
{
    if (!button)
        return;
    button->setTitleEdgeInsets(ui::EdgeInsets{0, spacing / 2, 0, 0});
    button->setImageEdgeInsets(ui::EdgeInsets{0, 0, 0, spacing / 2});
}

void resetCenterImageAndTitle(ui::Button *button)
{
    if (!button)
        return;
    button->setTitleEdgeInsets(ui::EdgeInsets{});
    button->setImageEdgeInsets(ui::EdgeInsets{});
}

double buttonLength(const ui::Button *button)
{
    return button ? buttonLength(button, button->currentTitle()) : 0;
}

double buttonHeight(const ui::Button *button)
{
    return button ? buttonHeight(button, button->currentTitle(), titleFont(button)) : 0;
}

double buttonLength(const ui::Button *button, const QString &text)
{
    return button ? buttonLength(button, text, titleFont(button)) : 0;
}

double buttonLength(const ui::Button *button, const QString &text, const ui::Font &font)
{
    return button ? UILabelutils::measureWidth(text, font, button->height()) : 0;
}

double buttonHeight(const ui::Button *button, const QString &text, const ui::Font &font)
{
    return button ? UILabelutils::measureHeight(text, font, button->width()) : 0;
}

}  // namespace UIButtonUIButtonExt

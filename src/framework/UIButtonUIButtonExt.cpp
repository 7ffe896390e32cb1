#include "framework/UIButtonUIButtonExt.h"

#include "framework/UILabelutils.h"
#include "framework/UIViewBasic.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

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
    button->layoutIfNeeded();
    const ui::Size image = button->imageView()->frame().size();
    button->setTitleEdgeInsets(
        ui::EdgeInsets{0, -image.width(), -(spacing / 2 + image.height()), 0});
    // The title's frame as laid out with its new insets.
    button->layoutIfNeeded();
    const ui::Size title = button->titleLabel()->frame().size();
    button->setImageEdgeInsets(
        ui::EdgeInsets{-(spacing / 2 + title.height()), 0, 0, -title.width()});
}

void centerImageAndTitle(ui::Button *button)
{
    centerImageAndTitle(button, 6);
}

void rightAlignButtonImage(ui::Button *button, float spacing)
{
    if (!button)
        return;
    button->layoutIfNeeded();
    const double i = button->imageRect().width();
    const double t = ui::lineWidth(button->currentTitle(), titleFont(button));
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

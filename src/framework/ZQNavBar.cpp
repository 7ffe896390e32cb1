/*
 * Switches the bar between two looks by setting the same three properties, translucency, shadow
 * image and background image, so either call fully replaces the look the other left.
 */
#include "framework/ZQNavBar.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Screen.h"

ZQNavBar::ZQNavBar(ui::View *superview) : ui::NavigationBar(superview)
{
    setTintColor(ui::Color::rgb(248, 248, 248));
    showNavigationBar();
}

void ZQNavBar::showNavigationBar()
{
    const double width = ui::Screen::size().width();
    setTranslucent(false);
    // One pixel row declared at scale 2, so that it draws as a half-point hairline.
    setShadowImage(
        ui::Image::solid(UIColorQMConstant::zq_gray_300(), ui::Size(width, 1), 1).withScale(2));
    setBackgroundImage(ui::Image::solid(ui::Color::rgb(248, 248, 248), ui::Size(width, 1), 1));
}

void ZQNavBar::clearNavigationbar()
{
    const double width = ui::Screen::size().width();
    setTranslucent(true);
    // The clear images must be set explicitly, or the grey ones would stay in place.
    setShadowImage(ui::Image::solid(ui::Color::clear(), ui::Size(width, 64), 1));
    setBackgroundImage(ui::Image::solid(ui::Color::clear(), ui::Size(width, 64), 1));
}

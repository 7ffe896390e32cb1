/*
 * Gives a screen the common group look in two steps: setUp() once its view is being loaded,
 * willAppear() on each appearance. Nothing is stored here; what is built is handed to the screen's
 * view and navigation item.
 */
#include "contacts/GroupScreenLook.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <QPointer>

namespace GroupScreenLook {

ui::Color background()
{
    return ui::Color::hex(QStringLiteral("#ebeced"));
}

ui::Label *setUp(ui::ViewController *screen, const QString &title)
{
    screen->view()->setBackgroundColor(background());
    screen->setEdgesForExtendedLayout(ui::ViewController::kEdgeNone);
    screen->setAutomaticallyAdjustsScrollViewInsets(false);

    auto *back = new ui::Button(ui::Button::Type::Custom);
    back->setFrame(ui::Rect(0, 0, kBackWidth, kBackHeight));
    back->setImage(ui::Image::named(QStringLiteral("im_black_leftarrow")));
    // The button's handler can run when the screen is already gone or out of its stack, so it
    // holds a weak pointer and checks both before popping.
    QPointer<ui::ViewController> weak = screen;
    back->addTarget(
        screen,
        [weak](ui::Control *) {
            if (weak && weak->navigationController())
                weak->navigationController()->popViewController(true);
        },
        ui::Control::kTouchUpInside);
    screen->navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(back, screen));

    // On a 375-point screen the title gets 375 - 160 = 215 points. The width is taken once and
    // does not follow later size changes.
    auto *label
        = new ui::Label(ui::Rect(0, 0, ui::Screen::size().width() - kTitleRoom, kTitleHeight));
    label->setFont(ui::Font::system(kTitleFontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::black());
    label->setBackgroundColor(ui::Color::clear());
    label->setText(title);
    screen->navigationItem()->setTitleView(label);
    return label;
}

void willAppear(ui::ViewController *screen, bool animated)
{
    if (ui::NavigationController *nav = screen->navigationController())
        nav->setNavigationBarHidden(false, animated);
}

}  // namespace GroupScreenLook

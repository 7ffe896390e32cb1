/*
 * Builds an arrow button and sets it as the screen's left bar item. The handler looks at the
 * screen's navigation stack when the tap comes, not at install time, to choose between popping and
 * dismissing.
 */
#include "contacts/ModalScreenBack.h"

#include "contacts/GroupScreenLook.h"

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ViewController.h"

#include <QPointer>

namespace ModalScreenBack {

void install(ui::ViewController *screen)
{
    auto *back = new ui::Button(ui::Button::Type::Custom);
    back->setFrame(ui::Rect(0, 0, GroupScreenLook::kBackWidth, GroupScreenLook::kBackHeight));
    back->setImage(ui::Image::named(QStringLiteral("im_black_leftarrow")));
    QPointer<ui::ViewController> weak = screen;
    back->addTarget(
        screen,
        [weak](ui::Control *) {
            if (!weak)
                return;
            // Opened from the debug test panel it is pushed instead.
            ui::NavigationController *nav = weak->navigationController();
            // A stack holding one screen has nothing to pop back to, so size 1, like no stack,
            // dismisses, while size 2 pops.
            if (nav && nav->viewControllers().size() > 1)
                nav->popViewController(true);
            else
                weak->dismissViewController(true);
        },
        ui::Control::kTouchUpInside);
    screen->navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(back, screen));
}

}  // namespace ModalScreenBack

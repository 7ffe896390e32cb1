/*
 * Ties one tap recogniser to the keyboard's show and hide notifications, so that a tap ends
 * editing only while the recogniser is attached to the screen's view. Set a screen up once: each
 * call makes another recogniser and registers two more blocks.
 */
#include "kit/UIViewControllerDismissKeyboard.h"

#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Gesture.h"
#include "ui/Keyboard.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <QPointer>

namespace UIViewControllerDismissKeyboard {

void setupForDismissKeyboard(ui::ViewController *controller)
{
    if (!controller)
        return;
    QPointer<ui::ViewController> screen(controller);
    // The recogniser lives with the screen; the registrations outlive it and then do nothing.
    QPointer<ui::TapGesture> tap = new ui::TapGesture(controller);
    tap->addTarget(controller, [screen](ui::GestureRecognizer *g) {
        if (screen)
            tapAnywhereToDismissKeyboard(screen, g);
    });
    auto &center = sys::NotificationCenter::defaultCenter();
    QObject *app = &ui::Application::shared();
    center.addObserver(app, QString::fromLatin1(ui::Keyboard::kWillShowNotification), nullptr,
        [screen, tap](const sys::Notification &) {
            // The notification is not matched to a screen, so each living screen that was set up
            // adds its own recogniser, whichever one raised the keyboard.
            if (screen && tap)
                screen->view()->addGestureRecognizer(tap);
        });
    center.addObserver(app, QString::fromLatin1(ui::Keyboard::kWillHideNotification), nullptr,
        [screen, tap](const sys::Notification &) {
            if (screen && tap)
                screen->view()->removeGestureRecognizer(tap);
        });
}

// The recogniser is ignored, so other code may call this directly with a null one.
void tapAnywhereToDismissKeyboard(ui::ViewController *controller, ui::GestureRecognizer *recognizer)
{
    Q_UNUSED(recognizer);
    if (controller)
        controller->view()->endEditing(true);
}

}  // namespace UIViewControllerDismissKeyboard

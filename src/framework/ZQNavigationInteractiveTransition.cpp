/*
 * Keeps one flag that the setters flip and the gesture question reads; it starts false, so no
 * swipe begins until setNotInteractiveTransition or setCanInteractive turns it on.
 */
#include "framework/ZQNavigationInteractiveTransition.h"

#include "sys/Logger.h"

void ZQNavigationInteractiveTransition::setNotInteractiveTransition()
{
    _canInteractive = true;
}

void ZQNavigationInteractiveTransition::setInteractiveTransition()
{
    _canInteractive = false;
}

void ZQNavigationInteractiveTransition::startInteractiveTransition()
{
    setInteractiveTransition();
}

bool ZQNavigationInteractiveTransition::gestureRecognizerShouldBegin(ui::GestureRecognizer *gesture)
{
    Q_UNUSED(gesture);
    sys::logInfo("framework", "%s,canInteractive:%d", "gestureRecognizerShouldBegin",
        qint64(_canInteractive));
    return _canInteractive;
}

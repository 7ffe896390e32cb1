/*
 * Walks a named event up from a view or screen until it meets an object that implements
 * ZQIMChatRouterResponder. The event function and passToNextResponder call each other, with
 * nextResponder choosing each step, and a null responder ends the walk.
 */
#include "chat/UIResponderZQIMChatRouter.h"

#include "ui/View.h"
#include "ui/ViewController.h"

namespace UIResponderZQIMChatRouter {

void zqim_routerEventWithName(
    QObject *responder, const QString &eventName, const QVariantMap &userInfo)
{
    if (!responder)
        return;
    // The walk stops here; going further is up to the responder, through passToNextResponder.
    if (auto *r = dynamic_cast<ZQIMChatRouterResponder *>(responder)) {
        r->zqim_routerEventWithName(eventName, userInfo);
        return;
    }
    passToNextResponder(responder, eventName, userInfo);
}

void passToNextResponder(QObject *responder, const QString &eventName, const QVariantMap &userInfo)
{
    zqim_routerEventWithName(nextResponder(responder), eventName, userInfo);
}

QObject *nextResponder(QObject *responder)
{
    if (auto *view = qobject_cast<ui::View *>(responder)) {
        // Asked before the superview, otherwise a screen would be skipped on the way up from its
        // root view.
        if (auto *controller = view->owningController())
            return controller;
        return view->superview();
    }
    if (auto *controller = qobject_cast<ui::ViewController *>(responder)) {
        // The loaded check comes first, so view() is asked only of a screen that already has its
        // view.
        if (controller->isViewLoaded() && controller->view()->superview())
            return controller->view()->superview();
        return controller->parentViewController();
    }
    return nullptr;
}

}  // namespace UIResponderZQIMChatRouter

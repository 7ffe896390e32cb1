/*
 * Passes superview moves and keyboard notifications on to a ZQCKKeyBoardHelper, which also holds
 * the observing state. The view itself only decides when observing must start or stop at
 * construction and destruction, and which touches end editing.
 */
#include "kit/ZQKeyboardScrollView.h"

#include "kit/ZQCKKeyBoardHelper.h"
#include "ui/Touch.h"

ZQKeyboardScrollView::ZQKeyboardScrollView(const ui::Rect &frame, ui::View *superview)
    : ui::ScrollView(frame, superview), _keyboard(new ZQCKKeyBoardHelper(this, this))
{
    // Made inside its superview: that move happened before this class existed.
    if (superview)
        _keyboard->addKeyBoardObserver();
}

ZQKeyboardScrollView::~ZQKeyboardScrollView()
{
    // Must happen here: once this destructor is done, virtual calls no longer reach this class's
    // willMoveToSuperview.
    _keyboard->removeKeyBoardObserver();
}

bool ZQKeyboardScrollView::isObservingKeyboard() const
{
    return _keyboard->isObserving();
}

void ZQKeyboardScrollView::willMoveToSuperview(ui::View *newSuperview)
{
    ui::ScrollView::willMoveToSuperview(newSuperview);
    _keyboard->containerWillMoveToSuperview(newSuperview);
}

void ZQKeyboardScrollView::keyboardShow(const sys::Notification &notification)
{
    _keyboard->keyboardShow(notification);
}

void ZQKeyboardScrollView::keyboardHidden(const sys::Notification &notification)
{
    _keyboard->keyboardHidden(notification);
}

ui::View *ZQKeyboardScrollView::findFirstResponderBeneathView(ui::View *view)
{
    return ZQCKKeyBoardHelper::findFirstResponderBeneathView(view);
}

void ZQKeyboardScrollView::touchesBegan(const ui::Touch &touch)
{
    ui::ScrollView::touchesBegan(touch);
    // A touch that belongs to a subview, such as a field, fails this test and leaves editing
    // alone.
    if (touch.view == this)
        endEditing(true);
}

/*
 * A scroll view that passes each change of superview on to its keyboard holder and ends editing
 * when touched.
 */
#include "pay/screens/ZQPKeyboardScrollView.h"

ZQPKeyboardScrollView::ZQPKeyboardScrollView(const ui::Rect &frame, ui::View *superview)
    : ui::ScrollView(frame, superview), _holder(this)
{
    // Made inside its superview: that move happened before this class existed.
    if (superview)
        keyBoard()->addKeyBoardObserver();
}

void ZQPKeyboardScrollView::willMoveToSuperview(ui::View *newSuperview)
{
    ui::ScrollView::willMoveToSuperview(newSuperview);
    _holder.willMoveToSuperview(newSuperview);
}

void ZQPKeyboardScrollView::touchesBegan(const ui::Touch &touch)
{
    ui::ScrollView::touchesBegan(touch);
    // Ending the edit comes after the base class has seen the touch.
    endEditing(true);
}

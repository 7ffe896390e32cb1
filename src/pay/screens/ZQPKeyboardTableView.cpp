/*
 * A table view that passes each change of superview on to its keyboard holder and ends editing
 * when touched.
 */
#include "pay/screens/ZQPKeyboardTableView.h"

ZQPKeyboardTableView::ZQPKeyboardTableView(const ui::Rect &frame, Style style, ui::View *superview)
    : ui::TableView(frame, style, superview), _holder(this)
{
    // Made inside its superview: that move happened before this class existed.
    if (superview)
        keyBoard()->addKeyBoardObserver();
}

void ZQPKeyboardTableView::willMoveToSuperview(ui::View *newSuperview)
{
    ui::TableView::willMoveToSuperview(newSuperview);
    _holder.willMoveToSuperview(newSuperview);
}

void ZQPKeyboardTableView::touchesBegan(const ui::Touch &touch)
{
    ui::TableView::touchesBegan(touch);
    // Ending the edit comes after the base class has seen the touch.
    endEditing(true);
}

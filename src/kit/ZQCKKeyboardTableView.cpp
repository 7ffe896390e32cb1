/*
 * Joins a table view to a keyboard helper that it owns and makes on first use. Construction inside
 * a superview, a layout load and a move into a superview each start the listening; a move out or
 * destruction stops it.
 */
#include "kit/ZQCKKeyboardTableView.h"

ZQCKKeyboardTableView::ZQCKKeyboardTableView(
    const ui::Rect &frame, Style style, ui::View *superview)
    : ui::TableView(frame, style, superview)
{
    // Made inside its superview: the move happened before this class was built.
    if (superview)
        keyBoard()->addKeyBoardObserver();
}

ZQCKKeyboardTableView::~ZQCKKeyboardTableView()
{
    // Tests the member rather than calling keyBoard(), which would create a helper just to
    // unregister it.
    if (_keyBoard)
        _keyBoard->removeKeyBoardObserver();
}

ZQCKKeyBoardHelper *ZQCKKeyboardTableView::keyBoard()
{
    if (!_keyBoard)
        _keyBoard = std::make_unique<ZQCKKeyBoardHelper>(this);
    return _keyBoard.get();
}

void ZQCKKeyboardTableView::setKeyBoard(std::unique_ptr<ZQCKKeyBoardHelper> helper)
{
    // Passing null is allowed: the next keyBoard() call makes a fresh helper.
    _keyBoard = std::move(helper);
}

void ZQCKKeyboardTableView::awakeFromNib()
{
    keyBoard()->addKeyBoardObserver();
}

void ZQCKKeyboardTableView::viewLoadFromNib(const sys::Value &params)
{
    Q_UNUSED(params);
    awakeFromNib();
}

void ZQCKKeyboardTableView::willMoveToSuperview(ui::View *newSuperview)
{
    ui::TableView::willMoveToSuperview(newSuperview);
    keyBoard()->containerWillMoveToSuperview(newSuperview);
}

void ZQCKKeyboardTableView::touchesBegan(const ui::Touch &touch)
{
    ui::TableView::touchesBegan(touch);
    endEditing(true);
}

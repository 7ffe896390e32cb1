/*
 * Gives a scroll view its own keyboard helper, created lazily by keyBoard() and switched on or off
 * as the view enters or leaves a superview. Loading from a layout also switches it on, and a touch
 * that reaches the view ends editing.
 */
#include "kit/ZQCKKeyboardScrollView.h"

ZQCKKeyboardScrollView::ZQCKKeyboardScrollView(const ui::Rect &frame, ui::View *superview)
    : ui::ScrollView(frame, superview)
{
    // Made inside its superview: the move happened before this class was built.
    if (superview)
        keyBoard()->addKeyBoardObserver();
}

ZQCKKeyboardScrollView::~ZQCKKeyboardScrollView()
{
    if (_keyBoard)
        _keyBoard->removeKeyBoardObserver();
}

ZQCKKeyBoardHelper *ZQCKKeyboardScrollView::keyBoard()
{
    if (!_keyBoard)
        _keyBoard = std::make_unique<ZQCKKeyBoardHelper>(this);
    return _keyBoard.get();
}

void ZQCKKeyboardScrollView::setKeyBoard(std::unique_ptr<ZQCKKeyBoardHelper> helper)
{
    _keyBoard = std::move(helper);
}

void ZQCKKeyboardScrollView::awakeFromNib()
{
    keyBoard()->addKeyBoardObserver();
}

void ZQCKKeyboardScrollView::viewLoadFromNib(const sys::Value &params)
{
    Q_UNUSED(params);
    awakeFromNib();
}

void ZQCKKeyboardScrollView::willMoveToSuperview(ui::View *newSuperview)
{
    ui::ScrollView::willMoveToSuperview(newSuperview);
    // A null superview stops the listening. Moving straight between two superviews registers
    // afresh, and the helper drops its old registration first, so notifications never arrive
    // twice.
    keyBoard()->containerWillMoveToSuperview(newSuperview);
}

void ZQCKKeyboardScrollView::touchesBegan(const ui::Touch &touch)
{
    ui::ScrollView::touchesBegan(touch);
    endEditing(true);
}

/*
 * Ties a keyboard helper to a collection view: the helper is made on first use, listens while the
 * view has a superview and is unregistered when the view dies. A touch that reaches the view ends
 * editing, after the base class has handled it.
 */
#include "kit/ZQCKKeyBoardCollectionView.h"

ZQCKKeyBoardCollectionView::ZQCKKeyBoardCollectionView(
    const ui::Rect &frame, const ui::CollectionViewFlowLayout &layout, ui::View *superview)
    : ui::CollectionView(frame, layout, superview)
{
    // Made inside its superview: the move happened before this class was built.
    if (superview)
        keyBoard()->addKeyBoardObserver();
}

ZQCKKeyBoardCollectionView::~ZQCKKeyBoardCollectionView()
{
    if (_keyBoard)
        _keyBoard->removeKeyBoardObserver();
}

ZQCKKeyBoardHelper *ZQCKKeyBoardCollectionView::keyBoard()
{
    if (!_keyBoard)
        _keyBoard = std::make_unique<ZQCKKeyBoardHelper>(this);
    return _keyBoard.get();
}

void ZQCKKeyBoardCollectionView::setKeyBoard(std::unique_ptr<ZQCKKeyBoardHelper> helper)
{
    // The replaced helper unregisters as it is destroyed. The new one is not registered here: it
    // listens from the next awakeFromNib or move into a superview.
    _keyBoard = std::move(helper);
}

void ZQCKKeyBoardCollectionView::awakeFromNib()
{
    keyBoard()->addKeyBoardObserver();
}

void ZQCKKeyBoardCollectionView::viewLoadFromNib(const sys::Value &params)
{
    Q_UNUSED(params);
    awakeFromNib();
}

void ZQCKKeyBoardCollectionView::willMoveToSuperview(ui::View *newSuperview)
{
    ui::CollectionView::willMoveToSuperview(newSuperview);
    keyBoard()->containerWillMoveToSuperview(newSuperview);
}

void ZQCKKeyBoardCollectionView::touchesBegan(const ui::Touch &touch)
{
    ui::CollectionView::touchesBegan(touch);
    endEditing(true);
}

#include "pay/screens/ZQPKeyBoardCollectionView.h"

ZQPKeyBoardCollectionView::ZQPKeyBoardCollectionView(
    const ui::Rect &frame, const ui::CollectionViewFlowLayout &layout, ui::View *superview)
    : ui(frame, layout, superview), _holder(this)
{
    // Made inside its superview: that move happened before this class existed.
    if (superview)
        keyBoard()->addKeyBoardObserver();
}

void ZQPKeyBoardCollectionView::willMoveToSuperview(ui::View *newSuperview)
{
    ui::willMoveToSuperview(newSuperview);
    _holder.willMoveToSuperview(newSuperview);
}

void ZQPKeyBoardCollectionView::touchesBegan(const ui::Touch &touch)
{
    ui::touchesBegan(touch);
    endEditing(true);
}

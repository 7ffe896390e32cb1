/*
 * A collection view that passes each change of superview on to its keyboard holder and ends
 * editing when touched.
 */
#include "pay/screens/ZQPKeyBoardCollectionView.h"

ZQPKeyBoardCollectionView::ZQPKeyBoardCollectionView(
    const ui::Rect &frame, const ui::CollectionViewFlowLayout &layout, ui::View *superview)
    : ui::CollectionView(frame, layout, superview), _holder(this)
{
    // Made inside its superview: that move happened before this class existed.
    if (superview)
        keyBoard()->addKeyBoardObserver();
}

void ZQPKeyBoardCollectionView::willMoveToSuperview(ui::View *newSuperview)
{
    ui::CollectionView::willMoveToSuperview(newSuperview);
    _holder.willMoveToSuperview(newSuperview);
}

void ZQPKeyBoardCollectionView::touchesBegan(const ui::Touch &touch)
{
    ui::CollectionView::touchesBegan(touch);
    // The base class handles the touch first, then whichever field inside is being edited gives up
    // the keyboard.
    endEditing(true);
}

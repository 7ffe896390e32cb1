// A collection view of the payment module's forms that keeps the field being edited above the
// keyboard (through its ZQPKeyBoardHelper) and ends editing on a touch that reaches it.
#pragma once

#include "pay/screens/ZQPKeyBoardHelper.h"
#include "ui/CollectionView.h"

class ZQPKeyBoardCollectionView final : public ui::CollectionView {
    Q_OBJECT
public:
    explicit ZQPKeyBoardCollectionView(const ui::Rect &frame = ui::Rect(),
        const ui::CollectionViewFlowLayout &layout = ui::CollectionViewFlowLayout(),
        ui::View *superview = nullptr);

    // Made on first read, serving this view.
    ZQPKeyBoardHelper *keyBoard() { return _holder.keyBoard(); }
    void setKeyBoard(std::unique_ptr<ZQPKeyBoardHelper> helper)
    {
        _holder.setKeyBoard(std::move(helper));
    }
    // A view made by a layout loader listens at once.
    void awakeFromNib() { keyBoard()->addKeyBoardObserver(); }

    void touchesBegan(const ui::Touch &touch) override;

protected:
    void willMoveToSuperview(ui::View *newSuperview) override;

private:
    ZQPKeyBoardHolder _holder;
};

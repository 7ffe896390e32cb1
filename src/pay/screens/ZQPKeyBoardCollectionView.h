// A collection view of the payment module's forms that keeps the field being edited above the
// keyboard (through its ZQPKeyBoardHelper) and ends editing on a touch that reaches it.
#pragma once

#include "pay/screens/ZQPKeyBoardHelper.h"
#include "ui/CollectionView.h"

class ZQPKeyBoardCollectionView final : public ZQPKeyboardContainer<ui::CollectionView> {
    Q_OBJECT
public:
    using ZQCKKeyboardContainer::ZQCKKeyboardContainer;
};

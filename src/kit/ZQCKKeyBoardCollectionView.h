// A collection view that keeps the text input being edited visible above the keyboard and ends
// editing on a touch that reaches it.
#pragma once

#include "framework/nibLoader.h"
#include "kit/ZQCKKeyboardContainer.h"
#include "ui/CollectionView.h"

class ZQCKKeyBoardCollectionView : public ZQCKKeyboardContainer<ui::CollectionView>,
                                   public NibLoadable {
    Q_OBJECT
public:
    using ZQCKKeyboardContainer::ZQCKKeyboardContainer;

    void viewLoadFromNib(const sys::Value &) override { awakeFromNib(); }
};

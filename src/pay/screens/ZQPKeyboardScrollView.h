// A scroll view of the payment module's forms that keeps the field being edited above the
// keyboard (through its ZQPKeyBoardHelper) and ends editing on a touch that reaches it.
#pragma once

#include "pay/screens/ZQPKeyBoardHelper.h"
#include "ui/ScrollView.h"

class ZQPKeyboardScrollView final : public ZQPKeyboardContainer<ui::ScrollView> {
    Q_OBJECT
public:
    using ZQCKKeyboardContainer::ZQCKKeyboardContainer;
};

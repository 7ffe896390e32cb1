// A table view of the payment module's forms that keeps the field being edited above the
// keyboard (through its ZQPKeyBoardHelper) and ends editing on a touch that reaches it.
#pragma once

#include "pay/screens/ZQPKeyBoardHelper.h"
#include "ui/TableView.h"

class ZQPKeyboardTableView final : public ZQPKeyboardContainer<ui::TableView> {
    Q_OBJECT
public:
    using ZQCKKeyboardContainer::ZQCKKeyboardContainer;
};

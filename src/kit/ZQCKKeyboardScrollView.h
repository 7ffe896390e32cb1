// A scroll view that keeps the text input being edited visible above the keyboard and ends
// editing on a touch that reaches it.
#pragma once

#include "framework/nibLoader.h"
#include "kit/ZQCKKeyboardContainer.h"
#include "ui/ScrollView.h"

class ZQCKKeyboardScrollView : public ZQCKKeyboardContainer<ui::ScrollView>, public NibLoadable {
    Q_OBJECT
public:
    using ZQCKKeyboardContainer::ZQCKKeyboardContainer;

    void viewLoadFromNib(const sys::Value &) override { awakeFromNib(); }
};

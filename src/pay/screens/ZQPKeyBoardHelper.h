// Keeps the field being edited in a module form above the keyboard: on will-show the scroll
// view's bottom insets take the part of the keyboard that covers it (top, left and right kept)
// and the field's bottom is lined up with the bottom of what stays visible (horizontal offset
// 0, never above the content's start); will-hide zeroes the insets. The keyboard maths are the
// UI kit's, which follow the same rules.
#pragma once

#include "kit/ZQCKKeyBoardHelper.h"
#include "kit/ZQCKKeyboardContainer.h"

class ZQPKeyBoardHelper final : public ZQCKKeyBoardHelper {
    Q_OBJECT
public:
    // Serves `scrollView` without owning it; registers nothing by itself.
    explicit ZQPKeyBoardHelper(ui::ScrollView *scrollView, QObject *parent = nullptr);
};

// The module's keyboard-aware containers: the kit's, serving with the module's helper.
template <class Base> using ZQPKeyboardContainer = ZQCKKeyboardContainer<Base, ZQPKeyBoardHelper>;

// Keeps the field being edited in a module form above the keyboard: on will-show the scroll
// view's bottom insets take the part of the keyboard that covers it (top, left and right kept)
// and the field's bottom is lined up with the bottom of what stays visible (horizontal offset
// 0, never above the content's start); will-hide zeroes the insets. The keyboard maths are the
// UI kit's, which follow the same rules.
#pragma once

#include "kit/ZQCKKeyBoardHelper.h"

#include <memory>

class ZQPKeyBoardHelper final : public ZQCKKeyBoardHelper {
    Q_OBJECT
public:
    // Serves `scrollView` without owning it; registers nothing by itself.
    explicit ZQPKeyBoardHelper(ui::ScrollView *scrollView, QObject *parent = nullptr);
};

// What the module's three keyboard-aware containers share: a helper made on first read, which
// listens while the container has a superview and stops when it goes.
class ZQPKeyBoardHolder {
public:
    explicit ZQPKeyBoardHolder(ui::ScrollView *owner) : _owner(owner) { }
    ~ZQPKeyBoardHolder();
    ZQPKeyBoardHelper *keyBoard();
    void setKeyBoard(std::unique_ptr<ZQPKeyBoardHelper> helper);
    void willMoveToSuperview(ui::View *newSuperview);

private:
    ui::ScrollView *_owner;
    std::unique_ptr<ZQPKeyBoardHelper> _keyBoard;
};

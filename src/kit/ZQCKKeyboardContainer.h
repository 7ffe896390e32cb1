// What every keyboard-aware scroll container does, over any scroll view (scroll, table,
// collection): a keyboard helper made on first read that listens while the container has a
// superview, and a touch reaching the container ends editing. The kit's and the payment
// module's named containers derive from it with their own helper type.
#pragma once

#include "kit/ZQCKKeyBoardHelper.h"
#include "ui/ScrollView.h"
#include "ui/Touch.h"

#include <memory>

template <class Base, class Helper = ZQCKKeyBoardHelper> class ZQCKKeyboardContainer : public Base {
public:
    using Base::Base;
    ~ZQCKKeyboardContainer() override
    {
        if (_keyBoard)
            _keyBoard->removeKeyBoardObserver();
    }

    // Made on first read, serving this view.
    Helper *keyBoard()
    {
        if (!_keyBoard)
            _keyBoard = std::make_unique<Helper>(this);
        return _keyBoard.get();
    }
    void setKeyBoard(std::unique_ptr<Helper> helper) { _keyBoard = std::move(helper); }
    // A view made by a layout loader listens at once.
    void awakeFromNib() { keyBoard()->addKeyBoardObserver(); }

    void touchesBegan(const ui::Touch &touch) override
    {
        Base::touchesBegan(touch);
        this->endEditing(true);
    }

protected:
    void willMoveToSuperview(ui::View *newSuperview) override
    {
        Base::willMoveToSuperview(newSuperview);
        keyBoard()->containerWillMoveToSuperview(newSuperview);
    }

private:
    // A container made inside its superview moved there while only its base existed, so no
    // override heard of it: it starts listening once built.
    bool listenIfPlaced()
    {
        if (this->superview() == nullptr)
            return false;
        keyBoard()->addKeyBoardObserver();
        return true;
    }

    std::unique_ptr<Helper> _keyBoard;
    // Initialised after `_keyBoard`, by every inherited constructor.
    [[maybe_unused]] bool _listenedOnceBuilt = listenIfPlaced();
};

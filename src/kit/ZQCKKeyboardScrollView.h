// A scroll view that keeps the text input being edited visible above the keyboard (through its
// ZQCKKeyBoardHelper) and ends editing on a touch on its own background.
#pragma once

#include "framework/nibLoader.h"
#include "kit/ZQCKKeyBoardHelper.h"
#include "ui/ScrollView.h"

#include <memory>

class ZQCKKeyboardScrollView : public ui::ScrollView, public NibLoadable {
    Q_OBJECT
public:
    explicit ZQCKKeyboardScrollView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~ZQCKKeyboardScrollView() override;

    // Made on first use, serving this view.
    ZQCKKeyBoardHelper *keyBoard();
    void setKeyBoard(std::unique_ptr<ZQCKKeyBoardHelper> helper);

    // A view made by a layout loader observes the keyboard at once.
    void awakeFromNib();
    void viewLoadFromNib(const sys::Value &params) override;

    void touchesBegan(const ui::Touch &touch) override;

protected:
    void willMoveToSuperview(ui::View *newSuperview) override;

private:
    std::unique_ptr<ZQCKKeyBoardHelper> _keyBoard;
};

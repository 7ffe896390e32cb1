// A table view that keeps the text input being edited visible above the keyboard (through its
// ZQCKKeyBoardHelper) and ends editing on a touch on its own background.
#pragma once

#include "framework/nibLoader.h"
#include "kit/ZQCKKeyBoardHelper.h"
#include "ui/TableView.h"

#include <memory>

class ZQCKKeyboardTableView : public ui::TableView, public NibLoadable {
    Q_OBJECT
public:
    explicit ZQCKKeyboardTableView(const ui::Rect &frame = ui::Rect(), Style style = Style::Plain,
        ui::View *superview = nullptr);
    ~ZQCKKeyboardTableView() override;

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

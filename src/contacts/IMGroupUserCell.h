// The member row's cell: a view wider than the screen that slides left to reveal "删除" (red)
// and "更多" (grey) beyond the right edge, with the avatar, the name and the owner or
// administrator tag.
#pragma once

#include "contacts/BaseModeCell.h"

#include <QPointer>

namespace ui {
class Button;
class ImageView;
class Label;
class SwipeGesture;
class View;
}  // namespace ui

class IMGroupUserCell final : public BaseModeCell {
    Q_OBJECT
public:
    static constexpr double kButtonWidth = 75;
    static constexpr double kSlideSeconds = 0.2;
    static constexpr double kNameFontSize = 16;

    explicit IMGroupUserCell(Style style = Style::Default, const QString &reuseIdentifier = {});
    ~IMGroupUserCell() override;

    void setMyCellMode(const BaseCellModePtr &mode) override;
    // Leftwards opens a row that has a menu, rightwards closes it.
    void handleSwipeFrom(ui::SwipeGesture *recognizer);
    void handleSwipeDirection(int direction);
    void deleteAction();
    void moreAction();

    [[nodiscard]] ui::View *cellView() const { return _cellView; }
    [[nodiscard]] ui::ImageView *faceViewImage() const { return _faceViewImage; }
    [[nodiscard]] ui::Label *userNameL() const { return _userNameL; }
    [[nodiscard]] ui::Label *userRoleL() const { return _userRoleL; }
    [[nodiscard]] ui::View *deleteView() const { return _deleteView; }
    [[nodiscard]] ui::Button *deleteBtn() const { return _deleteBtn; }
    [[nodiscard]] ui::View *moreView() const { return _moreView; }
    [[nodiscard]] ui::Button *moreBtn() const { return _moreBtn; }

private:
    ui::View *_cellView = nullptr;
    ui::ImageView *_faceViewImage = nullptr;
    ui::Label *_userNameL = nullptr;
    ui::Label *_userRoleL = nullptr;
    ui::View *_deleteView = nullptr;
    ui::Button *_deleteBtn = nullptr;
    ui::View *_moreView = nullptr;
    ui::Button *_moreBtn = nullptr;
};

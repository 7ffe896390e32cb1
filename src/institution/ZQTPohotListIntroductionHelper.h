// The full-screen help the album shows the first time it opens for an account: a picture, a
// title and a close button; any touch closes it through the owner's block.
#pragma once

#include "ui/View.h"
#include "ui/layout/LayoutConstraint.h"

#include <functional>

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class ZQTPohotListIntroductionHelper : public ui::View {
    Q_OBJECT
public:
    static inline const QString kTitleText
        = QStringLiteral("按住照片拖动可调整顺序\n排在前面的照片会展示在机构主页");
    static inline const QString kCloseTitle = QStringLiteral("我知道了");
    static inline const QString kGuideImageName = QStringLiteral("img_photo_guide");
    // The title's distance from the top, and on a 480-point screen.
    static constexpr double kTitleTop = 140;
    static constexpr double kShortScreenTitleTop = 80;
    static constexpr double kShortScreenHeight = 480;

    // The overlay as its interface makes it, the size of the screen.
    static ZQTPohotListIntroductionHelper *view();

    explicit ZQTPohotListIntroductionHelper(const ui::Rect &frame = ui::Rect());

    // Moves the title up on a 480-point screen; other screens keep it where it is.
    void changeTitleTop();
    // The owner's block for a touch or the close button.
    void setClickCallBack(std::function<void()> clickCallBack)
    {
        _clickCallBack = std::move(clickCallBack);
    }
    void cancleButtonAction();

    // The title's distance from the top (held here: the layout engine keeps only its
    // equations, not the constraint object a later change goes through).
    ui::layout::ConstraintPtr titleTopPoint() const { return _titleTopPoint; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::ImageView *guideImageView() const { return _guideImageView; }
    ui::Button *cancleButton() const { return _cancleButton; }

    void touchesBegan(const ui::Touch &touch) override;

private:
    void callBack();

    ui::layout::ConstraintPtr _titleTopPoint;
    std::function<void()> _clickCallBack;
    ui::Label *_titleLabel;
    ui::ImageView *_guideImageView;
    ui::Button *_cancleButton;
};

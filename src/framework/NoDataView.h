// The empty-list panel of the recommendation and category screens: a grey panel with a white
// message, a gesture picture pointing down, and a white action button along the bottom.
#pragma once

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class NoDataView : public ui::View {
    Q_OBJECT
public:
    static constexpr double kButtonHeight = 50;
    static constexpr double kPictureBottom = 60;
    static constexpr double kMessageBottom = 120;
    static constexpr double kMessageHeight = 50;
    static constexpr double kMessageInset = 30;

    explicit NoDataView(const ui::Rect &frame = ui::Rect());

    // Each made on first use.
    ui::Label *textLbl();
    ui::ImageView *imageView();
    ui::Button *bottomButton();

    void layoutSubviews() override;

private:
    void setupView();

    ui::Label *_textLbl = nullptr;
    ui::ImageView *_imageView = nullptr;
    ui::Button *_bottomButton = nullptr;
};

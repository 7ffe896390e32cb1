// An image view with a disabled look: the grey form of its normal image.
#pragma once

#include "ui/ImageView.h"

class ZQPEnableImageView final : public ui::ImageView {
    Q_OBJECT
public:
    explicit ZQPEnableImageView(
        const ui::Image &image = ui::Image(), ui::View *superview = nullptr);

    // Shown as given, also while disabled, and kept as the normal image.
    void setImage(const ui::Image &image);
    bool zqpUnable() const { return _zqpUnable; }
    void setZqpUnable(bool unable);
    ui::Image originalImage() const { return _originalImage; }

private:
    bool _zqpUnable = false;
    ui::Image _originalImage;
};

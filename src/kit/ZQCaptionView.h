// The photo browser's caption bar: a dark translucent bar along a page's bottom edge showing
// the photo item's caption in white, centred and wrapped over as many lines as it needs.
#pragma once

#include "kit/ZQPicture.h"
#include "ui/Toolbar.h"

namespace ui {
class Label;
}

class ZQCaptionView : public ui::Toolbar {
    Q_OBJECT
public:
    static constexpr double kCaptionWidth = 320;
    static constexpr double kCaptionHeight = 44;
    // Room left and right of the text, and above and below it together.
    static constexpr double kLabelPadding = 10;
    static constexpr double kMaxTextHeight = 9999;
    static constexpr double kFontSize = 17;

    explicit ZQCaptionView(const ZQPicturePtr &photo);
    ~ZQCaptionView() override;

    ZQPicturePtr photo() const { return _photo; }
    ui::Label *label() const { return _label; }

    // The given width, and the height of the caption laid out within it plus the padding.
    ui::Size sizeThatFits(const ui::Size &size) const override;

private:
    void setupCaption();

    ZQPicturePtr _photo;
    ui::Label *_label = nullptr;
};

// The search bar's type button: the chosen search type's name with a small downward triangle
// after it, as wide as its title needs.
#pragma once

#include "ui/Button.h"

class HomeLocateView final : public ui::Button {
    Q_OBJECT
public:
    explicit HomeLocateView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    unsigned int searchCategory() const { return _searchCategory; }
    // An unchanged category leaves the button as it is.
    void setSearchCategory(unsigned int searchCategory);
    // 12 "班课", 11 "1对1", anything else "全部".
    static QString getCategoryName(unsigned int category);

    void loadViewStyleanimated(bool animated);
    void adjustBoundsAnimated(bool animated);
    // The title's width + 4 + 10 + the triangle's width + 6; the height stays the button's.
    ui::Size sizeThatFits(const ui::Size &size) const override;

    static constexpr const char *kTriangleImage = "ic_triangle_down_gray_n";
    static constexpr double kImageSpacing = 6;
    static constexpr double kResizeDuration = 0.25;

private:
    void placeImageAfterTitle();

    unsigned int _searchCategory = 0;
};

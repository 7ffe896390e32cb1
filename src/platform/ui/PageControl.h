// A row of dots telling which page of several is on show; a tap beside the current dot turns
// one page that way.
#pragma once

#include "ui/Control.h"

namespace ui {

class PageControl : public Control {
    Q_OBJECT
public:
    explicit PageControl(const Rect &frame = Rect(), View *superview = nullptr);

    int numberOfPages() const { return _pages; }
    void setNumberOfPages(int n);
    int currentPage() const { return _current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return _hidesForSingle; }
    void setHidesForSinglePage(bool on);
    Color pageIndicatorTintColor() const { return _dotColor; }
    void setPageIndicatorTintColor(const Color &c);
    Color currentPageIndicatorTintColor() const { return _currentColor; }
    void setCurrentPageIndicatorTintColor(const Color &c);
    // The width the dots of `pages` pages take.
    static Size sizeForNumberOfPages(int pages);
    Size sizeThatFits(const Size &size) const override;

    void touchesEnded(const Touch &touch) override;

    static constexpr double kDot = 7;
    static constexpr double kSpacing = 9;

protected:
    bool tapIsOwnAction() const override { return true; }
    void draw(QPainter &painter, const Rect &rect) override;

private:
    void refreshHidden();
    int _pages = 0;
    int _current = 0;
    bool _hidesForSingle = false;
    Color _dotColor = Color::white(1, 0.35);
    Color _currentColor = Color::whiteColor();
};

}  // namespace ui

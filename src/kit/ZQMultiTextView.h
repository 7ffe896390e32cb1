// A text view that tells its owner, on every change of its text, whether the text needs one,
// two or more lines of `originHeight`, so an input bar can grow with it; it keeps its last line
// in view.
#pragma once

#include "ui/TextView.h"

#include <functional>

class ZQMultiTextView : public ui::TextView {
    Q_OBJECT
public:
    // The platform's padding at each end of a line of a text container.
    static constexpr double kLineFragmentPadding = 5;

    explicit ZQMultiTextView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~ZQMultiTextView() override;

    int maxTime() const { return _maxTime; }
    void setMaxTime(int maxTime) { _maxTime = maxTime; }
    double originHeight() const { return _originHeight; }
    void setOriginHeight(double height) { _originHeight = height; }
    std::function<void(int)> heightChangeCallback() const { return _heightChangeCallback; }
    void setHeightChangeCallback(std::function<void(int)> callback)
    {
        _heightChangeCallback = std::move(callback);
    }

    // The height the view's text needs at its width, insets included, rounded up; a trailing
    // line break counts as one more line.
    static double measureHeightOfUITextView(const ui::TextView *textView);

    void layoutSubviews() override;

private:
    void textChanged();

    int _maxTime = 0;
    double _originHeight = 0;
    std::function<void(int)> _heightChangeCallback;
};

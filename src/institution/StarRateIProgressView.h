// One rating bar row of the review summary: the grade text, a bar filled to the grade's share
// of all reviews, and the count text.
#pragma once

#include "ui/View.h"

namespace ui {
class Label;
}
class CustomProgressView;

class StarRateIProgressView : public ui::View {
    Q_OBJECT
public:
    explicit StarRateIProgressView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // The grade text, the fraction of the bar to fill (0 ... 1; anything else leaves it empty)
    // and the count text.
    void setStarText(const QString &text, double rate, const QString &count);

    ui::Label *deLabel() const { return _deLabel; }
    CustomProgressView *progress() const { return _progress; }
    ui::Label *countLabel() const { return _countLabel; }

private:
    ui::Label *_deLabel;
    CustomProgressView *_progress;
    ui::Label *_countLabel;
};

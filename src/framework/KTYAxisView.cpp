/*
 * Lays out the value column with kept subviews instead of painting it. The setters only store
 * values; draw() turns them into texts, colours and frames, so a changed property shows after the
 * next draw(). The constructor makes the axis line, which each draw() moves.
 */
#include "framework/KTYAxisView.h"

#include "sys/Format.h"

#include "ui/Label.h"
#include "ui/Text.h"

#include <algorithm>

KTYAxisView::KTYAxisView(const ui::Rect &frame, ui::View *superview) : ui::View(frame, superview)
{
    _separate = new ui::View(ui::Rect(), this);
}

void KTYAxisView::draw()
{
    setBackgroundColor(_backColor);
    const double w = width();
    const double h = height();
    const double hx = ui::singleLineSize(QStringLiteral("x"), _textFont).height();
    const double th = _isShowxAxisView ? hx : 0;
    // The line ends one point below the plotting view's baseline.
    _separate->setBackgroundColor(_axisColor);
    _separate->setFrame(ui::Rect(w - 1, 5, 1, h - th + 1 - _xAxisTextGap - 5));

    // The labels are kept from draw to draw and brought up to date; only a change in the level
    // count makes or drops any.
    const int count = std::max(0, _numberOfYAxisElements - 1);
    // Labels go from the end, so those that stay keep index k - 1 for level k.
    while (_labels.size() > count) {
        ui::Label *label = _labels.takeLast();
        label->removeFromSuperview();
        label->deleteLater();
    }
    while (_labels.size() < count) {
        auto *label = new ui::Label();
        label->setTextAlignment(ui::TextAlignment::Right);
        addSubview(label);
        _labels.append(label);
    }
    const int n = _numberOfYAxisElements;
    for (int k = 1; k <= count; ++k) {
        // Only inner boundaries are labelled: 0 to 100 with n = 4 gives 25, 50 and 75. For n of 1
        // or less the loop never runs, so n cannot be a zero divisor here.
        const double value = _yAxisMinValue + k * (_yAxisMaxValue - _yAxisMinValue) / n;
        ui::Label *label = _labels.at(k - 1);
        const QString text = _percent ? sys::format("%.0f%%", value) : sys::format("%.0f", value);
        if (label->text() != text)
            label->setText(text);
        if (!(label->font() == _textFont))
            label->setFont(_textFont);
        if (!(label->textColor() == _textColor))
            label->setTextColor(_textColor);
        // Centres the label on its level: h 200, hx and th 12, gap 8 and n 4 put the first centre
        // at 180 - 181 / 4 = 134.75.
        label->setFrame(
            ui::Rect(0, (h - th - _xAxisTextGap - hx / 2) - k * (h - th + 1 - _xAxisTextGap) / n,
                w - 1 - _yAxisTextGap, hx));
    }
}

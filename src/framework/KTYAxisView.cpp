#include "framework/KTYAxisView.h"

#include "sys/Format.h"

#include "ui/Label.h"
#include "ui/Text.h"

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

    for (ui::Label *label : std::as_const(_labels)) {
        label->removeFromSuperview();
        label->deleteLater();
    }
    _labels.clear();
    const int n = _numberOfYAxisElements;
    if (n < 2)
        return;
    for (int k = 1; k < n; ++k) {
        const double value = _yAxisMinValue + k * (_yAxisMaxValue - _yAxisMinValue) / n;
        auto *label = new ui::Label();
        label->setText(_percent ? sys::format("%.0f%%", value) : sys::format("%.0f", value));
        label->setTextAlignment(ui::TextAlignment::Right);
        label->setFont(_textFont);
        label->setTextColor(_textColor);
        label->setFrame(
            ui::Rect(0, (h - th - _xAxisTextGap - hx / 2) - k * (h - th + 1 - _xAxisTextGap) / n,
                w - 1 - _yAxisTextGap, hx));
        addSubview(label);
        _labels.append(label);
    }
}

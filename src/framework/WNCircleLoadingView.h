// An orange arc that grows to an almost full circle, then spins until stopped and fades out.
#pragma once

#include "common/ZQCFTimer.h"

#include "ui/Color.h"
#include "ui/View.h"

#include <memory>
#include <optional>

class WNCircleLoadingView : public ui::View {
    Q_OBJECT
public:
    // The layer animation of the spinning phase.
    static constexpr const char *kRotationKey = "keyFrameAnimation";

    explicit WNCircleLoadingView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~WNCircleLoadingView() override;

    // Starts growing from an empty arc; nothing while already animating.
    void startAnimation();
    // Ends growth or spinning and fades out; the arc is empty when it shows again.
    void stopAnimation();

    bool isAnimating() const { return _isAnimating; }
    // 0 draws with a width of 1.
    double lineWidth() const { return _lineWidth; }
    void setLineWidth(double width) { _lineWidth = width; }
    // None draws in the palette's orange.
    std::optional<ui::Color> lineColor() const { return _lineColor; }
    void setLineColor(const std::optional<ui::Color> &color) { _lineColor = color; }
    // The drawn share of the arc, 0 to 1.
    double anglePer() const { return _anglePer; }
    void setAnglePer(double anglePer);
    std::shared_ptr<ZQCFTimer> timer() const { return _timer; }
    void setTimer(const std::shared_ptr<ZQCFTimer> &timer) { _timer = timer; }

    // One growth step (a timer tick).
    void drawPathAnimation();

protected:
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    void startRotateAnimation();
    void stopRotateAnimation();
    void dropTimer();

    bool _isAnimating = false;
    double _lineWidth = 0;
    std::optional<ui::Color> _lineColor;
    double _anglePer = 0;
    std::shared_ptr<ZQCFTimer> _timer;
};

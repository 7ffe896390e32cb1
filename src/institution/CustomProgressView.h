// A flat progress bar: a track in one colour with a fraction of its width, from the left, in
// another; either colour may come from a stretched picture instead.
#pragma once

#include "ui/View.h"

#include <optional>

class CustomProgressView : public ui::View {
    Q_OBJECT
public:
    explicit CustomProgressView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // Kept as given: a fraction outside 0 ... 1, or no finite number, draws the track only.
    double progress() const { return _progress; }
    void setProgress(double progress);
    // None stands for the platform's green fill and light grey track.
    ui::Color progressTintColor() const;
    void setProgressTintColor(const std::optional<ui::Color> &color);
    ui::Color trackTintColor() const;
    void setTrackTintColor(const std::optional<ui::Color> &color);
    // Pictures stretched between 3 points (track) or 6 points (fill) of each end.
    ui::Image trackImage() const { return _trackImage; }
    void setTrackImage(const ui::Image &image);
    ui::Image progressImage() const { return _progressImage; }
    void setProgressImage(const ui::Image &image);

    // The width of the fill at this width: 0 for a fraction outside 0 ... 1.
    [[nodiscard]] double fillWidth() const;

protected:
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    // The picture stretched at 1024 points by the bar's height, as a brush.
    QBrush patternBrush(const ui::Image &image, double cap) const;

    double _progress = 0;
    std::optional<ui::Color> _progressTintColor;
    std::optional<ui::Color> _trackTintColor;
    ui::Image _trackImage;
    ui::Image _progressImage;
};

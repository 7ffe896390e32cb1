// A ring with a progress band running clockwise from twelve o'clock, optionally with rounded
// ends and a soft shadow on its track.
#pragma once

#include "ui/View.h"

#include <optional>

class ZQCircularProgressView : public ui::View {
    Q_OBJECT
public:
    // What every new ring starts with; a change applies to the rings made after it.
    struct Defaults {
        qint64 roundedHead = 0;
        qint64 showShadow = 0;
        double thicknessRatio = 0.12;
        std::optional<ui::Color> innerBackgroundColor;
        std::optional<ui::Color> outerBackgroundColor;
        std::optional<ui::Color> progressFillColor;
        std::optional<ui::Color> progressTopGradientColor;
        std::optional<ui::Color> progressBottomGradientColor;
    };
    static Defaults &defaults();

    // A 44 x 44 ring at the origin.
    explicit ZQCircularProgressView(ui::View *superview = nullptr);
    explicit ZQCircularProgressView(const ui::Rect &frame, ui::View *superview = nullptr);

    double progress() const { return _progress; }
    // Clamped to 0 ... 1.
    void setProgress(double progress);
    qint64 roundedHead() const { return _look.roundedHead; }
    void setRoundedHead(qint64 roundedHead);
    qint64 showShadow() const { return _look.showShadow; }
    void setShowShadow(qint64 showShadow);
    double thicknessRatio() const { return _look.thicknessRatio; }
    // The band's width as a share of the radius, clamped to 0 ... 1.
    void setThicknessRatio(double thicknessRatio);
    // None leaves the part undrawn.
    std::optional<ui::Color> innerBackgroundColor() const { return _look.innerBackgroundColor; }
    void setInnerBackgroundColor(const std::optional<ui::Color> &color);
    std::optional<ui::Color> outerBackgroundColor() const { return _look.outerBackgroundColor; }
    void setOuterBackgroundColor(const std::optional<ui::Color> &color);
    std::optional<ui::Color> progressFillColor() const { return _look.progressFillColor; }
    void setProgressFillColor(const std::optional<ui::Color> &color);
    std::optional<ui::Color> progressTopGradientColor() const
    {
        return _look.progressTopGradientColor;
    }
    void setProgressTopGradientColor(const std::optional<ui::Color> &color);
    std::optional<ui::Color> progressBottomGradientColor() const
    {
        return _look.progressBottomGradientColor;
    }
    void setProgressBottomGradientColor(const std::optional<ui::Color> &color);

    // Where the band ends, in degrees from three o'clock growing clockwise (-90 at progress 0).
    [[nodiscard]] double endAngle() const;

protected:
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    void applyDefaults();

    double _progress = 0;
    // Everything but the progress, as the class defaults give it at construction.
    Defaults _look;
};

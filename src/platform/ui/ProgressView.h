// Progress displays: the platform's bar, a circular ring, and the thin bar that shows a web
// page's load progress.
#pragma once

#include "ui/View.h"

#include <memory>

namespace sys {
class Timer;
}

namespace ui {

class Label;

// A horizontal bar filled to a fraction.
class ProgressView : public View {
    Q_OBJECT
public:
    enum class Style { Default, Bar };
    explicit ProgressView(Style style = Style::Default, View *superview = nullptr);

    double progress() const { return _progress; }
    // Clamped to 0...1.
    void setProgress(double progress, bool animated = false);
    Color progressTintColor() const { return _progressTint.value_or(tintColor()); }
    void setProgressTintColor(const Color &c);
    Color trackTintColor() const { return _trackTint; }
    void setTrackTintColor(const Color &c);
    Size sizeThatFits(const Size &size) const override;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    Style _style;
    double _progress = 0;
    std::optional<Color> _progressTint;
    Color _trackTint = Color::rgb(183, 183, 183);
};

// A ring filled clockwise from twelve o'clock to a fraction, with an optional centred text: a
// percentage it writes itself, or a label whose text the owner sets.
class CircularProgressView : public View {
    Q_OBJECT
public:
    explicit CircularProgressView(const Rect &frame = Rect(), View *superview = nullptr);

    double progress() const { return _progress; }
    void setProgress(double progress);
    double lineWidth() const { return _lineWidth; }
    void setLineWidth(double w);
    Color progressColor() const { return _progressColor.value_or(tintColor()); }
    void setProgressColor(const Color &c);
    Color trackColor() const { return _trackColor; }
    void setTrackColor(const Color &c);
    // Shows the percentage ("42%") in the middle.
    bool showsPercentage() const { return _showsPercentage; }
    void setShowsPercentage(bool on);
    // The disc inside the ring; clear by default.
    Color innerColor() const { return _innerColor; }
    void setInnerColor(const Color &c);
    // The ring's thickness as a fraction of its outer radius (0..1); 0, the default, uses
    // lineWidth instead.
    double thicknessRatio() const { return _thicknessRatio; }
    void setThicknessRatio(double ratio);
    // Round caps on the filled arc; square ends by default.
    bool roundedEnds() const { return _roundedEnds; }
    void setRoundedEnds(bool on);
    // A label filling the view with centred text, made on first use; its font, colour and text
    // are the owner's.
    Label *progressLabel();

    void layoutSubviews() override;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    double ringThickness() const;

    double _progress = 0;
    double _lineWidth = 3;
    std::optional<Color> _progressColor;
    Color _trackColor = Color::rgb(224, 224, 224);
    Color _innerColor = Color::clear();
    double _thicknessRatio = 0;
    bool _roundedEnds = false;
    bool _showsPercentage = false;
    Label *_label = nullptr;
};

// The thin bar under a navigation bar that follows a web page's load: it shows while the
// page loads and fades out shortly after reaching the end.
class WebProgressView : public View {
    Q_OBJECT
public:
    static constexpr double kFadeDelay = 0.1;
    static constexpr double kFadeDuration = 0.27;

    explicit WebProgressView(const Rect &frame = Rect(), View *superview = nullptr);

    double progress() const { return _progress; }
    // A value below the current one restarts the bar (a new load); 1 completes and fades.
    void setProgress(double progress, bool animated = false);
    Color barColor() const { return _barColor.value_or(tintColor()); }
    void setBarColor(const Color &c);
    // The bar's drawn width now.
    double barWidth() const { return width() * _progress; }

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    double _progress = 0;
    std::optional<Color> _barColor;
};

}  // namespace ui

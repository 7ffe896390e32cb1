// One slice of the pie chart: its value and share, its arc (start and end angles, both
// animatable: while an arc animation runs the presentation value is the one on screen), its
// selection, its name, and the label card it carries. The pie area draws the slices by z order.
#pragma once

#include "ui/Color.h"
#include "ui/DrawingContext.h"
#include "ui/Font.h"
#include "ui/Geometry.h"

#include <QString>

#include <map>

class RWPieChart;

class SliceLayer {
public:
    static constexpr const char *kStartAngle = "startAngle";
    static constexpr const char *kEndAngle = "endAngle";

    double value = 0;
    double percentage = 0;
    bool isSelected = false;
    QString text;

    // Model values: where the arc ends up.
    double startAngle() const { return _startAngle; }
    void setStartAngle(double a) { _startAngle = a; }
    double endAngle() const { return _endAngle; }
    void setEndAngle(double a) { _endAngle = a; }
    // The value on screen at `now` (the animation clock's seconds): the running animation's, or
    // the model value.
    double presentationValue(const QString &key, double now) const;
    // Animates `key` to `to` over `duration` seconds (linear, the basic animation's default
    // timing), from the value on screen when the slice has been shown before, else from `from`;
    // the model value becomes `to` at once. The chart hears when it starts.
    void createArcAnimationForKey(
        const QString &key, double from, double to, RWPieChart *delegate, double duration);
    bool isAnimating(const QString &key) const { return _animations.count(key) != 0; }
    bool isAnimating() const { return !_animations.empty(); }
    // Drops the animations that have ended by `now`; true for each one dropped.
    QList<QString> removeFinishedAnimations(double now);
    QList<QString> removeAllAnimations();

    // Shown once a reload has committed; from then on animations start where the slice is.
    bool hasPresentation = false;

    // Look.
    ui::Color fillColor;
    double zPosition = 0;
    double lineWidth = 0;
    ui::Color strokeColor = ui::Color::clear();
    bool bevelJoins = false;
    // Offset of a selected slice, in the pie area's points.
    ui::Point position;
    // The arc drawn: centre, arc and close, rebuilt on every frame.
    ui::Path path;

    // The label card: a box with the name line over the value line.
    struct Label {
        bool hidden = true;
        QString string;  // the label's own text (percentages), drawn centred
        QString line1;
        QString line2;
        ui::Rect line1Frame;
        ui::Rect line2Frame;
        ui::Rect bounds;
        ui::Point position;  // centre, in the pie area
        double cornerRadius = 0;
        double borderWidth = 0;
        ui::Color borderColor = ui::Color::clear();
        ui::Color background = ui::Color::whiteColor();
        ui::Color textColor = ui::Color::white(1);
        ui::Font font;
    } label;

private:
    struct Arc {
        double from = 0;
        double to = 0;
        double begin = 0;
        double duration = 0;
    };
    double _startAngle = 0;
    double _endAngle = 0;
    std::map<QString, Arc> _animations;
};

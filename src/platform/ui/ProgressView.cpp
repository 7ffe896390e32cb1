/*
 * Three views that paint a fraction from 0 to 1 with QPainter: a plain bar, a ring, and a bar that
 * fades out once it is full. Their setters store a value and call update(), and the draw methods
 * read the stored values at the next paint. Each setProgress() brings its input into range first,
 * so drawing multiplies by the fraction without further checks. Only the third view animates, and
 * its completion callback changes the stored progress later.
 */
#include "ui/ProgressView.h"

#include "sys/Dispatch.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Label.h"

#include <QPainter>

#include <cmath>

namespace ui {

ProgressView::ProgressView(Style style, View *superview) : View(Rect(), superview), _style(style)
{
    sizeToFit();
}

void ProgressView::setProgress(double progress, bool animated)
{
    Q_UNUSED(animated);
    // NaN is caught first because its comparisons are all false, so qBound() cannot be relied on
    // to bring it into range.
    _progress = std::isnan(progress) ? 0 : qBound(0.0, progress, 1.0);
    update();
}

void ProgressView::setProgressTintColor(const Color &c)
{
    _progressTint = c;
    update();
}

void ProgressView::setTrackTintColor(const Color &c)
{
    _trackTint = c;
    update();
}

Size ProgressView::sizeThatFits(const Size &size) const
{
    // An offered width of 0 or less counts as no offer and gives 150. The offered height is
    // ignored.
    return Size(size.width() > 0 ? size.width() : 150, _style == Style::Bar ? 2.5 : 2);
}

void ProgressView::draw(QPainter &painter, const Rect &)
{
    painter.fillRect(bounds(), _trackTint.toQColor());
    // Painted after the track so that it covers it: progress 0.25 in a view 200 wide fills the
    // left 50.
    painter.fillRect(Rect(0, 0, width() * _progress, height()), progressTintColor().toQColor());
}

CircularProgressView::CircularProgressView(const Rect &frame, View *superview)
    : View(frame, superview)
{ }

void CircularProgressView::setProgress(double progress)
{
    _progress = std::isnan(progress) ? 0 : qBound(0.0, progress, 1.0);
    update();
}

void CircularProgressView::setLineWidth(double w)
{
    _lineWidth = qMax(0.5, w);
    update();
}

void CircularProgressView::setProgressColor(const Color &c)
{
    _progressColor = c;
    update();
}

void CircularProgressView::setTrackColor(const Color &c)
{
    _trackColor = c;
    update();
}

void CircularProgressView::setShowsPercentage(bool on)
{
    _showsPercentage = on;
    update();
}

void CircularProgressView::setInnerColor(const Color &c)
{
    _innerColor = c;
    update();
}

void CircularProgressView::setThicknessRatio(double ratio)
{
    // 0 means "not set" to ringThickness(), so a NaN or negative ratio falls back to the line
    // width.
    _thicknessRatio = std::isnan(ratio) ? 0 : qBound(0.0, ratio, 1.0);
    update();
}

void CircularProgressView::setRoundedEnds(bool on)
{
    _roundedEnds = on;
    update();
}

Label *CircularProgressView::progressLabel()
{
    if (!_label) {
        _label = new Label(bounds(), this);
        _label->setTextAlignment(TextAlignment::Center);
        // The label covers the whole view, so it is kept out of touch handling.
        _label->setUserInteractionEnabled(false);
    }
    return _label;
}

void CircularProgressView::layoutSubviews()
{
    View::layoutSubviews();
    if (_label)
        _label->setFrame(bounds());
}

double CircularProgressView::ringThickness() const
{
    // The ratio wins over the line width. In a 100 x 80 view the outer radius is 40, so a ratio of
    // 0.25 gives 10.
    if (_thicknessRatio > 0)
        return qMax(0.5, qMin(width(), height()) / 2 * _thicknessRatio);
    return _lineWidth;
}

void CircularProgressView::draw(QPainter &painter, const Rect &)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double thickness = ringThickness();
    const double outer = qMin(width(), height());
    // A pen is centred on its path, so the path is drawn in by half the thickness on each side.
    // With outer 80 and thickness 10 the path's diameter is 70 and the stroke covers radii 30 to
    // 40.
    const double d = outer - thickness;
    const Point c = bounds().center();
    const Rect ring(c.x() - d / 2, c.y() - d / 2, d, d);
    if (_innerColor.alpha() > 0) {
        const double inner = qMax(0.0, outer - 2 * thickness);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_innerColor.toQColor());
        painter.drawEllipse(Rect(c.x() - inner / 2, c.y() - inner / 2, inner, inner));
        // Without this reset the track's ellipse below would be filled with the inner colour too.
        painter.setBrush(Qt::NoBrush);
    }
    painter.setPen(QPen(_trackColor.toQColor(), thickness));
    painter.drawEllipse(ring);
    // Flat caps end exactly at the fraction, while round ones reach half the thickness beyond it.
    // A progress of 0.25 gives a span of -1440, which is 90 degrees clockwise.
    painter.setPen(QPen(progressColor().toQColor(), thickness, Qt::SolidLine,
        _roundedEnds ? Qt::RoundCap : Qt::FlatCap));
    // Qt's angles run counter-clockwise in 1/16 degrees from three o'clock.
    if (_progress > 0)
        painter.drawArc(ring, 90 * 16, -int(std::lround(_progress * 360 * 16)));
    if (_showsPercentage) {
        painter.setPen(progressColor().toQColor());
        painter.setFont(Font::system(qMax(8.0, d / 4)).qfont());
        painter.drawText(bounds(), Qt::AlignCenter,
            QStringLiteral("%1%").arg(int(std::lround(_progress * 100))));
    }
    painter.restore();
}

WebProgressView::WebProgressView(const Rect &frame, View *superview) : View(frame, superview)
{
    setUserInteractionEnabled(false);
    // Starts invisible; the first progress below 1 shows the bar.
    setAlpha(0);
}

void WebProgressView::setProgress(double progress, bool animated)
{
    progress = std::isnan(progress) ? 0 : qBound(0.0, progress, 1.0);
    _progress = progress;
    update();
    if (progress >= 1) {
        // The completion may run after the view is deleted, so it holds a guarded pointer instead
        // of `this`.
        QPointer<WebProgressView> self(this);
        animate(
            this, AnimationOptions{animated ? kFadeDuration : 0, animated ? kFadeDelay : 0},
            [this] { setAlpha(0); },
            [self](bool finished) {
                // The bar stays full while it fades and is emptied only afterwards. Progress is
                // checked again because a new load may have set, say, 0.3 during the fade, and
                // that value must survive.
                if (self && finished && self->_progress >= 1) {
                    self->_progress = 0;
                    self->update();
                }
            });
    } else {
        setAlpha(1);
    }
}

void WebProgressView::setBarColor(const Color &c)
{
    _barColor = c;
    update();
}

void WebProgressView::draw(QPainter &painter, const Rect &)
{
    painter.fillRect(Rect(0, 0, barWidth(), height()), barColor().toQColor());
}

}  // namespace ui

/*
 * Keeps a list of segments and the index of the selected one, and lays out, draws and hit-tests
 * them through the same rectangles, so what is seen and what is tapped agree. A released touch is
 * mapped to a segment, the selection is updated and its signal sent, and only then do the
 * value-changed actions run. Inserting or removing segments shifts the selected index so that it
 * stays with its segment.
 */
#include "ui/SegmentedControl.h"

#include "ui/Text.h"
#include "ui/Touch.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

// Copied into a control only while it is constructed, so a later change leaves existing controls
// as they are.
std::optional<Color> g_segmentedAppearanceTint;

}  // namespace

void SegmentedControl::setAppearanceTintColor(const std::optional<Color> &color)
{
    g_segmentedAppearanceTint = color;
}

std::optional<Color> SegmentedControl::appearanceTintColor()
{
    return g_segmentedAppearanceTint;
}

SegmentedControl::SegmentedControl(const QStringList &titles, View *superview)
    : Control(Rect(), superview)
{
    if (g_segmentedAppearanceTint)
        setTintColor(g_segmentedAppearanceTint);
    for (const QString &t : titles)
        _segments.append(Segment{t, Image(), true, 0});
    // Comes after the segments are filled in, since the fitted size is computed from them.
    sizeToFit();
}

SegmentedControl::SegmentedControl(const QList<Image> &images, View *superview)
    : Control(Rect(), superview)
{
    if (g_segmentedAppearanceTint)
        setTintColor(g_segmentedAppearanceTint);
    for (const Image &i : images)
        _segments.append(Segment{QString(), i, true, 0});
    sizeToFit();
}

void SegmentedControl::insertSegmentWithTitle(const QString &title, int index)
{
    // An index out of range is clamped, so a large one appends and a negative one puts the segment
    // first.
    index = qBound(0, index, numberOfSegments());
    _segments.insert(index, Segment{title, Image(), true, 0});
    // With segment 1 selected, inserting at 0 or 1 moves the selection to 2, while inserting at 2
    // leaves it. No selection, being -1, is below any clamped index and stays as it is.
    if (_selected >= index)
        ++_selected;
    update();
}

void SegmentedControl::insertSegmentWithImage(const Image &image, int index)
{
    index = qBound(0, index, numberOfSegments());
    _segments.insert(index, Segment{QString(), image, true, 0});
    if (_selected >= index)
        ++_selected;
    update();
}

// Removing the selected segment leaves none selected. With segment 3 selected, removing segment 1
// makes the index 2.
void SegmentedControl::removeSegmentAtIndex(int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    _segments.removeAt(index);
    if (_selected == index)
        _selected = kNoSegment;
    else if (_selected > index)
        --_selected;
    update();
}

void SegmentedControl::removeAllSegments()
{
    _segments.clear();
    _selected = kNoSegment;
    update();
}

QString SegmentedControl::titleForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? _segments[index].title : QString();
}

// A segment shows either a title or an image, so setting one clears the other. An index out of
// range is ignored.
void SegmentedControl::setTitle(const QString &title, int index)
{
    if (index >= 0 && index < numberOfSegments()) {
        _segments[index].title = title;
        _segments[index].image = Image();
        update();
    }
}

Image SegmentedControl::imageForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? _segments[index].image : Image();
}

void SegmentedControl::setImage(const Image &image, int index)
{
    if (index >= 0 && index < numberOfSegments()) {
        _segments[index].image = image;
        _segments[index].title.clear();
        update();
    }
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() && _segments[index].enabled;
}

void SegmentedControl::setEnabled(bool on, int index)
{
    if (index >= 0 && index < numberOfSegments()) {
        _segments[index].enabled = on;
        update();
    }
}

double SegmentedControl::widthForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? _segments[index].width : 0;
}

void SegmentedControl::setWidth(double width, int index)
{
    if (index >= 0 && index < numberOfSegments()) {
        // Negative widths become 0, which puts the segment back among those sharing the free
        // width.
        _segments[index].width = qMax(0.0, width);
        update();
    }
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    changeSelection(index >= 0 && index < numberOfSegments() ? index : kNoSegment);
}

// The index is stored before the signal goes out, so slots read the new selection. Choosing the
// same index again only redraws.
void SegmentedControl::changeSelection(int index)
{
    const int old = _selected;
    _selected = index;
    update();
    if (old != index)
        Q_EMIT selectedIndexChanged(old, index);
}

void SegmentedControl::setTitleFont(const Font &font)
{
    _font = font;
    update();
}

// Segments with a width of their own keep it and the others split the rest. In a control 300 wide
// with widths 60, 0 and 0, the last two get (300 - 60) / 2 = 120 each, and the third starts at
// 180. If the fixed widths use up everything, the sharing segments get width 0. An unknown index
// gives an empty rectangle.
Rect SegmentedControl::segmentRect(int index) const
{
    double fixed = 0;
    int shared = 0;
    for (const Segment &s : _segments) {
        fixed += s.width;
        shared += s.width > 0 ? 0 : 1;
    }
    const double each = shared ? qMax(0.0, width() - fixed) / shared : 0;
    double x = 0;
    for (int i = 0; i < numberOfSegments(); ++i) {
        const double w = _segments[i].width > 0 ? _segments[i].width : each;
        if (i == index)
            return Rect(x, 0, w, height());
        x += w;
    }
    return Rect();
}

int SegmentedControl::segmentAt(const Point &p) const
{
    for (int i = 0; i < numberOfSegments(); ++i)
        if (segmentRect(i).contains(p))
            return i;
    return kNoSegment;
}

// All segments get the width of the widest content plus 20: contents 30, 50 and 40 wide give 70 *
// 3 = 210. Without segments the width is 0.
Size SegmentedControl::sizeThatFits(const Size &) const
{
    double w = 0;
    for (const Segment &s : _segments) {
        const double content
            = s.image.isNull() ? lineWidth(s.title, _font) : s.image.size().width();
        w = qMax(w, content + 20);
    }
    return Size(w * numberOfSegments(), 29);
}

void SegmentedControl::touchesEnded(const Touch &touch)
{
    const int index = segmentAt(touch.locationIn(this));
    QPointer<SegmentedControl> self(this);
    Control::touchesEnded(touch);
    if (!self || !isEnabled() || index == kNoSegment || !_segments[index].enabled)
        return;
    // Worked out before changeSelection overwrites _selected. A tap on the segment already
    // selected sends no value-changed action, but a momentary control sends one on every valid
    // tap.
    const bool changed = _momentary || index != _selected;
    if (_momentary) {
        _selected = kNoSegment;
        update();
    } else {
        changeSelection(index);
        if (!self)
            return;
    }
    if (changed) {
        if (_momentary)
            _selected = index;  // read by the value-changed handlers, then cleared
        sendActions(kValueChanged);
        if (self && _momentary)
            _selected = kNoSegment;
    }
}

void SegmentedControl::draw(QPainter &painter, const Rect &)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = tintColor().toQColor();
    // Half a unit inwards, so that the outline, 1 wide and centred on its path, stays within the
    // bounds.
    const Rect outer = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(tint, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outer, 4, 4);
    painter.setClipRect(bounds());
    for (int i = 0; i < numberOfSegments(); ++i) {
        const Rect r = segmentRect(i);
        const bool selected = i == _selected;
        if (selected) {
            QPainterPath path;
            path.addRoundedRect(outer, 4, 4);
            painter.save();
            // Clipping to the rounded outline keeps the fill of the first and last segments from
            // squaring off the corners. The inner save and restore bring back the plain clip for
            // what follows.
            painter.setClipPath(path);
            painter.fillRect(r, tint);
            painter.restore();
        }
        if (i > 0)
            painter.drawLine(QPointF(r.left(), 0), QPointF(r.left(), height()));
        const Segment &s = _segments[i];
        QColor fg = selected ? QColor(Qt::white) : tint;
        if (!s.enabled || !isEnabled())
            fg.setAlphaF(0.4);
        if (!s.image.isNull()) {
            const Size is = s.image.size();
            painter.drawImage(Rect(r.center().x() - is.width() / 2,
                                  r.center().y() - is.height() / 2, is.width(), is.height()),
                s.image.pixels());
        } else {
            painter.setPen(fg);
            painter.setFont(_font.qfont());
            painter.drawText(r, Qt::AlignCenter, s.title);
            // Restores the tint pen, which the next segment's divider is drawn with.
            painter.setPen(QPen(tint, 1));
        }
    }
    painter.restore();
}

}  // namespace ui

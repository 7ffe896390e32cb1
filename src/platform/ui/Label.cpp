/*
 * Draws plain or attributed text through a TextLayout that is kept between calls. Setters store a
 * value and drop what it makes stale: changed() also invalidates the intrinsic size, while colour
 * and alignment setters only forget the layout and repaint. Measuring, visibleLines() and draw()
 * all go through layout(), which reuses the kept layout if keptLayoutServes() allows it. The kept
 * layout and the natural width are mutable caches filled from const methods.
 */
#include "ui/Label.h"

#include <QPainter>

#include <cmath>

namespace ui {

Label::Label(const Rect &frame, View *superview) : View(frame, superview)
{
    setUserInteractionEnabled(false);
}

void Label::setText(const QString &text)
{
    // Must go first in effect: text() and content() prefer the attributed text while it is set.
    _attributed.reset();
    _text = text;
    changed();
}

void Label::setAttributedText(const std::optional<AttributedString> &text)
{
    // Clearing the attributed text leaves the label empty; plain text from an earlier setText()
    // does not come back.
    _attributed = text;
    if (!text)
        _text.clear();
    changed();
}

void Label::setFont(const Font &font)
{
    _font = font;
    changed();
}

void Label::setTextColor(const Color &color)
{
    _color = color;
    // The colour is part of the layout's options, so the kept layout would go on drawing the old
    // one. The size stays the same and needs no invalidation.
    forgetLayout();
    update();
}

void Label::setHighlightedTextColor(const Color &c)
{
    _highlightedColor = c;
    forgetLayout();
    update();
}

void Label::setHighlighted(bool on)
{
    if (_highlighted != on)
        forgetLayout();
    _highlighted = on;
    update();
}

void Label::setEnabled(bool on)
{
    if (_enabled != on)
        forgetLayout();
    _enabled = on;
    update();
}

void Label::setTextAlignment(TextAlignment a)
{
    _alignment = a;
    forgetLayout();
    update();
}

void Label::setNumberOfLines(int n)
{
    // Negative counts become 0.
    _lines = std::max(0, n);
    changed();
}

void Label::setLineBreakMode(LineBreak m)
{
    _lineBreak = m;
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool on)
{
    // The kept layout needs no dropping here: its scale is compared on each use, and the natural
    // width does not depend on shrinking.
    _shrink = on;
    update();
}

void Label::setMinimumScaleFactor(double f)
{
    _minScale = std::clamp(f, 0.0, 1.0);
    update();
}

void Label::setShadow(const Color &color, const Point &offset)
{
    _shadowColor = color;
    _shadowOffset = offset;
    update();
}

void Label::setPreferredMaxLayoutWidth(double w)
{
    _preferredWidth = w;
    changed();
}

void Label::forgetLayout()
{
    _layout.reset();
    // Any value below 0 makes currentFontScale() measure again.
    _naturalWidth = -1;
}

void Label::changed()
{
    forgetLayout();
    invalidateIntrinsicContentSize();
    update();
}

AttributedString Label::content(double scale) const
{
    AttributedString s = _attributed ? *_attributed : AttributedString(_text);
    // The scale has to go into the text itself, because options() passes the label's font at full
    // size.
    if (scale != 1)
        s = s.scaledFonts(scale, _font);
    return s;
}

// For attributed text the label's line break applies if it is neither WordWrap nor TruncateTail,
// or if one line is asked for, and its alignment if it is not Natural. Otherwise the layout's own
// defaults stand.
TextLayout::Options Label::options(double width, double height, int lines) const
{
    TextLayout::Options o;
    o.width = width;
    o.height = height;
    o.numberOfLines = lines;
    o.font = _font;
    o.color = _highlighted && !_highlightedColor.isClear() ? _highlightedColor : _color;
    // Disabled text is dimmed in proportion to its own alpha: 1 becomes 0.45 and 0.5 becomes
    // 0.225.
    if (!_enabled)
        o.color = o.color.withAlpha(o.color.alpha() * 0.45);
    if (!_attributed) {
        o.lineBreak = _lineBreak;
        o.alignment = _alignment;
    } else if (_lineBreak != LineBreak::WordWrap && _lineBreak != LineBreak::TruncateTail) {
        o.lineBreak = _lineBreak;
    } else if (lines == 1) {
        o.lineBreak = _lineBreak;
    }
    if (_alignment != TextAlignment::Natural)
        o.alignment = _alignment;
    return o;
}

namespace {

// Whether any character is written right to left: such a paragraph is aligned from the right
// edge of its box, which a layout for an unbounded width puts at no usable place.
bool hasRightToLeft(const QString &text)
{
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

}  // namespace

// Line count and scale must match exactly, while width and height may differ where the lines stay
// the same. Text measured without limits whose widest line is 80 serves a box 100 wide, but a box
// 60 wide needs a new layout.
bool Label::keptLayoutServes(double width, double height, int lines, double scale) const
{
    if (!_layout || _layoutLines != lines || _layoutScale != scale)
        return false;
    // Laid out for an unbounded width, plain text aligned on the left holds the same lines at
    // any width its widest line fits in (a label measured for its size, then drawn in it): no
    // line breaks or is cut short there, and nothing moves with the box's right edge.
    const bool sameWidth = _layoutWidth == width
        || (_layoutWidth == kGreatestFinite && !_attributed && !_layout->isTruncated()
            && (_alignment == TextAlignment::Natural || _alignment == TextAlignment::Left)
            && _layout->usedSize().width() <= width && !hasRightToLeft(_text));
    if (!sameWidth)
        return false;
    if (_layoutHeight == height)
        return true;
    // Laid out without a height limit, it holds the same lines in any box they all fit in.
    if (_layoutHeight != kGreatestFinite)
        return false;
    double bottom = 0;
    for (const TextLine &line : _layout->lines())
        bottom = std::max(bottom, line.rect.bottom());
    // The small tolerance keeps rounding in the line positions from forcing a new layout.
    return bottom <= height + 0.001;
}

// The reference stays good until the next call that needs another layout or until forgetLayout(),
// so callers must not hold it across either.
const TextLayout &Label::layout(double width, double height, int lines, double scale) const
{
    if (keptLayoutServes(width, height, lines, scale))
        return *_layout;
    _layout = std::make_unique<TextLayout>(content(scale), options(width, height, lines));
    _layoutWidth = width;
    _layoutHeight = height;
    _layoutLines = lines;
    _layoutScale = scale;
    return *_layout;
}

Size Label::sizeThatFits(const Size &size) const
{
    if (text().isEmpty())
        return Size(0, 0);
    // A width or height of 0 or less means no limit in that direction.
    const double w = size.width() > 0 ? size.width() : kGreatestFinite;
    const double h = size.height() > 0 ? size.height() : kGreatestFinite;
    const Size used = layout(w, h, _lines, 1).usedSize();
    // Whole points, as the platform rounds a label's fitting size up.
    return Size(std::ceil(used.width()), std::ceil(used.height()));
}

Size Label::intrinsicContentSize() const
{
    // The preferred width matters only to labels that may wrap; a one-line label reports its full
    // width, since the 0 passed here means unlimited.
    return sizeThatFits(Size(_preferredWidth > 0 && _lines != 1 ? _preferredWidth : 0, 0));
}

Rect Label::textRectForBounds(const Rect &b, int lines) const
{
    return Rect(b.topLeft(), layout(b.width(), b.height(), lines, 1).usedSize());
}

double Label::currentFontScale() const
{
    // Shrinking applies to one-line labels only.
    if (!_shrink || _lines != 1 || text().isEmpty())
        return 1;
    if (_naturalWidth < 0) {
        TextLayout::Options o = options(kGreatestFinite, kGreatestFinite, 1);
        // Clipping keeps an ellipsis out of the measured width.
        o.lineBreak = LineBreak::Clip;
        _naturalWidth = TextLayout(content(1), o).usedSize().width();
    }
    const double natural = _naturalWidth;
    if (natural <= width() || natural <= 0)
        return 1;
    // Text 125 wide in a label of 100 gets 0.8, or 0.9 if that is the minimum scale; it is then
    // cut by the line break mode.
    return std::max(_minScale > 0 ? _minScale : 0.0, width() / natural);
}

std::vector<TextLine> Label::visibleLines() const
{
    return layout(width(), height(), _lines, currentFontScale()).lines();
}

void Label::draw(QPainter &painter, const Rect &rect)
{
    if (text().isEmpty())
        return;
    const double scale = currentFontScale();
    // Stays valid through the shadow below, which builds a layout of its own instead of calling
    // layout().
    const TextLayout &layout = this->layout(rect.width(), rect.height(), _lines, scale);
    // The text block sits in the vertical middle of the label.
    const double top = rect.top() + std::max(0.0, (rect.height() - layout.usedSize().height()) / 2);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (!_shadowColor.isClear()) {
        TextLayout::Options so = options(rect.width(), rect.height(), _lines);
        so.color = _shadowColor;
        // The runs are dropped so that none of their colours can replace the shadow's.
        AttributedString plain(text());
        if (scale != 1)
            plain = plain.scaledFonts(scale, _font);
        TextLayout(plain, so).draw(painter, Point(rect.left(), top) + _shadowOffset);
    }
    layout.draw(painter, Point(rect.left(), top));
    painter.restore();
}

}  // namespace ui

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
    _attributed.reset();
    _text = text;
    changed();
}

void Label::setAttributedText(const std::optional<AttributedString> &text)
{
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
    update();
}

void Label::setHighlightedTextColor(const Color &c)
{
    _highlightedColor = c;
    update();
}

void Label::setHighlighted(bool on)
{
    _highlighted = on;
    update();
}

void Label::setEnabled(bool on)
{
    _enabled = on;
    update();
}

void Label::setTextAlignment(TextAlignment a)
{
    _alignment = a;
    update();
}

void Label::setNumberOfLines(int n)
{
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

void Label::changed()
{
    invalidateIntrinsicContentSize();
    update();
}

AttributedString Label::content(double scale) const
{
    AttributedString s = _attributed ? *_attributed : AttributedString(_text);
    if (scale != 1)
        s = s.scaledFonts(scale, _font);
    return s;
}

TextLayout::Options Label::options(double width, double height, int lines) const
{
    TextLayout::Options o;
    o.width = width;
    o.height = height;
    o.numberOfLines = lines;
    o.font = _font;
    o.color = _highlighted && !_highlightedColor.isClear() ? _highlightedColor : _color;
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

Size Label::sizeThatFits(const Size &size) const
{
    if (text().isEmpty())
        return Size(0, 0);
    const double w = size.width() > 0 ? size.width() : kGreatestFinite;
    const double h = size.height() > 0 ? size.height() : kGreatestFinite;
    TextLayout layout(content(1), options(w, h, _lines));
    const Size used = layout.usedSize();
    // Whole points, as the platform rounds a label's fitting size up.
    return Size(std::ceil(used.width()), std::ceil(used.height()));
}

Size Label::intrinsicContentSize() const
{
    return sizeThatFits(Size(_preferredWidth > 0 && _lines != 1 ? _preferredWidth : 0, 0));
}

Rect Label::textRectForBounds(const Rect &b, int lines) const
{
    TextLayout layout(content(1), options(b.width(), b.height(), lines));
    return Rect(b.topLeft(), layout.usedSize());
}

double Label::currentFontScale() const
{
    if (!_shrink || _lines != 1 || text().isEmpty())
        return 1;
    TextLayout::Options o = options(kGreatestFinite, kGreatestFinite, 1);
    o.lineBreak = LineBreak::Clip;
    const double natural = TextLayout(content(1), o).usedSize().width();
    if (natural <= width() || natural <= 0)
        return 1;
    return std::max(_minScale > 0 ? _minScale : 0.0, width() / natural);
}

std::vector<TextLine> Label::visibleLines() const
{
    TextLayout layout(content(currentFontScale()), options(width(), height(), _lines));
    return layout.lines();
}

void Label::draw(QPainter &painter, const Rect &rect)
{
    if (text().isEmpty())
        return;
    const double scale = currentFontScale();
    TextLayout layout(content(scale), options(rect.width(), rect.height(), _lines));
    // The text block sits in the vertical middle of the label.
    const double top = rect.top() + std::max(0.0, (rect.height() - layout.usedSize().height()) / 2);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (!_shadowColor.isClear()) {
        TextLayout::Options so = options(rect.width(), rect.height(), _lines);
        so.color = _shadowColor;
        AttributedString plain(text());
        if (scale != 1)
            plain = plain.scaledFonts(scale, _font);
        TextLayout(plain, so).draw(painter, Point(rect.left(), top) + _shadowOffset);
    }
    layout.draw(painter, Point(rect.left(), top));
    painter.restore();
}

}  // namespace ui

/*
 * A label whose text ranges can be pressed as links. A touch is turned into a character index by
 * measuring the visible lines, and the index into a link; the pressed link is remembered by its
 * position in the list and highlighted until the touch ends or is cancelled. The handler runs when
 * the finger lifts on the link it went down on. Touches that begin outside a link go to the plain
 * label.
 */
#include "chat/ZQChatDisplayTextView.h"

#include "ui/Text.h"
#include "ui/Touch.h"

#include <QPainter>

ZQChatDisplayTextView::ZQChatDisplayTextView(ui::View *superview) : ui::Label(ui::Rect(), superview)
{
    setNumberOfLines(0);
    setLineBreakMode(ui::LineBreak::WordWrap);
    setUserInteractionEnabled(true);
}

void ZQChatDisplayTextView::setLinks(const QList<Link> &links)
{
    _links = links;
    // The pressed index refers to the old list and would point at a different link in the new one.
    _pressed = -1;
    update();
}

int ZQChatDisplayTextView::characterIndexAt(const ui::Point &p) const
{
    const std::vector<ui::TextLine> lines = visibleLines();
    double used = 0;
    for (const ui::TextLine &line : lines)
        used = std::max(used, line.rect.bottom());
    const double top = std::max(0.0, (height() - used) / 2);
    for (const ui::TextLine &line : lines) {
        const ui::Rect r = line.rect.translated(0, top);
        if (p.y() < r.top() || p.y() >= r.bottom() || p.x() < r.left() || p.x() >= r.right())
            continue;
        const ui::Font f = font();
        // The first prefix wider than the touch offset ends with the touched character. With
        // characters 8 wide and an offset of 20, the prefixes measure 8, 16 and 24, so the third
        // character, start + 2, is returned.
        for (int i = 1; i <= line.text.size(); ++i)
            if (p.x() - r.left() < ui::lineWidth(line.text.left(i), f))
                return line.start + i - 1;
        return line.start + int(line.text.size()) - 1;
    }
    return -1;
}

const ZQChatDisplayTextView::Link *ZQChatDisplayTextView::linkAt(const ui::Point &p) const
{
    const int index = characterIndexAt(p);
    if (index < 0)
        return nullptr;
    // The end is exclusive: a range from 5 to 8 covers characters 5, 6 and 7. Where ranges
    // overlap, the earlier link in the list wins.
    for (const Link &link : _links)
        if (index >= link.range.location && index < link.range.end())
            return &link;
    return nullptr;
}

void ZQChatDisplayTextView::touchesBegan(const ui::Touch &touch)
{
    const Link *link = linkAt(touch.locationIn(this));
    if (!link) {
        ui::Label::touchesBegan(touch);
        return;
    }
    _pressed = int(link - _links.constData());
    update();
}

void ZQChatDisplayTextView::touchesEnded(const ui::Touch &touch)
{
    if (_pressed < 0) {
        ui::Label::touchesEnded(touch);
        return;
    }
    const Link held = _links.value(_pressed);
    // The press is cleared before the handler runs, so the highlight goes even when the finger has
    // slid off the link and nothing is called.
    _pressed = -1;
    update();
    const Link *link = linkAt(touch.locationIn(this));
    if (link && link->range.location == held.range.location && _handler)
        _handler(link->value, characterIndexAt(touch.locationIn(this)));
}

void ZQChatDisplayTextView::touchesCancelled(const ui::Touch &touch)
{
    _pressed = -1;
    update();
    ui::Label::touchesCancelled(touch);
}

void ZQChatDisplayTextView::draw(QPainter &painter, const ui::Rect &rect)
{
    if (_pressed >= 0 && _pressed < _links.size() && !_highlightColor.isClear()) {
        const ui::TextRange range = _links[_pressed].range;
        const std::vector<ui::TextLine> lines = visibleLines();
        for (const ui::TextLine &line : lines) {
            const int from = std::max(range.location, line.start);
            const int to = std::min(range.end(), line.start + line.length);
            if (from >= to)
                continue;
            const double x0 = ui::lineWidth(line.text.left(from - line.start), font());
            const double x1 = ui::lineWidth(line.text.left(to - line.start), font());
            painter.fillRect(ui::Rect(rect.left() + line.rect.left() + x0,
                                 rect.top() + line.rect.top(), x1 - x0, line.rect.height()),
                _highlightColor.toQColor());
        }
    }
    // The text is drawn after the highlight so that it stays on top.
    ui::Label::draw(painter, rect);
}

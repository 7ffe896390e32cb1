/*
 * Draws a single line of text that ignores touches until addHrefLink gives it a link. From then on
 * _href decides both how far pointInside reaches and whether touchesEnded calls the delegate. The
 * delegate receives the label and can read the link from href().
 */
#include "chat/CustomLable.h"

#include "ui/Touch.h"

CustomLable::CustomLable(const ui::Rect &frame, ui::View *superview) : ui::Label(frame, superview)
{
    setFont(ui::Font::system(12));
    setTextAlignment(ui::TextAlignment::Center);
    setBackgroundColor(ui::Color::clear());
    setTextColor(ui::Color::hex(QStringLiteral("#9d9e9e")));
    setNumberOfLines(1);
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
}

void CustomLable::setDeleagate(CustomLableDelegate *delegate, QObject *context)
{
    // The bare pointer is used only while the context object lives; with a null context,
    // deleagate() answers null and no link touch is reported.
    _delegate = delegate;
    _context = context;
}

void CustomLable::addHrefLink(const QString &href)
{
    _href = href;
    setTextColor(ui::Color::hex(QStringLiteral("#3fa5f2")));
    setUserInteractionEnabled(true);
}

bool CustomLable::pointInside(const ui::Point &p) const
{
    if (_href.isNull())
        return ui::Label::pointInside(p);
    // Small text gets a larger target: a run of 40 x 12 points accepts touches over 60 x 32.
    return bounds().adjusted(-kTouchMargin, -kTouchMargin, kTouchMargin, kTouchMargin).contains(p);
}

// The empty handlers replace the base label's handling: only the place where a touch ends matters
// here.
void CustomLable::touchesBegan(const ui::Touch &) { }

void CustomLable::touchesMoved(const ui::Touch &) { }

void CustomLable::touchesCancelled(const ui::Touch &) { }

void CustomLable::touchesEnded(const ui::Touch &touch)
{
    const ui::Point p = touch.locationIn(this);
    const ui::Rect area
        = bounds().adjusted(-kTouchMargin, -kTouchMargin, kTouchMargin, kTouchMargin);
    // Checked again at the end of the touch, since a finger may have slid away: more than 10
    // points outside the run, nothing is reported.
    if (area.contains(p) && !_href.isNull() && deleagate())
        deleagate()->userHitHrefLink(this);
}

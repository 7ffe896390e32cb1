/*
 * Picks a title, colours and images for the current control state and sets the image before the
 * title in one row. The per-state setters store a value under a state key and call refresh, which
 * looks up what the state calls for and pushes it into the label and the image view. Layout is
 * only requested there; layoutSubviews does it later from the same title and image sizes that
 * sizeThatFits uses. The background image is no subview: draw looks it up and paints it.
 */
#include "ui/Button.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QPainter>

#include <cmath>

namespace ui {

Button::Button(Type type, View *superview)
    : Control(Rect(), superview),
      _type(type),
      _title(new Label(Rect(), this)),
      _image(new ImageView(Image(), this))
{
    _title->setFont(Font::system(type == Type::System ? 15 : 18));
    _title->setNumberOfLines(1);
    _title->setLineBreakMode(LineBreak::TruncateMiddle);
    _image->setContentMode(ContentMode::Center);
    refresh();
}

// The lookup tries the exact combination of state bits, then the selected entry if that bit is
// set, then the normal entry, then the fallback. With entries for normal and selected only, a
// highlighted selected button gets the selected one and a highlighted unselected button the normal
// one.
template <typename T> T Button::pick(const QMap<int, T> &map, int state, const T &fallback)
{
    if (auto it = map.constFind(state); it != map.constEnd())
        return *it;
    // A highlighted selected button falls back to the selected look before the normal one.
    if ((state & kSelected) && map.contains(kSelected))
        return map.value(kSelected);
    return map.value(kNormal, fallback);
}

void Button::setTitle(const QString &title, int state)
{
    _titles.insert(state, title);
    refresh();
}

QString Button::title(int state) const
{
    return pick(_titles, state, QString());
}

void Button::setAttributedTitle(const std::optional<AttributedString> &title, int state)
{
    if (title)
        _attributedTitles.insert(state, *title);
    else
        _attributedTitles.remove(state);
    refresh();
}

std::optional<AttributedString> Button::attributedTitle(int state) const
{
    // These tests mirror the lookup order of pick, so nullopt means that no entry applies. Past
    // them pick finds a stored value and its empty fallback is not used.
    if (!_attributedTitles.contains(state) && !_attributedTitles.contains(kNormal)
        && !((state & kSelected) && _attributedTitles.contains(kSelected)))
        return std::nullopt;
    return pick(_attributedTitles, state, AttributedString());
}

void Button::setTitleColor(const Color &color, int state)
{
    _titleColors.insert(state, color);
    refresh();
}

Color Button::titleColor(int state) const
{
    const Color fallback = _type == Type::System
        ? ((state & kDisabled) ? Color::rgb(142, 142, 147) : tintColor())
        : Color::whiteColor();
    // A disabled system button turns grey even if a normal colour was set. Without this early
    // return, pick would answer with that normal colour; only a colour stored for this exact state
    // replaces the grey.
    if (_type == Type::System && (state & kDisabled) && !_titleColors.contains(state))
        return fallback;
    return pick(_titleColors, state, fallback);
}

void Button::setImage(const Image &image, int state)
{
    _images.insert(state, image);
    refresh();
}

Image Button::image(int state) const
{
    return pick(_images, state, Image());
}

void Button::setBackgroundImage(const Image &image, int state)
{
    _backgrounds.insert(state, image);
    refresh();
}

Image Button::backgroundImage(int state) const
{
    return pick(_backgrounds, state, Image());
}

void Button::setContentEdgeInsets(const EdgeInsets &in)
{
    _contentInsets = in;
    refresh();
}

void Button::setTitleEdgeInsets(const EdgeInsets &in)
{
    _titleInsets = in;
    refresh();
}

void Button::setImageEdgeInsets(const EdgeInsets &in)
{
    _imageInsets = in;
    refresh();
}

void Button::setAdjustsImageWhenHighlighted(bool on)
{
    _dimWhenHighlighted = on;
    update();
}

void Button::stateDidChange()
{
    refresh();
}

void Button::tintColorDidChange()
{
    View::tintColorDidChange();
    // Only the system type derives its title colour from the tint, so a custom button has nothing
    // to recompute.
    if (_type == Type::System)
        refresh();
}

void Button::refresh()
{
    const int s = state();
    // An attributed title that applies to the state wins over a plain one, even if the plain one
    // was set for this exact state.
    if (auto at = attributedTitle(s))
        _title->setAttributedText(at);
    else
        _title->setText(title(s));
    _title->setTextColor(titleColor(s));
    Image img = image(s);
    // An image stored for exactly this state is taken as the pressed look already and is not
    // dimmed on top.
    if (!img.isNull() && (s & kHighlighted) && _dimWhenHighlighted && !_images.contains(s)) {
        // The platform dims the normal image while the finger is down.
        _image->setAlpha(0.6);
    } else {
        _image->setAlpha(1);
    }
    if (_type == Type::System && !_images.contains(s) && (s & kHighlighted))
        _title->setAlpha(0.2);
    else
        _title->setAlpha(1);
    _image->setImage(img);
    _title->setHidden(_title->text().isEmpty());
    _image->setHidden(img.isNull());
    invalidateIntrinsicContentSize();
    // Deferred: a button made inside its superview's constructor must not lay out a
    // half-built superview.
    setNeedsLayout();
    update();
}

Size Button::titleSize() const
{
    if (_title->text().isEmpty())
        return Size(0, 0);
    return _title->sizeThatFits(Size(0, 0));
}

bool Button::pointInside(const Point &p) const
{
    // With zero insets, or on a disabled or hidden button, the base class decides. Otherwise left
    // and right insets of -10 on a button 40 wide accept x from -10 with a width of 40 + 20 = 60.
    if (_hitInsets.isZero() || !isEnabled() || isHidden())
        return Control::pointInside(p);
    const Rect b = bounds();
    return Rect(b.x() + _hitInsets.left, b.y() + _hitInsets.top,
        b.width() - (_hitInsets.left + _hitInsets.right),
        b.height() - (_hitInsets.top + _hitInsets.bottom))
        .contains(p);
}

Size Button::sizeThatFits(const Size &) const
{
    const Size t = titleSize();
    const Size i = currentImage().size();
    // Widths add up because the parts stand side by side, while the taller part sets the height.
    // Only the content insets count here; title and image insets shift the parts without changing
    // the wanted size.
    double w = t.width() + i.width() + _contentInsets.left + _contentInsets.right;
    double h = std::max(t.height(), i.height()) + _contentInsets.top + _contentInsets.bottom;
    // A system button with a title is at least 30 high before insets. One with only an image keeps
    // the height of its image.
    if (_type == Type::System && t.height() > 0)
        h = std::max(h, 30.0 + _contentInsets.top + _contentInsets.bottom);
    return Size(w, h);
}

Size Button::intrinsicContentSize() const
{
    return sizeThatFits(Size());
}

void Button::layoutSubviews()
{
    const Rect content = insetRect(bounds(), _contentInsets);
    Size t = titleSize();
    const Size i = currentImage().size();
    // Insets that push the title right take room from it: a tight button truncates the title
    // rather than clipping its last glyph.
    const double titleShift = std::max(0.0, _titleInsets.left - _titleInsets.right);
    // In a content area 100 wide, an image of 20 and a title shift of 10 leave the title at most
    // 70. The inner max keeps the width from going negative in a very small button.
    t.setWidth(std::min(t.width(), std::max(0.0, content.width() - i.width() - titleShift)));
    const double total = t.width() + i.width();
    double x = content.left();
    switch (contentHorizontalAlignment()) {
    case HorizontalAlignment::Left:
        break;
    case HorizontalAlignment::Right:
        x = content.right() - total;
        break;
    default:
        // Centre and fill both start here: 100 of content with an image of 20 and a title of 50
        // puts the image at 15 and the title at 35.
        x = content.left() + (content.width() - total) / 2;
        break;
    }
    auto yFor = [&](double h) {
        switch (contentVerticalAlignment()) {
        case VerticalAlignment::Top:
            return content.top();
        case VerticalAlignment::Bottom:
            return content.bottom() - h;
        default:
            return content.top() + (content.height() - h) / 2;
        }
    };
    // The insets move each part without changing the other's place.
    Rect imageRect(x, yFor(i.height()), i.width(), i.height());
    // Opposite insets are subtracted, so left 6 with right 0 moves the part 6 to the right, and
    // equal insets cancel out.
    imageRect.translate(
        _imageInsets.left - _imageInsets.right, _imageInsets.top - _imageInsets.bottom);
    Rect titleRect(x + i.width(), yFor(t.height()), t.width(), t.height());
    titleRect.translate(
        _titleInsets.left - _titleInsets.right, _titleInsets.top - _titleInsets.bottom);
    // Fill widens the title's frame from where it already starts to the right edge of the content;
    // the image keeps its size.
    if (contentHorizontalAlignment() == HorizontalAlignment::Fill)
        titleRect.setWidth(std::max(0.0, content.right() - titleRect.left()));
    _image->setFrame(imageRect);
    _title->setFrame(titleRect);
}

Rect Button::titleRect() const
{
    return _title->frame();
}

Rect Button::imageRect() const
{
    return _image->frame();
}

void Button::draw(QPainter &painter, const Rect &rect)
{
    const Image bg = currentBackgroundImage();
    if (!bg.isNull())
        bg.draw(painter, rect);
}

}  // namespace ui

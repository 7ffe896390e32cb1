/*
 * Shows the top item's title, title view and bar buttons, with a back button named after the item
 * below. setItems() and each item's changed signal lead to rebuild(), which discards the old item
 * views, makes new ones and lays the bar out at once. layoutSubviews() then places the back button
 * and left views from the left, the right views from the right, and fits the title between them.
 * Buttons made for items belong to the bar; custom views and title views are only borrowed and are
 * detached, not deleted.
 */
#include "ui/NavigationBar.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

constexpr double kEdgeMargin = 8;
constexpr double kItemSpacing = 6;
constexpr double kItemFontSize = 16;

// The back chevron, drawn once at the device scale.
Image chevron(const Color &color)
{
    // The image is sized in pixels but drawn in points: at a scale of 2 it is 26 by 42 pixels, and
    // the scaled painter lets the path keep its 13 by 21 coordinates.
    const double scale = Image::deviceScale();
    QImage img(QSize(int(13 * scale), int(21 * scale)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QPen pen(color.toQColor(), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath path;
    path.moveTo(10.5, 2);
    path.lineTo(2.5, 10.5);
    path.lineTo(10.5, 19);
    p.drawPath(path);
    // The painter must let go of the image before it is wrapped and returned.
    p.end();
    return Image(img, scale);
}

}  // namespace

NavigationItem *NavigationBar::topItem() const
{
    // Null once the item has been destroyed, as the pointer is guarded.
    return _top;
}

NavigationItem *NavigationBar::backItem() const
{
    return _backItem;
}

NavigationBar::NavigationBar(View *superview)
    : View(Rect(0, 0, 0, kStatusBarHeight + kBarHeight), superview)
{
    _titleLabel = new Label(Rect(), this);
    _backButton = new Button(Button::Type::System, this);
    setObjectName(QStringLiteral("navigationBar"));
    _titleLabel->setFont(_titleFont);
    _titleLabel->setTextAlignment(TextAlignment::Center);
    _titleLabel->setObjectName(QStringLiteral("navigationTitle"));
    _backButton->setObjectName(QStringLiteral("backButton"));
    _backButton->titleLabel()->setFont(Font::system(kItemFontSize));
    // The chevron sits 4 points in from the bar's margin and the title 8 points right of it:
    // the button's own width must include both, see layoutSubviews.
    _backButton->setContentHorizontalAlignment(Control::HorizontalAlignment::Left);
    _backButton->setContentEdgeInsets(EdgeInsets{0, 4, 0, 0});
    _backButton->setTitleEdgeInsets(EdgeInsets{0, 4, 0, -4});
    _backButton->addTarget(
        this,
        [this](Control *) {
            // A back action runs only while its context object lives, so it cannot call into a
            // destroyed owner. A null context therefore switches the action off.
            if (_backAction && _backContext)
                _backAction();
        },
        Control::kTouchUpInside);
    // Set before the rebuild, which reads the tint for the chevron and the item buttons.
    setTintColor(Color::rgb(0, 122, 255));
    rebuild();
}

void NavigationBar::setItems(NavigationItem *top, NavigationItem *back)
{
    // The old connections go first. The controller passes the same items again on many updates,
    // and without this each call would add one more rebuild per change.
    if (_top)
        disconnect(_top, nullptr, this, nullptr);
    if (_backItem)
        disconnect(_backItem, nullptr, this, nullptr);
    _top = top;
    _backItem = back;
    if (top)
        connect(top, &NavigationItem::changed, this, &NavigationBar::rebuild);
    if (back)
        connect(back, &NavigationItem::changed, this, &NavigationBar::rebuild);
    rebuild();
}

void NavigationBar::setBackAction(QObject *context, std::function<void()> action)
{
    _backContext = context;
    _backAction = std::move(action);
}

void NavigationBar::setBarTintColor(const Color &c)
{
    _barTint = c;
    update();
}

void NavigationBar::setTranslucent(bool on)
{
    _translucent = on;
    update();
}

void NavigationBar::setBarStyle(BarStyle s)
{
    _style = s;
    // Only a title that is still black turns white; any other colour set by a caller stays.
    if (s == BarStyle::Black && _titleColor == Color::black())
        setTitleTextAttributes(_titleFont, Color::whiteColor());
    update();
}

void NavigationBar::setBackgroundImage(const Image &image)
{
    _backgroundImage = image;
    update();
}

void NavigationBar::setShadowImage(const Image &image)
{
    _shadowImage = image;
    update();
}

void NavigationBar::setTitleTextAttributes(const Font &font, const Color &color)
{
    _titleFont = font;
    _titleColor = color;
    _titleLabel->setFont(font);
    _titleLabel->setTextColor(color);
    // A new font changes the title's fitted width, on which its frame depends.
    setNeedsLayout();
}

void NavigationBar::setStatusBarInset(double inset)
{
    _statusInset = inset;
    setNeedsLayout();
}

View *NavigationBar::titleView() const
{
    return _shownTitleView;
}

QString NavigationBar::backTitle() const
{
    if (!_backItem)
        return QString();
    // An explicit back item wins whatever its length, even with an empty title.
    if (BarButtonItem *b = _backItem->backBarButtonItem())
        return b->title();
    const QString t = _backItem->title();
    // A long title does not fit beside the new screen's title.
    return t.size() > 6 ? QStringLiteral("返回") : t;
}

void NavigationBar::clearItemViews()
{
    // Views still listed as custom go back to their owner unharmed; the others came from
    // makeButton() and are deleted here.
    for (View *v : std::as_const(_leftViews) + _rightViews) {
        if (_customViews.contains(v))
            v->removeFromSuperview();
        else
            delete v;
    }
    _leftViews.clear();
    _rightViews.clear();
    _customViews.clear();
    if (_shownTitleView) {
        _shownTitleView->removeFromSuperview();
        _shownTitleView = nullptr;
    }
}

// Returns a view already sized, since layoutSubviews() reads only its bounds and sets its
// position. A custom view keeps the size it came with.
View *NavigationBar::viewForItem(BarButtonItem *item)
{
    if (View *custom = item->customView()) {
        addSubview(custom);
        _customViews << custom;
        return custom;
    }
    Button *b = item->makeButton(this, tintColor(), kItemFontSize);
    Size s = b->sizeThatFits(Size(kGreatestFinite, kBarHeight));
    // A positive item width is used as it is. Otherwise a fitted width of 18 grows to 30, which
    // keeps short titles easy to hit, and one of 52 stays.
    const double w = item->width() > 0 ? item->width() : std::max(30.0, s.width());
    b->setFrame(Rect(0, 0, w, kBarHeight));
    return b;
}

void NavigationBar::rebuild()
{
    // Nothing can be rebuilt until the constructor has made the button.
    if (!_backButton)
        return;
    // Also resets the shown title view to null, which the check for hiding the title label relies
    // on.
    clearItemViews();
    const bool hasBack = _backItem && !(_top && _top->hidesBackButton());
    QList<BarButtonItem *> left = _top ? _top->leftBarButtonItems() : QList<BarButtonItem *>();
    // The top item's own left items replace the back button unless it asks for both. A non-empty
    // list implies that there is a top item, so the last test needs no null check.
    const bool showBack = hasBack && (left.isEmpty() || _top->leftItemsSupplementBackButton());
    _backButton->setHidden(!showBack);
    if (showBack) {
        const Color tint = tintColor();
        _backButton->setTitle(backTitle());
        _backButton->setTitleColor(tint);
        _backButton->setTitleColor(tint.withAlpha(0.3), Control::kHighlighted);
        _backButton->setImage(chevron(tint));
    }
    for (BarButtonItem *item : left)
        _leftViews << viewForItem(item);
    if (_top)
        for (BarButtonItem *item : _top->rightBarButtonItems())
            _rightViews << viewForItem(item);
    if (_top && _top->titleView()) {
        _shownTitleView = _top->titleView();
        addSubview(_shownTitleView);
    }
    _titleLabel->setHidden(_shownTitleView != nullptr);
    // The text is set even while a title view covers for it, so the label is right when that view
    // goes.
    _titleLabel->setText(_top ? _top->title() : QString());
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews()
{
    if (!_backButton)  // a layout pass while the bar is still being built
        return;
    const double top = _statusInset;
    const double w = width();
    double left = kEdgeMargin;
    if (!_backButton->isHidden()) {
        // The fitting size leaves out the title insets; a widget clips its children, so the
        // button widens by as far as they move the title right, or the last glyph is cut.
        const Size s = _backButton->sizeThatFits(Size(w / 3, kBarHeight));
        const EdgeInsets in = _backButton->titleEdgeInsets();
        // With the insets from the constructor this is 4 - (-4) = 8 points.
        const double shift = std::max(0.0, in.left - in.right);
        // The back button gets at most a third of the bar, about 106 points of 320, so a long
        // title leaves room for the rest.
        _backButton->setFrame(Rect(left, top, std::min(s.width() + shift, w / 3), kBarHeight));
        left = _backButton->frame().right() + kItemSpacing;
    }
    for (View *v : std::as_const(_leftViews)) {
        // Each view keeps its size and is centred in height: one 30 high sits 7 points below the
        // bar's top.
        const Size s = v->bounds().size();
        v->setFrame(Rect(left, top + (kBarHeight - s.height()) / 2, s.width(), s.height()));
        left += s.width() + kItemSpacing;
    }
    double right = w - kEdgeMargin;
    // The first right item ends up outermost, and the following ones go inwards.
    for (View *v : std::as_const(_rightViews)) {
        const Size s = v->bounds().size();
        right -= s.width();
        v->setFrame(Rect(right, top + (kBarHeight - s.height()) / 2, s.width(), s.height()));
        right -= kItemSpacing;
    }
    // The title centres on the bar, moving aside only where the items would overlap it.
    const double room = std::max(0.0, std::min(w / 2 - left, right - w / 2));
    if (_shownTitleView) {
        // The title view keeps its own width up to the gap between the items.
        Size s = _shownTitleView->bounds().size();
        s.setWidth(std::min(s.width(), right - left));
        _shownTitleView->setFrame(Rect(w / 2 - s.width() / 2, top + (kBarHeight - s.height()) / 2,
            s.width(), std::min(s.height(), kBarHeight)));
    }
    // With a bar of 320, left at 100 and right at 280, room is min(60, 120) = 60. A title of 110
    // fits in 2 * 60 and is centred on the bar. A title of 150 does not, so the label takes the
    // whole gap from 100 to 280 and centres its text there.
    const Size ts = _titleLabel->sizeThatFits(Size(kGreatestFinite, kBarHeight));
    const double tw = std::min(ts.width(), 2 * room);
    if (tw >= ts.width() || room * 2 >= right - left - 1)
        _titleLabel->setFrame(Rect(w / 2 - tw / 2, top, tw, kBarHeight));
    else
        _titleLabel->setFrame(Rect(left, top, std::max(0.0, right - left), kBarHeight));
}

Size NavigationBar::sizeThatFits(const Size &size) const
{
    // With the standard inset this is 20 + 44 = 64, and 44 without a status bar.
    return Size(size.width(), _statusInset + kBarHeight);
}

void NavigationBar::draw(QPainter &painter, const Rect &rect)
{
    Q_UNUSED(rect);
    // Painting covers the whole bounds, so that a background image is scaled to the bar and not to
    // the part being redrawn.
    const Rect b = bounds();
    if (!_backgroundImage.isNull()) {
        _backgroundImage.draw(painter, b);
    } else {
        // A clear tint means none was set, and the style picks the fill.
        Color fill = _barTint.isClear()
            ? (_style == BarStyle::Black ? Color::white(0.1) : Color::white(0.97))
            : _barTint;
        // Translucency only caps the alpha: an opaque tint drops to 0.96, while one already at 0.5
        // stays.
        if (_translucent)
            fill = fill.withAlpha(std::min(fill.alpha(), 0.96));
        painter.fillRect(b, fill.toQColor());
    }
    if (_shadowImage.isNull()) {
        painter.fillRect(
            Rect(b.x(), b.bottom() - 0.5, b.width(), 0.5), Color::white(0, 0.3).toQColor());
    } else {
        // The shadow image lies inside the bar along its bottom edge, at its own height and
        // stretched to the bar's width.
        const double h = _shadowImage.size().height();
        _shadowImage.draw(painter, Rect(b.x(), b.bottom() - h, b.width(), h));
    }
}

}  // namespace ui

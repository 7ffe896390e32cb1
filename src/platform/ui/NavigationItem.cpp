/*
 * Holds what a screen gives to bars: button items, a navigation item that gathers them, and a tab
 * item. Most setters store a value and emit changed(), so a listener can read the new state back
 * through the getters. A navigation item also forwards the signal of the button items it adopts,
 * so listening to it covers them too. Custom and title views are held weakly, and having a
 * superview decides ownership: without one, the item deletes the view.
 */
#include "ui/NavigationItem.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/View.h"

namespace ui {

BarButtonItem::BarButtonItem(QObject *parent) : QObject(parent) { }

BarButtonItem::BarButtonItem(const QString &title, Style style, QObject *parent)
    : QObject(parent), _title(title), _style(style)
{ }

BarButtonItem::BarButtonItem(const Image &image, Style style, QObject *parent)
    : QObject(parent), _image(image), _style(style)
{ }

// Kinds without a text in systemTitle(), such as the spaces, end up with a null title.
BarButtonItem::BarButtonItem(SystemItem item, QObject *parent)
    : QObject(parent), _title(systemTitle(item)), _system(item)
{
    if (item == SystemItem::Done)
        _style = Style::Done;
}

BarButtonItem::BarButtonItem(View *customView, QObject *parent) : QObject(parent)
{
    setCustomView(customView);
}

BarButtonItem::~BarButtonItem()
{
    // A custom view not placed in a bar belongs to the item.
    if (_custom && !_custom->superview())
        delete _custom;
}

// The button is a snapshot: title, image, tint and enabled state are copied now and do not follow
// the item later. Only the tap reaches back, through trigger().
Button *BarButtonItem::makeButton(View *parent, const Color &barTint, double fontSize)
{
    auto *b = new Button(Button::Type::System, parent);
    b->titleLabel()->setFont(_style == Style::Done ? Font::bold(fontSize) : Font::system(fontSize));
    // An image wins over the title, and the insets matter only in that case. The title still names
    // the button object below.
    if (!_image.isNull()) {
        b->setImage(_image);
        b->setImageEdgeInsets(imageInsets());
    } else
        b->setTitle(_title);
    // The item's own tint comes first. With no tint set, barTint is used, at 0.3 alpha while
    // pressed and 0.35 while disabled.
    const Color tint = tintColor().value_or(barTint);
    b->setTitleColor(tint);
    b->setTitleColor(tint.withAlpha(0.3), Control::kHighlighted);
    b->setTitleColor(tint.withAlpha(0.35), Control::kDisabled);
    b->setEnabled(isEnabled());
    b->setObjectName(_title);
    // The guard turns null when the item is destroyed, so a tap on a button that outlived it does
    // nothing.
    QPointer<BarButtonItem> guard = this;
    b->addTarget(
        this,
        [guard](Control *) {
            if (guard)
                guard->trigger();
        },
        Control::kTouchUpInside);
    return b;
}

QString BarButtonItem::systemTitle(SystemItem item)
{
    switch (item) {
    case SystemItem::Done:
        return QStringLiteral("完成");
    case SystemItem::Cancel:
        return QStringLiteral("取消");
    case SystemItem::Edit:
        return QStringLiteral("编辑");
    case SystemItem::Save:
        return QStringLiteral("保存");
    case SystemItem::Add:
        return QStringLiteral("+");
    case SystemItem::Search:
        return QStringLiteral("搜索");
    default:
        return QString();
    }
}

void BarButtonItem::setTitle(const QString &title)
{
    _title = title;
    emit changed();
}

void BarButtonItem::setImageInsets(const EdgeInsets &insets)
{
    _imageInsets = insets;
    Q_EMIT changed();
}

void BarButtonItem::setImage(const Image &image)
{
    _image = image;
    emit changed();
}

void BarButtonItem::setCustomView(View *view)
{
    // Without this return, setting the same unplaced view again would delete it below and then
    // store a dangling pointer.
    if (_custom == view)
        return;
    if (_custom && !_custom->superview())
        delete _custom;
    _custom = view;
    emit changed();
}

void BarButtonItem::setEnabled(bool on)
{
    // A button made earlier keeps its look, but trigger() reads this flag at tap time, so a
    // disabled item ignores its taps at once.
    _enabled = on;
    emit changed();
}

void BarButtonItem::setTintColor(const std::optional<Color> &c)
{
    _tint = c;
    emit changed();
}

// No changed() is needed: buttons call trigger(), which looks up the action on each tap, so a new
// action also works for buttons already made. A null context leaves the item without effect.
void BarButtonItem::setAction(QObject *context, std::function<void(BarButtonItem *)> action)
{
    _context = context;
    _action = std::move(action);
}

void BarButtonItem::trigger()
{
    if (_enabled && _action && _context)
        _action(this);
}

NavigationItem::NavigationItem(QObject *parent) : QObject(parent) { }

void NavigationItem::setTitle(const QString &title)
{
    if (title == _title)
        return;
    _title = title;
    emit changed();
}

NavigationItem::~NavigationItem()
{
    // A title view that no bar shows belongs to the item, as it does when replaced.
    if (_titleView && !_titleView->superview())
        delete _titleView;
}

void NavigationItem::setTitleView(View *view)
{
    if (_titleView == view)
        return;
    // Listeners run during the emit and may destroy the old view, so it is held weakly and tested
    // again afterwards.
    const QPointer<View> replaced = _titleView;
    _titleView = view;
    emit changed();
    // The replaced view belongs to the item until then; one on a bar has left it as the bar
    // followed the change (otherwise it would belong to nobody).
    if (replaced && !replaced->superview())
        replaced->deleteLater();
}

void NavigationItem::setPrompt(const QString &p)
{
    _prompt = p;
    emit changed();
}

// Takes ownership only of items without a parent; others stay with their owner. The unique
// connection keeps an item set twice, or used on both sides, from forwarding each change twice.
// Null is accepted and ignored.
void NavigationItem::adopt(BarButtonItem *item)
{
    if (item && !item->parent())
        item->setParent(this);
    if (item)
        connect(
            item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
}

void NavigationItem::setBackBarButtonItem(BarButtonItem *item)
{
    adopt(item);
    _back = item;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool animated)
{
    Q_UNUSED(animated);
    _hidesBack = hides;
    emit changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool on)
{
    _supplement = on;
    emit changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item, bool animated)
{
    // A null item becomes an empty list, so passing null clears the left side.
    setLeftBarButtonItems(item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{}, animated);
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item, bool animated)
{
    setRightBarButtonItems(
        item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{}, animated);
}

namespace {
// Entries turn null when their item is destroyed elsewhere; they are skipped here, so callers get
// only live items, in their original order.
QList<BarButtonItem *> alive(const QList<QPointer<BarButtonItem>> &list)
{
    QList<BarButtonItem *> out;
    for (const auto &i : list)
        if (i)
            out << i;
    return out;
}
}  // namespace

QList<BarButtonItem *> NavigationItem::leftBarButtonItems() const
{
    return alive(_left);
}

QList<BarButtonItem *> NavigationItem::rightBarButtonItems() const
{
    return alive(_right);
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem *> &items, bool animated)
{
    Q_UNUSED(animated);
    _left.clear();
    for (BarButtonItem *i : items) {
        adopt(i);
        _left << i;
    }
    // Emitted once after the loop, so listeners see the finished list rather than each step.
    emit changed();
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem *> &items, bool animated)
{
    Q_UNUSED(animated);
    _right.clear();
    for (BarButtonItem *i : items) {
        adopt(i);
        _right << i;
    }
    emit changed();
}

TabBarItem::TabBarItem(QObject *parent) : QObject(parent) { }

TabBarItem::TabBarItem(
    const QString &title, const Image &image, const Image &selectedImage, QObject *parent)
    : QObject(parent), _title(title), _image(image), _selectedImage(selectedImage)
{ }

void TabBarItem::setTitle(const QString &t)
{
    _title = t;
    emit changed();
}

void TabBarItem::setImage(const Image &i)
{
    _image = i;
    emit changed();
}

void TabBarItem::setSelectedImage(const Image &i)
{
    _selectedImage = i;
    emit changed();
}

void TabBarItem::setBadgeValue(const QString &v)
{
    // QString compares null and empty as equal, so the second test tells them apart: going from
    // null to "" is still stored and signalled, while "3" to "3" is not.
    if (v == _badge && v.isNull() == _badge.isNull())
        return;
    _badge = v;
    emit changed();
}

void TabBarItem::setBadgeNumber(int n)
{
    // For example 5 gives "5", while 0 and -2 both give a null text; clearing twice signals only
    // once.
    setBadgeValue(n > 0 ? QString::number(n) : QString());
}

void TabBarItem::setEnabled(bool on)
{
    _enabled = on;
    emit changed();
}

// Empty when no colour was set for that state; the selected colour does not fall back to the
// normal one.
std::optional<Color> TabBarItem::titleColor(bool selected) const
{
    return selected ? _selectedTitleColor : _titleColor;
}

void TabBarItem::setTitleColor(const Color &c, bool selected)
{
    (selected ? _selectedTitleColor : _titleColor) = c;
    emit changed();
}

}  // namespace ui

/*
 * Keeps a list of child screens, shows the view of the selected one and draws a row of buttons for
 * choosing between them. A tap runs from the button through TabBar::tapped() to
 * selectTabFromUser(), which asks the delegate and then uses the same setSelectedIndex() as
 * selection from code; show() swaps the views. Screens can be set and selected before the view
 * loads: loadView() then builds the bar and catches up from _tabs and _selected.
 */
#include "ui/TabBarController.h"

// Application.h's inline window accessors need the complete type.
#include "ui/Window.h"

#include "ui/Application.h"
#include "ui/BadgeView.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

#include <QPainter>

namespace ui {

namespace {
constexpr double kIconSize = 25;
constexpr double kTabStatusBarHeight = 20;
}  // namespace

// One tab: an icon over a small title, with a badge at the icon's top right.
class TabButton : public Control {
public:
    TabButton(TabBar *bar, int index) : Control(Rect(), bar), _bar(bar), _index(index)
    {
        _icon = new ImageView(Image(), this);
        _icon->setContentMode(ContentMode::Center);
        _title = new Label(Rect(), this);
        _title->setFont(Font::system(10));
        _title->setTextAlignment(TextAlignment::Center);
        _badge = new BadgeView(this);
        // The index is fixed for the button's life, so a changed list of items needs new buttons,
        // which TabBar::rebuild() makes.
        addTarget(
            bar,
            [this](Control *) {
                if (_bar)
                    _bar->tapped(_index);
            },
            kTouchUpInside);
    }
    void show(TabBarItem *item, bool selected, const Color &on, const Color &off)
    {
        const Color color = item->titleColor(selected).value_or(selected ? on : off);
        // A selected item without a selected image keeps its normal one. Only template images take
        // the tint.
        Image img
            = selected && !item->selectedImage().isNull() ? item->selectedImage() : item->image();
        if (!img.isNull() && img.renderingMode() == Image::RenderingMode::Template)
            _icon->setTintColor(color);
        _icon->setImage(img);
        _title->setText(item->title());
        _title->setTextColor(color);
        _badge->setValue(item->badgeValue());
        setEnabled(item->isEnabled());
        setObjectName(item->title());
        setNeedsLayout();
    }
    void layoutSubviews() override
    {
        if (!_badge)  // a layout pass while the button is still being built
            return;
        const double w = width();
        const bool hasTitle = !_title->text().isEmpty();
        // With a title the icon sits 4 points down to leave room below; alone in a 49-point bar it
        // is centred at (49 - 25) / 2 = 12.
        const double iconTop = hasTitle ? 4 : (height() - kIconSize) / 2;
        _icon->setFrame(Rect((w - kIconSize) / 2, iconTop, kIconSize, kIconSize));
        _title->setFrame(Rect(0, iconTop + kIconSize + 2, w, 14));
        const Size bs = _badge->sizeThatFits(Size(w, BadgeView::kHeight));
        // The badge is centred 2 points right of the icon's right edge, whatever its width: in a
        // 75-point tab that is 37.5 + 12.5 + 2 = 52.
        _badge->setFrame(
            Rect(w / 2 + kIconSize / 2 - bs.width() / 2 + 2, 2, bs.width(), bs.height()));
    }
    BadgeView *badge() const { return _badge; }

private:
    QPointer<TabBar> _bar;
    int _index;
    ImageView *_icon = nullptr;
    Label *_title = nullptr;
    BadgeView *_badge = nullptr;
};

TabBar::TabBar(View *superview) : View(Rect(0, 0, 375, kHeight), superview)
{
    setObjectName(QStringLiteral("tabBar"));
}

void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // Items may outlive the list, so the old connections are cut; an item kept in both lists would
    // otherwise refresh the bar twice for one change.
    for (const auto &i : _items)
        if (i)
            disconnect(i, nullptr, this, nullptr);
    _items.clear();
    for (TabBarItem *i : items) {
        _items << i;
        connect(i, &TabBarItem::changed, this, &TabBar::refresh);
    }
    rebuild();
}

QList<TabBarItem *> TabBar::items() const
{
    QList<TabBarItem *> out;
    for (const auto &i : _items)
        out << i.data();
    return out;
}

void TabBar::rebuild()
{
    qDeleteAll(_buttons);
    _buttons.clear();
    for (int i = 0; i < _items.size(); ++i)
        _buttons << new TabButton(this, i);
    refresh();
    setNeedsLayout();
}

void TabBar::refresh()
{
    // An item destroyed meanwhile reads as null here, and its button keeps the look it had.
    for (int i = 0; i < _buttons.size(); ++i)
        if (_items.value(i))
            static_cast<TabButton *>(_buttons.at(i))
                ->show(_items.at(i), i == _selected, _selectedTint, _unselectedTint);
}

BadgeView *TabBar::badgeAt(int index) const
{
    auto *b = static_cast<TabButton *>(_buttons.value(index));
    return b ? b->badge() : nullptr;
}

void TabBar::setSelectedIndex(int index)
{
    _selected = index;
    refresh();
}

void TabBar::setBarTintColor(const Color &c)
{
    _barTint = c;
    update();
}

void TabBar::setSelectedTintColor(const Color &c)
{
    _selectedTint = c;
    refresh();
}

void TabBar::setUnselectedTintColor(const Color &c)
{
    _unselectedTint = c;
    refresh();
}

void TabBar::setTranslucent(bool on)
{
    _translucent = on;
    update();
}

void TabBar::setBackgroundImage(const Image &i)
{
    _backgroundImage = i;
    update();
}

void TabBar::setShadowImage(const Image &i)
{
    _shadowImage = i;
    update();
}

void TabBar::setTapAction(QObject *context, std::function<void(int)> action)
{
    _tapContext = context;
    _tapAction = std::move(action);
}

void TabBar::tapped(int index)
{
    // The action is not run once its context object is gone, as it may refer to that object.
    if (_tapAction && _tapContext)
        _tapAction(index);
}

void TabBar::layoutSubviews()
{
    const int n = int(_buttons.size());
    if (n == 0)
        return;
    const double w = width() / n;
    for (int i = 0; i < n; ++i)
        _buttons.at(i)->setFrame(Rect(i * w, 0, w, kHeight));
}

void TabBar::draw(QPainter &painter, const Rect &rect)
{
    Q_UNUSED(rect);
    const Rect b = bounds();
    if (!_backgroundImage.isNull()) {
        _backgroundImage.draw(painter, b);
    } else {
        Color fill = _barTint.isClear() ? Color::white(0.97) : _barTint;
        // A translucent bar caps the alpha at 0.96: an opaque tint drops from 1 to 0.96, while one
        // of 0.5 stays as it is.
        if (_translucent)
            fill = fill.withAlpha(std::min(fill.alpha(), 0.96));
        painter.fillRect(b, fill.toQColor());
    }
    if (_shadowImage.isNull())
        painter.fillRect(Rect(b.x(), 0, b.width(), 0.5), Color::white(0, 0.3).toQColor());
    else
        _shadowImage.draw(painter, Rect(b.x(), 0, b.width(), _shadowImage.size().height()));
}

// The tab bar controller's own view, which lays out the bar and the shown tab.
TabBarController::TabBarController(QObject *parent) : ContainerViewController(parent) { }

void TabBarController::loadView()
{
    View *v = loadContainerView();
    // The bar has to exist before show() below, which reaches it through tabBar(); with _bar still
    // null that would ask for the view again.
    _bar = new TabBar(v);
    _bar->setTapAction(this, [this](int index) { selectTabFromUser(index); });
    tabItemsChanged();
    if (_selected >= 0)
        show(_selected);
    v->setNeedsLayout();
}

TabBar *TabBarController::tabBar()
{
    if (!_bar)
        view();
    return _bar;
}

void TabBarController::tabItemsChanged()
{
    if (!_bar)
        return;
    QList<TabBarItem *> items;
    for (ViewController *vc : viewControllers())
        items << vc->tabBarItem();
    _bar->setItems(items);
    _bar->setSelectedIndex(_selected);
}

// Replaces the tabs but keeps the shown screen selected if it is still in the list: with B shown,
// going from A, B, C to C, B selects index 1. If it is gone, or none was shown yet, the first tab
// is selected.
void TabBarController::setViewControllers(const QList<ViewController *> &vcs, bool animated)
{
    Q_UNUSED(animated);
    ViewController *old = _shown;
    for (ViewController *vc : viewControllers())
        if (!vcs.contains(vc)) {
            if (vc == _shown) {
                if (vc->isViewLoaded())
                    vc->view()->removeFromSuperview();
                // Cleared so that show() does not treat the removed screen as the one that leaves.
                _shown = nullptr;
            }
            vc->removeFromParentViewController();
        }
    _tabs.clear();
    for (ViewController *vc : vcs) {
        addChildViewController(vc);
        _tabs << vc;
        vc->didMoveToParentViewController(this);
    }
    tabItemsChanged();
    int index = old ? viewControllers().indexOf(old) : -1;
    if (index < 0)
        index = vcs.isEmpty() ? -1 : 0;
    // Reset so that setSelectedIndex() does not return early when the number is the same but the
    // screen behind it is another.
    _selected = -1;
    setSelectedIndex(index);
}

// Destroyed screens are skipped, so indexes count only the live ones.
QList<ViewController *> TabBarController::viewControllers() const
{
    QList<ViewController *> out;
    for (const auto &vc : _tabs)
        if (vc)
            out << vc;
    return out;
}

ViewController *TabBarController::selectedViewController() const
{
    return viewControllers().value(_selected);
}

void TabBarController::setSelectedViewController(ViewController *vc)
{
    const int index = viewControllers().indexOf(vc);
    if (index >= 0)
        setSelectedIndex(index);
}

// Accepts -1 for no selection and ignores an index that is out of range or already selected.
// Before the view loads only the number is stored, and loadView() shows it later.
void TabBarController::setSelectedIndex(int index)
{
    if (index < -1 || index >= viewControllers().size() || index == _selected)
        return;
    _selected = index;
    if (_bar)
        _bar->setSelectedIndex(index);
    if (isViewLoaded())
        show(index);
}

bool TabBarController::selectTabFromUser(int index)
{
    ViewController *vc = viewControllers().value(index);
    if (!vc)
        return false;
    if (auto *d = delegate(); d && !d->shouldSelectViewController(this, vc))
        return false;
    if (index == _selected) {
        // A tap on the selected tab takes its stack back to the root, as on the device.
        if (auto *nav = qobject_cast<NavigationController *>(vc))
            nav->popToRootViewController(true);
    } else {
        setSelectedIndex(index);
    }
    // Reported for a tap on the already selected tab too.
    if (auto *d = delegate())
        d->didSelectViewController(this, vc);
    return true;
}

// Swaps the shown view for that of tab `index`; an index without a screen just removes the old
// view. Appearance calls are passed on only while this controller has itself appeared, with both
// begin calls before the views change and both end calls after.
void TabBarController::show(int index)
{
    ViewController *to = viewControllers().value(index);
    ViewController *from = _shown;
    if (to == from)
        return;
    const bool onShow = appearance() == Appearance::Appeared;
    if (onShow && from)
        from->beginAppearanceTransition(false, false);
    if (onShow && to)
        to->beginAppearanceTransition(true, false);
    if (from && from->isViewLoaded())
        from->view()->removeFromSuperview();
    // Set before updateTabBarVisibility(), which works on _shown. layoutChild() comes after that
    // call because it reads the _barHidden it sets.
    _shown = to;
    if (to) {
        view()->insertSubviewBelow(to->view(), tabBar());
        updateTabBarVisibility(false);
        layoutChild(to);
    }
    if (onShow && from)
        from->endAppearanceTransition();
    if (onShow && to)
        to->endAppearanceTransition();
    if (onShow)
        setNeedsStatusBarAppearanceUpdate();
}

bool TabBarController::isTabBarHidden() const
{
    auto *nav = qobject_cast<NavigationController *>(selectedViewController());
    return nav && nav->wantsBottomBarHidden();
}

void TabBarController::updateTabBarVisibility(bool animated)
{
    Q_UNUSED(animated);
    if (!isViewLoaded())
        return;
    _barHidden = isTabBarHidden();
    tabBar()->setHidden(_barHidden);
    if (auto *nav = qobject_cast<NavigationController *>(_shown.data()))
        nav->setBottomBar(_barHidden ? 0 : TabBar::kHeight, tabBar()->isTranslucent());
}

void TabBarController::layoutContent()
{
    if (!_bar)  // a layout pass while the view is still being built
        return;
    const Rect b = view()->bounds();
    // In a view 667 high the bar starts at 667 - 49 = 618. It is then raised to the front, as a
    // child's view may reach under it.
    tabBar()->setFrame(Rect(0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight));
    view()->bringSubviewToFront(tabBar());
    if (_shown)
        layoutChild(_shown);
}

// A navigation stack gets the full bounds and is told the bar's height. Any other screen runs
// under the bar only if it extends to the bottom edge and either the bar is translucent or the
// screen accepts opaque bars. In 667 points with the bar shown, it is then 667 high with a bottom
// guide of 49, else 618 high with a guide of 0.
void TabBarController::layoutChild(ViewController *vc)
{
    const Rect b = view()->bounds();
    const double bar = _barHidden ? 0 : TabBar::kHeight;
    if (auto *nav = qobject_cast<NavigationController *>(vc)) {
        nav->view()->setFrame(b);
        nav->setBottomBar(bar, tabBar()->isTranslucent());
        return;
    }
    const bool under = (vc->edgesForExtendedLayout() & kEdgeBottom)
        && (tabBar()->isTranslucent() || vc->extendedLayoutIncludesOpaqueBars());
    vc->view()->setFrame(Rect(0, 0, b.width(), under ? b.height() : b.height() - bar));
    vc->setLayoutGuides(
        Application::shared().isStatusBarHidden() ? 0 : kTabStatusBarHeight, under ? bar : 0);
}

ViewController *TabBarController::childViewControllerForStatusBarStyle() const
{
    return selectedViewController();
}

}  // namespace ui

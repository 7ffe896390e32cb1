// Tabs of screens under a tab bar: items with titles, images and badges, a selected tab, a
// delegate that may refuse a selection, and a bar that hides under pushed screens asking it.
#pragma once

#include "ui/ContainerViewController.h"
#include "ui/View.h"

namespace ui {

class BadgeView;
class ImageView;
class Label;
class TabBar;
class TabBarController;
class TabBarItem;

// The row of tab buttons.
class TabBar : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 49;
    explicit TabBar(View *superview = nullptr);

    void setItems(const QList<TabBarItem *> &items);
    QList<TabBarItem *> items() const;
    int selectedIndex() const { return _selected; }
    void setSelectedIndex(int index);
    Color barTintColor() const { return _barTint; }
    void setBarTintColor(const Color &c);
    // The colour of the selected tab's title (and template image); unselected tabs are grey.
    Color selectedTintColor() const { return _selectedTint; }
    void setSelectedTintColor(const Color &c);
    Color unselectedTintColor() const { return _unselectedTint; }
    void setUnselectedTintColor(const Color &c);
    bool isTranslucent() const { return _translucent; }
    void setTranslucent(bool on);
    Image backgroundImage() const { return _backgroundImage; }
    void setBackgroundImage(const Image &i);
    Image shadowImage() const { return _shadowImage; }
    void setShadowImage(const Image &i);

    // The button view of tab `index` and its badge (for tests and screens that style them).
    View *buttonAt(int index) const { return _buttons.value(index); }
    BadgeView *badgeAt(int index) const;
    // Asked on a tap of tab `index`.
    void setTapAction(QObject *context, std::function<void(int)> action);

    void layoutSubviews() override;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    friend class TabButton;
    void rebuild();
    void refresh();
    void tapped(int index);
    QList<QPointer<TabBarItem>> _items;
    QList<View *> _buttons;
    int _selected = -1;
    Color _barTint;
    Color _selectedTint = Color::rgb(0, 122, 255);
    Color _unselectedTint = Color::rgb(146, 146, 146);
    bool _translucent = true;
    Image _backgroundImage;
    Image _shadowImage;
    QPointer<QObject> _tapContext;
    std::function<void(int)> _tapAction;
};

// May refuse a tab and is told of each selection; operations are optional.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController *, ViewController *) { return true; }
    virtual void didSelectViewController(TabBarController *, ViewController *) { }
};

class TabBarController : public ContainerViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject *parent = nullptr);

    void setViewControllers(const QList<ViewController *> &vcs, bool animated = false);
    QList<ViewController *> viewControllers() const;
    int selectedIndex() const { return _selected; }
    // Selection from code is not put to the delegate.
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;
    void setSelectedViewController(ViewController *vc);
    TabBar *tabBar();
    TabBarControllerDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(TabBarControllerDelegate *d) { _delegate = d; }

    // A user's tap on tab `index`: the delegate may refuse; true when selected.
    bool selectTabFromUser(int index);
    // Whether the bar is hidden now for the selected stack's top screen.
    bool isTabBarHidden() const;
    void updateTabBarVisibility(bool animated);
    void tabItemsChanged();

    ViewController *childViewControllerForStatusBarStyle() const override;

protected:
    void loadView() override;

private:
    void layoutContent() override;
    void layoutChild(ViewController *vc);
    void show(int index);

    QList<QPointer<ViewController>> _tabs;
    int _selected = -1;
    TabBar *_bar = nullptr;
    bool _barHidden = false;
    WeakDelegate<TabBarControllerDelegate> _delegate;
};

}  // namespace ui

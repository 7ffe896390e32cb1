// The navigation controller of every tab and flow: a ZQNavBar, the bar hidden for screens that
// ask, swipe-back on above the root of the stack and off on the root, portrait only.
#pragma once

#include "framework/ZQNavigationChildAppearance.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"

#include <memory>
#include <optional>

class ZQNavigationInteractiveTransition;

class ZQNavigationController : public ui::NavigationController,
                               public ui::NavigationControllerDelegate,
                               public ZQNavigationChildAppearance {
    Q_OBJECT
public:
    explicit ZQNavigationController(QObject *parent = nullptr);
    // init, then the screen as the only one of the stack.
    explicit ZQNavigationController(ui::ViewController *root, QObject *parent = nullptr);
    ~ZQNavigationController() override;

    // The swipe-back gate, made on first use.
    ZQNavigationInteractiveTransition *transition();

    // Pushes as usual, then makes `transition` the delegate of the swipe-back gesture.
    void pushViewController(ui::ViewController *vc, bool animated);

    // Both also give a screen above the root that has no left button of its own the back arrow.
    void childViewDidAppear(ui::ViewController *screen) override;
    void willShowViewController(
        ui::NavigationController *nav, ui::ViewController *vc, bool animated) override;
    void didShowViewController(
        ui::NavigationController *nav, ui::ViewController *vc, bool animated) override;

    StatusBarStyle preferredStatusBarStyle() const override;
    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

    // The app-wide look of navigation bars made afterwards (set once at start-up).
    struct Appearance {
        std::optional<ui::Font> titleFont;
        std::optional<ui::Color> titleColor;
    };
    static void setAppearance(const Appearance &appearance);
    static Appearance appearance();

protected:
    // The swipe-back gate takes the gesture once the stack has a view.
    void viewDidLoad() override;
    // The root of a presented stack without a left button of its own gets a close button.
    void viewWillAppear(bool animated) override;
    ui::NavigationBar *createNavigationBar(ui::View *superview) override;

private:
    std::unique_ptr<ZQNavigationInteractiveTransition> _transition;
};

// The UI kit's navigation stack: a bar themed from the kit's appearance, no swipe back while a
// push runs or at the root, the top screen's status bar, and screens that asked to be dropped
// leaving the stack, one per shown screen, once another screen has shown.
#pragma once

#include "ui/Gesture.h"
#include "ui/NavigationController.h"
#include "ui/View.h"

class ZQCKNavigationController : public ui::NavigationController,
                                 public ui::NavigationControllerDelegate,
                                 public ui::GestureDelegate {
    Q_OBJECT
public:
    explicit ZQCKNavigationController(QObject *parent = nullptr);
    explicit ZQCKNavigationController(ui::ViewController *root, QObject *parent = nullptr);

    // The first screen of the stack; null when it is empty.
    ui::ViewController *rootViewController() const;

    // Switches the swipe back off until the pushed screen has shown, then pushes.
    void pushViewController(ui::ViewController *vc, bool animated);

    // The top screen's style; light content when the stack is empty.
    StatusBarStyle preferredStatusBarStyle() const override;
    ui::ViewController *childViewControllerForStatusBarStyle() const override { return nullptr; }

    void willShowViewController(
        ui::NavigationController *nav, ui::ViewController *vc, bool animated) override;
    void didShowViewController(
        ui::NavigationController *nav, ui::ViewController *vc, bool animated) override;
    bool shouldBegin(ui::GestureRecognizer *recognizer) override;

protected:
    void viewDidLoad() override;
};

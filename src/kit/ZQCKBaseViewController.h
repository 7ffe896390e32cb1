// The UI kit's own base screen, apart from the app's: it shows or hides the navigation bar
// itself, hides the tab bar above the first screen of its stack, installs the kit's back arrow
// and title label, takes its looks from the kit's appearance, tells first appearances from
// later ones and may ask its navigation controller to drop it once another screen shows.
#pragma once

#include "ui/View.h"
#include "ui/ViewController.h"

// A screen that says whether the bar is hidden while it is on top.
class ZQCKNavigationBarHiding {
public:
    virtual ~ZQCKNavigationBarHiding() = default;
    virtual bool hidesNavigationBarWhenPushed() const = 0;
};

class ZQCKBaseViewController : public ui::ViewController, public ZQCKNavigationBarHiding {
    Q_OBJECT
public:
    explicit ZQCKBaseViewController(QObject *parent = nullptr);
    ~ZQCKBaseViewController() override;

    // Set once the screen has appeared (did) or begun to appear (will); never reset.
    bool isAppearFirst() const { return _isAppearFirst; }
    bool isWillAppearFirst() const { return _isWillAppearFirst; }
    // Asks ZQCKNavigationController to drop the screen after another screen has shown.
    bool shouldRomoveWhenViewDisappear() const { return _shouldRomoveWhenViewDisappear; }
    void setShouldRomoveWhenViewDisappear(bool on) { _shouldRomoveWhenViewDisappear = on; }

    // False: the bar shows.
    bool hidesNavigationBarWhenPushed() const override { return false; }
    // True in a stack above its first screen. (The stack reads the platform flag, which is set
    // for every kit screen; it asks it only of screens above the first.)
    bool hidesBottomBarWhenPushed() const;
    // The appearance's status-bar style.
    StatusBarStyle preferredStatusBarStyle() const override;
    // Also the kit's title label.
    void setTitle(const QString &title) override;

protected:
    // Overrides call these first.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    virtual void viewWillAppearFisrtHandle();
    virtual void viewWillAppearUnFisrtHandle();
    virtual void viewDidAppearFisrtHandle();
    virtual void viewDidAppearUnFisrtHandle();

private:
    QString kitClassName() const;

    bool _isAppearFirst = false;
    bool _isWillAppearFirst = false;
    bool _shouldRomoveWhenViewDisappear = false;
};

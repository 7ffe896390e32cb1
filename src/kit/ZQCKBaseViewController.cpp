/*
 * Gives view controllers a shared look and splits their appearance events. Status bar style and
 * background come from the shared ZQCKUIApperance, and controllers above the root of a navigation
 * stack get a back arrow. Two separate flags send the first will-appear and did-appear to one hook
 * and later ones to another; the hooks here only log.
 */
#include "kit/ZQCKBaseViewController.h"

#include "kit/UIViewControllerZQCKNaviItem.h"
#include "kit/ZQCKLog.h"
#include "kit/ZQCKUIApperance.h"

#include "ui/NavigationController.h"
#include "ui/View.h"

ZQCKBaseViewController::ZQCKBaseViewController(QObject *parent) : ui::ViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

ZQCKBaseViewController::~ZQCKBaseViewController()
{
    // The derived parts are already destroyed here, so virtual calls resolve at this level and
    // metaObject() can no longer name a subclass.
    ZQCKLog::log("内存释放 dealloc:%@",
        QStringLiteral("<%1: 0x%2>").arg(kitClassName()).arg(quintptr(this), 0, 16));
}

QString ZQCKBaseViewController::kitClassName() const
{
    return className().isEmpty() ? QString::fromLatin1(metaObject()->className()) : className();
}

// Worked out from the navigation stack, not from the value set in the constructor: in a stack [A,
// B], A gives false and B true. Without a navigation controller it is false.
bool ZQCKBaseViewController::hidesBottomBarWhenPushed() const
{
    ui::NavigationController *nav = navigationController();
    return nav && nav->viewControllers().value(0) != this;
}

ui::ViewController::StatusBarStyle ZQCKBaseViewController::preferredStatusBarStyle() const
{
    return ZQCKUIApperance::sharedInstance()->statusStyle();
}

void ZQCKBaseViewController::setTitle(const QString &title)
{
    ui::ViewController::setTitle(title);
    UIViewControllerZQCKNaviItem::ZQCK_setNaviTitle(this, title);
}

void ZQCKBaseViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ZQCKUIApperance::sharedInstance()->bgColor());
    setAutomaticallyAdjustsScrollViewInsets(true);
    setExtendedLayoutIncludesOpaqueBars(false);
    setEdgesForExtendedLayout(kEdgeLeft | kEdgeBottom | kEdgeRight);
    ui::NavigationController *nav = navigationController();
    // Tested once, when the view loads, so the controller must already be in its stack to get the
    // arrow. The root has nothing to go back to.
    if (nav && nav->viewControllers().value(0) != this)
        UIViewControllerZQCKNaviItem::ZQCK_setNaviBackArrow(this);
    ZQCKLog::log("内存释放 viewDidLoad:%@", static_cast<const QObject *>(this));
}

void ZQCKBaseViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (ui::NavigationController *nav = navigationController()) {
        const bool hides = hidesNavigationBarWhenPushed();
        // The bar is touched only when its state differs, so moving between controllers that agree
        // starts no needless change.
        if (hides != nav->isNavigationBarHidden())
            nav->setNavigationBarHidden(hides, animated);
    }
    if (!_isWillAppearFirst) {
        // Despite its name, the flag is true once the first appearance has happened. It is set
        // before the hook runs, so a nested call would count as a later one.
        _isWillAppearFirst = true;
        viewWillAppearFisrtHandle();
    } else {
        viewWillAppearUnFisrtHandle();
    }
}

void ZQCKBaseViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // Kept apart from the will-appear flag, so each event finds its own first time.
    if (!_isAppearFirst) {
        _isAppearFirst = true;
        viewDidAppearFisrtHandle();
    } else {
        viewDidAppearUnFisrtHandle();
    }
}

void ZQCKBaseViewController::viewWillAppearFisrtHandle()
{
    ZQCKLog::log("%@ viewWillFistAppealed", kitClassName());
}

void ZQCKBaseViewController::viewWillAppearUnFisrtHandle()
{
    ZQCKLog::log("%@ viewWillAppearUnFisrtHandle", kitClassName());
}

void ZQCKBaseViewController::viewDidAppearFisrtHandle()
{
    ZQCKLog::log("%@ viewDidFistAppealed", kitClassName());
}

void ZQCKBaseViewController::viewDidAppearUnFisrtHandle()
{
    ZQCKLog::log("%@ viewDidAppearUnFisrtHandle", kitClassName());
}

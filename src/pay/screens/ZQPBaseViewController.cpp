/*
 * Supplies the title label and the error overlay that payment screens share. One overlay is made
 * on demand, joined to the screen as a child and reused, so showing an error means updating it and
 * bringing it up again. Both showing and removing go through errorVC(), so even a removal creates
 * it.
 */
#include "pay/screens/ZQPBaseViewController.h"

#include "pay/screens/UIImagezqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPErrorViewController.h"
#include "pay/screens/ZQPUIApperance.h"

#include "sys/UrlError.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"

ZQPBaseViewController::ZQPBaseViewController(QObject *parent) : ui::ViewController(parent) { }

void ZQPBaseViewController::setTitle(const QString &title)
{
    ui::ViewController::setTitle(title);
    ui::NavigationItem *item = navigationItem();
    if (!item->titleView()) {
        auto *label = new ui::Label();
        label->setBackgroundColor(ui::Color::clear());
        label->setTextAlignment(ui::TextAlignment::Center);
        item->setTitleView(label);
    }
    if (auto *label = qobject_cast<ui::Label *>(item->titleView())) {
        label->setAttributedText(
            ui::AttributedString(title, ZQPUIApperance::shareInstance()->naviTitleAttributes()));
        label->sizeToFit();
    }
}

ZQPErrorViewController *ZQPBaseViewController::errorVC()
{
    if (!_errorVC) {
        _errorVC = new ZQPErrorViewController;
        // The call is virtual, so a tap on reload reaches the refreshAction of the screen in use.
        _errorVC->addTarget(this, [this] { refreshAction(); });
        addChildViewController(_errorVC);
    }
    return _errorVC;
}

void ZQPBaseViewController::addErrorViewWithError(const ZQPError &error)
{
    ZQPErrorViewController *overlay = errorVC();
    overlay->setErrorReason(error.reason());
    ui::View *root = view();
    ui::View *shown = overlay->view();
    // Shown again, it is moved to the top rather than copied.
    root->addSubview(shown);
    overlay->didMoveToParentViewController(this);
    // Remade and not added to, since the same view may still carry constraints from an earlier
    // error.
    shown->remakeConstraints([root](ui::layout::ConstraintMaker &m) { m.edges().equalTo(root); });
    const bool network = error.domain() == sys::UrlError::kDomain;
    // Other errors set an empty image, which clears a wifi icon left from before.
    overlay->setIconImage(
        network ? UIImagezqp::zqp_imageNamed(QStringLiteral("ic_find_wifi_n")) : ui::Image());
    overlay->hiddenRefreshButton(!network);
}

void ZQPBaseViewController::removeErrorView()
{
    ZQPErrorViewController *overlay = errorVC();
    overlay->willMoveToParentViewController(nullptr);
    // Asking for the view of an overlay that was never shown would build it just to remove it.
    if (overlay->isViewLoaded())
        overlay->view()->removeFromSuperview();
}

void ZQPBaseViewController::zqp_onBack()
{
    UIViewControllerzqp::zqp_defaultOnBack(this);
}

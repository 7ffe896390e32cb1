/*
 * Puts a back button on a screen and decides what a tap on it does. zqp_onBack lets a
 * ZQPBaseViewController answer for itself; other screens go to zqp_defaultOnBack, which tries the
 * screen's callback first and then dismisses or pops.
 */
#include "pay/screens/UIViewControllerzqp.h"

#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPBaseViewController.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerBackProtocol.h"

#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

#include <QPointer>

namespace UIViewControllerzqp {

void zqp_setBack(ui::ViewController *vc)
{
    if (!vc || vc->navigationItem()->leftBarButtonItem())
        return;
    zqp_setBackWithImage(vc, ZQPUIApperance::shareInstance()->naviBackImage());
}

void zqp_setBackWithImage(ui::ViewController *vc, const ui::Image &image)
{
    if (!vc)
        return;
    auto *item = new ui::BarButtonItem(
        UIImagezqp::zqp_imageWithRenderingOriginal(image), ui::BarButtonItem::Style::Plain, vc);
    item->setImageInsets(ui::EdgeInsets{5, 0, 0, 0});
    QPointer<ui::ViewController> screen = vc;
    item->setAction(vc, [screen](ui::BarButtonItem *) {
        if (screen)
            zqp_onBack(screen);
    });
    vc->navigationItem()->setLeftBarButtonItem(item);
}

// A null screen fails the cast and returns from the default. A base screen's own zqp_onBack must
// call zqp_defaultOnBack for the default, as calling this function would come straight back to it.
void zqp_onBack(ui::ViewController *vc)
{
    if (auto *base = qobject_cast<ZQPBaseViewController *>(vc))
        base->zqp_onBack();
    else
        zqp_defaultOnBack(vc);
}

void zqp_defaultOnBack(ui::ViewController *vc)
{
    if (!vc)
        return;
    // Being an adopter is not enough: with no callback set, the screen goes on to the navigation
    // below.
    if (auto *adopter = dynamic_cast<ZQPViewControllerBackProtocol *>(vc)) {
        if (const auto callback = adopter->zqp_backCallback()) {
            callback(ZQPViewControllerBackProtocol::kBackTypeUserLeft, QString(), std::nullopt);
            return;
        }
    }
    ui::NavigationController *nav = vc->navigationController();
    if (!nav)
        return;
    const QList<ui::ViewController *> stack = nav->viewControllers();
    if (!stack.isEmpty() && stack.first() == vc)
        nav->dismissViewController(true);
    else
        nav->popViewController(true);
}

void zqp_popCurrentViewController(ui::ViewController *vc)
{
    ui::NavigationController *nav = vc ? vc->navigationController() : nullptr;
    if (!nav)
        return;
    const QList<ui::ViewController *> stack = nav->viewControllers();
    // The index is -1 for a screen not in the stack and 0 for the first, and neither pops. In a
    // stack A, B, C with B as the screen, index 1 pops to A and takes C away too.
    const qsizetype index = stack.indexOf(vc);
    if (index > 0)
        nav->popToViewController(stack.at(index - 1), true);
}

}  // namespace UIViewControllerzqp

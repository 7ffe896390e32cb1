// The openers of the POS, Huabai and study-coin recharge screens.
#include "pay/screens/ZQPViewControllerManager.h"

#include "pay/core/ZQPLog.h"
#include "pay/screens/ZQPHuabaiViewController.h"
#include "pay/screens/ZQPPosPayViewController.h"
#include "pay/screens/ZQPRechargeStudyCoinViewController.h"

#include "ui/NavigationController.h"

namespace {

// Logs the opener's name and leaves the answer to the caller's block to each opener, as the two
// blocks take different arguments.
bool checkScreenNavi(ui::NavigationController *navi, const char *operation)
{
    if (navi == nullptr) {
        ZQPLog::error("navi 不能为空 %s", operation);
        return false;
    }
    return true;
}

}  // namespace

bool ZQPViewControllerManager::toPosPayViewControllerWithOrderId(
    const QString &orderId, ui::NavigationController *navi)
{
    if (!checkScreenNavi(navi, "ZQPViewControllerManager::toPosPayViewControllerWithOrderId"))
        return false;
    // The order id is passed on as given; an empty one is not refused here.
    navi->pushViewController(new ZQPPosPayViewController(orderId), true);
    return true;
}

void ZQPViewControllerManager::toHuaBaiViewWithOrderId(const QString &orderId, qint64 periods,
    ui::NavigationController *navi, const HuabaiCallback &callback)
{
    if (!checkScreenNavi(navi, "ZQPViewControllerManager::toHuaBaiViewWithOrderId")) {
        if (callback)
            callback(false, 0, QString());
        return;
    }
    // The last argument is the animation flag: periods 0 gives true and slides the screen in,
    // while periods 3 gives false and shows it at once.
    navi->pushViewController(new ZQPHuabaiViewController(orderId, periods, callback), periods == 0);
}

void ZQPViewControllerManager::toStudyCoinRechargeViewWithNavi(
    ui::NavigationController *navi, const QString &orderId, const RechargeCallback &callback)
{
    if (!checkScreenNavi(navi, "ZQPViewControllerManager::toStudyCoinRechargeViewWithNavi")) {
        if (callback)
            callback(false);
        return;
    }
    // The report comes while the user is on the recharge screen or leaving it, so the stack is
    // held by a guarded pointer and the pop is skipped if it is gone.
    QPointer<ui::NavigationController> weakNavi(navi);
    navi->pushViewController(
        new ZQPRechargeStudyCoinViewController(orderId,
            [weakNavi, callback](qint64, const std::optional<ZQPError> &, const QString &) {
                // Back type, error and action are all dropped, so the block's true means that the
                // screen reported, not that coins were bought. Popping first lets the block push
                // its next screen on a stack without the recharge screen.
                if (weakNavi)
                    weakNavi->popViewController(true);
                if (callback)
                    callback(true);
            }),
        true);
}

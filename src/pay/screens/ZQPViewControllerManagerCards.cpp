// The openers of the bank-card screens: the bank list, the card-number entry, the card form
// (new or rebinding) and the saved-card payment panel.
#include "pay/screens/ZQPViewControllerManager.h"

#include "pay/core/ZQPLog.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/screens/ZQPAddBankInfoViewController.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPBankListViewController.h"
#include "pay/screens/ZQPBankNumViewController.h"
#include "pay/screens/ZQPBankPayViewController.h"
#include "pay/screens/ZQPUIApperance.h"
#include "sys/Format.h"

#include "ui/NavigationController.h"

namespace {

// The compact flag only picks between two spellings of the log text, with or without a space after
// "navi"; the check itself is the same. The bank list is the one opener here that asks for the
// compact form.
bool checkCardNavi(ui::NavigationController *navi, const char *operation, bool compact = false)
{
    if (navi != nullptr)
        return true;
    ZQPLog::error(compact ? "navi不能为空 %s" : "navi 不能为空 %s", operation);
    return false;
}

// Run after the checks for the navigation controller and the card or number, so when several
// arguments are missing only the first gap is logged.
bool checkOrder(const std::shared_ptr<ZQPOrderInfoModel> &orderInfo)
{
    if (orderInfo)
        return true;
    ZQPLog::error("订单信息不能为空");
    return false;
}

// Shared by both bank lists, which differ only in the callback. The order is passed on unchecked,
// so a null one still opens the list.
bool pushBankList(ui::NavigationController *navi,
    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo,
    ZQPBankListViewController::SelectCallback callback, const char *operation)
{
    if (!checkCardNavi(navi, operation, true))
        return false;
    auto *list = new ZQPBankListViewController(std::move(callback));
    // The order is set before the push, so the list already has it when it comes on screen.
    list->setOrderInfo(orderInfo);
    navi->pushViewController(list, true);
    return true;
}

}  // namespace

bool ZQPViewControllerManager::toBankListViewWithNavi(
    ui::NavigationController *navi, const std::shared_ptr<ZQPOrderInfoModel> &orderInfo)
{
    // The null callback is what makes this list one for viewing only.
    return pushBankList(
        navi, orderInfo, nullptr, "ZQPViewControllerManager::toBankListViewWithNavi:orderInfo:");
}

bool ZQPViewControllerManager::toBankListViewWithNavi(ui::NavigationController *navi,
    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, const BankCallback &callback)
{
    // A bank is picked long after this call returns, and the navigation controller may be gone by
    // then. The guarded pointer then reads null, the pop is skipped and the block still gets the
    // bank.
    QPointer<ui::NavigationController> stack(navi);
    return pushBankList(
        navi, orderInfo,
        [stack, callback](const std::shared_ptr<ZQPBankInfoModel> &bank) {
            // Popping comes first so that a screen the block pushes lands above the one that
            // opened the list. In the reverse order the pop would take away the block's new screen
            // instead of the list.
            if (stack)
                stack->popViewController(true);
            if (callback)
                callback(bank);
        },
        "ZQPViewControllerManager::toBankListViewWithNavi:orderInfo:callback:");
}

bool ZQPViewControllerManager::toRebindBankViewWithNavi(ui::NavigationController *navi,
    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo,
    const std::shared_ptr<ZQPPayCardModel> &payCard)
{
    if (!checkCardNavi(
            navi, "ZQPViewControllerManager::toRebindBankViewWithNavi:orderInfo:payCard:"))
        return false;
    // Must stay ahead of the push, which dereferences payCard to read its id.
    if (!payCard) {
        ZQPLog::error("银行信息不能为空");
        return false;
    }
    if (!checkOrder(orderInfo))
        return false;
    // Only the saved card's id is handed to the form, where toAddBankInfoViewWithNavi passes the
    // typed number in the same position.
    navi->pushViewController(new ZQPAddBankInfoViewController(orderInfo, payCard->cardId), true);
    return true;
}

bool ZQPViewControllerManager::toAddBankInfoViewWithNavi(ui::NavigationController *navi,
    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, const QString &bankNum)
{
    if (!checkCardNavi(
            navi, "ZQPViewControllerManager::toAddBankInfoViewWithNavi:orderInfo:bankNum:"))
        return false;
    // Only an empty or null number is refused here; length and digits are not looked at.
    if (bankNum.isEmpty()) {
        ZQPLog::error("银行卡号不能为空");
        return false;
    }
    if (!checkOrder(orderInfo))
        return false;
    navi->pushViewController(new ZQPAddBankInfoViewController(orderInfo, bankNum), true);
    return true;
}

bool ZQPViewControllerManager::toAddBankNumWithNavi(
    ui::NavigationController *navi, const std::shared_ptr<ZQPOrderInfoModel> &orderInfo)
{
    if (!checkCardNavi(navi, "ZQPViewControllerManager::toAddBankNumWithNavi:orderInfo:"))
        return false;
    if (!checkOrder(orderInfo))
        return false;
    // The card-number entry needs just the order, so this opener has no card or number to check.
    navi->pushViewController(new ZQPBankNumViewController(orderInfo), true);
    return true;
}

// Shows the panel in an alert and not on the stack. Only the navigation controller is checked; a
// null payInfo still opens the panel.
bool ZQPViewControllerManager::toBankPayViewWithPay(const std::shared_ptr<ZQPPayInfoModel> &payInfo,
    qint64 payCardId, ui::NavigationController *navi)
{
    if (!checkCardNavi(navi, "ZQPViewControllerManager::toBankPayViewWithPay:payCardId:navi:"))
        return false;
    auto *panel = new ZQPBankPayViewController(payInfo, payCardId);
    // The panel is not pushed, so it is told separately which stack to use, before its view is
    // asked for below.
    panel->setNavi(navi);
    // Guards both steps: without payInfo, or without an order inside it, the title is formatted
    // with a null price instead of dereferencing a null pointer.
    const auto order = payInfo ? payInfo->orderInfoModel : nullptr;
    ZQPAlertViewController *alert = ZQPAlertViewController::showAlertWithTitle(
        sys::format(QStringLiteral("￥%@"), order ? order->productPrice() : QString()),
        panel->view());
    alert->setTitleColor(ZQPUIApperance::shareInstance()->darkTextColor());
    // The alert is created from the panel's view alone; this makes the panel's controller a child
    // of the alert as well.
    alert->addChildViewController(panel);
    // The alert told its children of its first appearance before the panel joined it.
    panel->beginAppearanceTransition(true, false);
    // Closes the transition begun on the line above. The two calls belong together, since an
    // appearance that is begun but not ended leaves the panel halfway.
    panel->endAppearanceTransition();
    return true;
}

/*
 * Opens the module's result, password and web screens and brings a payment flow to its end. The
 * cancelling, finishing and order-detail calls, a success whose screen is suppressed, and a return
 * home without a checkout screen all run through finishPayResult, which calls the block stored in
 * ZQPPayActionManager and then pops the stack. The methods are static, yet they read
 * notShowResultSucView and finishPayPopVC from the shared instance, so both must be set before the
 * flow reaches its end. Result screens are pushed on the given navigation controller, while the
 * password entry sits inside an alert.
 */
#include "pay/screens/ZQPViewControllerManager.h"

#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPLog.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPPayActionManager.h"
#include "pay/screens/ZQPPayFailViewController.h"
#include "pay/screens/ZQPPaySucViewController.h"
#include "pay/screens/ZQPPwdSettingViewController.h"
#include "pay/screens/ZQPPwdVerifyViewController.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPWebPageViewController.h"

#include "ui/AlertView.h"
#include "ui/NavigationController.h"

#include <QCoreApplication>

namespace {

const QString kToResultSucAction = QStringLiteral("toResultSuc");
const QString kToOrderDetailAction = QStringLiteral("toOrderDetail");

// The operation name goes into the log line only, so the log tells which opener was called without
// a stack.
bool checkNavi(ui::NavigationController *navi, const char *operation)
{
    if (navi == nullptr) {
        ZQPLog::error("navi 不能为空 %s", operation);
        return false;
    }
    return true;
}

// The checkout screen is known by its class name (its own or a base class's), whatever
// namespace it sits in.
bool isOrderViewController(const QObject *vc)
{
    // The walk starts at the object's own class and climbs to the root, so a subclass of the
    // checkout screen matches too. The match rests on the class name as text: renaming the class
    // without changing the constant would make toPayHomeViewWithNavi miss it.
    const QLatin1String wanted(ZQPViewControllerManager::kOrderViewControllerClassName);
    for (const QMetaObject *meta = vc->metaObject(); meta != nullptr; meta = meta->superClass()) {
        const QLatin1String name(meta->className());
        const qsizetype cut = name.lastIndexOf(QLatin1String("::"));
        // Cuts at the last "::", so "pay::ZQPOrderViewController" has cut 3 and is compared from
        // position 5. A name without a namespace gives -1 and is compared whole.
        if ((cut < 0 ? name : name.sliced(cut + 2)) == wanted)
            return true;
    }
    return false;
}

// The address is not checked here: an empty one still pushes the page, which then loads nothing.
bool pushWebPage(
    ui::NavigationController *navi, const QString &url, const QString &title, const char *operation)
{
    if (!checkNavi(navi, operation))
        return false;
    auto *page = new ZQPWebPageViewController(url);
    page->setTitle(title);
    navi->pushViewController(page, true);
    return true;
}

// Null and empty titles both take the fallback, which is decoded as UTF-8 because the callers pass
// Chinese literals.
QString orDefault(const QString &title, const char *fallback)
{
    return title.isEmpty() ? QString::fromUtf8(fallback) : title;
}

}  // namespace

ZQPViewControllerManager &ZQPViewControllerManager::sharedInstance()
{
    static ZQPViewControllerManager manager;
    return manager;
}

bool ZQPViewControllerManager::toPayHomeViewWithNavi(ui::NavigationController *navi)
{
    // A missing navigation controller counts as a stack without a checkout screen.
    if (navi != nullptr) {
        for (ui::ViewController *vc : navi->viewControllers()) {
            if (isOrderViewController(vc)) {
                // Going back to the checkout screen keeps the flow open: the result block is not
                // called on this path.
                navi->popToViewController(vc, true);
                return true;
            }
        }
    }
    return finishPayResult(2, std::nullopt, QString());
}

bool ZQPViewControllerManager::cancelPayWithNavi(ui::NavigationController *)
{
    return finishPayResult(1, std::nullopt, QString());
}

bool ZQPViewControllerManager::finishPayWithNavi(
    ui::NavigationController *navi, qint64 backType, const std::optional<ZQPError> &error)
{
    // The navigation controller is only tested for presence. The pop uses the one that holds
    // finishPayPopVC, which can be a different one.
    if (navi == nullptr) {
        ZQPLog::error("navi不能为空 %s", "ZQPViewControllerManager::finishPayWithNavi");
        return false;
    }
    return finishPayResult(backType, error, QString());
}

bool ZQPViewControllerManager::toOrderDetailViewWithNavi(
    ui::NavigationController *, const QString &)
{
    return finishPayResult(0, std::nullopt, kToOrderDetailAction);
}

// The block runs before the pop, so the caller hears the result while the flow's screens are still
// on the stack. The return value says whether a block was there to hear it, not whether anything
// was popped.
bool ZQPViewControllerManager::finishPayResult(
    qint64 backType, const std::optional<ZQPError> &error, const QString &action)
{
    // A copy: the block may start a new flow that replaces the stored one while it runs.
    const ZQPPayActionManager::PayResultCallback callback
        = ZQPPayActionManager::sharedInstance().payResultCallback();
    if (!callback)
        return false;
    callback(backType, error, action);
    // Read after the block has run, so a screen the block destroyed shows up as null here and a
    // value the block stored is the one used.
    ui::ViewController *popTo = sharedInstance().finishPayPopVC;
    if (popTo != nullptr) {
        // A screen that was already taken off its stack has no navigation controller, and then no
        // pop takes place.
        if (ui::NavigationController *navi = popTo->navigationController())
            navi->popToViewController(popTo, true);
    }
    return true;
}

bool ZQPViewControllerManager::toPaySucViewWithResulModel(
    const std::shared_ptr<ZQPPayResultModel> &resultModel, ui::NavigationController *navi)
{
    if (!checkNavi(navi, "ZQPViewControllerManager::toPaySucViewWithResulModel"))
        return false;
    // Tested before the model, so a suppressed success ends the flow even with a null model. The
    // result is true whether or not a block was stored for finishPayResult to call.
    if (sharedInstance().notShowResultSucView) {
        finishPayResult(0, std::nullopt, kToResultSucAction);
        return true;
    }
    if (resultModel == nullptr) {
        ZQPLog::error(
            "resultModel 不能为空 %s", "ZQPViewControllerManager::toPaySucViewWithResulModel");
        return false;
    }
    navi->pushViewController(new ZQPPaySucViewController(resultModel), true);
    return true;
}

bool ZQPViewControllerManager::toPayFailViewWithResulModel(
    const std::shared_ptr<ZQPPayResultModel> &resultModel, ui::NavigationController *navi)
{
    if (!checkNavi(navi, "ZQPViewControllerManager::toPayFailViewWithResulModel"))
        return false;
    // Checked here because the screen is built around the model; a refusal pushes nothing and
    // leaves the flow open.
    if (resultModel == nullptr) {
        ZQPLog::error(
            "resultModel 不能为空 %s", "ZQPViewControllerManager::toPayFailViewWithResulModel");
        return false;
    }
    navi->pushViewController(new ZQPPayFailViewController(resultModel), true);
    return true;
}

void ZQPViewControllerManager::toVerifyPwdViewWithNavi(
    ui::NavigationController *navi, const VerifyPwdCallback &callback)
{
    if (!checkNavi(navi, "ZQPViewControllerManager::toVerifyPwdViewWithNavi")) {
        // The block is answered even on refusal, so a caller waiting for a password is not left
        // without a reply.
        if (callback)
            callback(QString(), nullptr);
        return;
    }
    // The entry is handed the navigation controller because it is shown in an alert and not pushed
    // on that stack itself.
    auto *entry = new ZQPPwdVerifyViewController(nullptr, navi);
    ZQPAlertViewController *alert = ZQPAlertViewController::showAlertWithTitle(
        QStringLiteral("请输入支付密码"), entry->view());
    alert->setTitleColor(ZQPUIApperance::shareInstance()->darkTextColor());
    alert->addChildViewController(entry);
    // The alert is on show before its content's screen joins it: that screen appears now, which
    // gives the box the keyboard.
    entry->beginAppearanceTransition(true, false);
    entry->endAppearanceTransition();
    // The block can be called after the alert has closed. The guarded pointer then reads null,
    // where a raw one would dangle.
    QPointer<ZQPAlertViewController> weakAlert(alert);
    entry->setCallback(
        [callback, weakAlert](const QString &password, ZQPPwdVerifyViewController *) {
            if (callback)
                callback(password, weakAlert.data());
        });
}

bool ZQPViewControllerManager::toPwdSettingViewWithNavi(ui::NavigationController *navi)
{
    if (!checkNavi(navi, "ZQPViewControllerManager::toPwdSettingViewWithNavi"))
        return false;
    navi->pushViewController(new ZQPPwdSettingViewController(), true);
    return true;
}

bool ZQPViewControllerManager::toUserProtocolViewWithNavi(ui::NavigationController *navi)
{
    return pushWebPage(navi, ZQPAccountManager::shareInstance()->agreementWebUrl(),
        QStringLiteral("服务协议"), "ZQPViewControllerManager::toUserProtocolViewWithNavi");
}

bool ZQPViewControllerManager::toPayHelpViewWithNavi(ui::NavigationController *navi)
{
    return pushWebPage(navi, ZQPAccountManager::shareInstance()->payKeyWebUrl(),
        QStringLiteral("一键支付说明"), "ZQPViewControllerManager::toPayHelpViewWithNavi");
}

void ZQPViewControllerManager::showAlertWithTitle(
    const QString &title, const QString &message, const QString &cancelButtonTitle)
{
    // No further buttons and no handler are passed, so the caller does not learn when the alert is
    // dismissed.
    ui::AlertView::show(title, message, orDefault(cancelButtonTitle, "确定"), {},
        QCoreApplication::instance(), nullptr);
}

// The block is called only for the action button and then with true. Cancelling is silent, so a
// caller must not wait for false.
void ZQPViewControllerManager::showAlertWithTitle(const QString &title, const QString &message,
    const QString &cancelButtonTitle, const QString &actionButtonTitle,
    const std::function<void(bool)> &callback)
{
    ui::AlertView::show(title, message, orDefault(cancelButtonTitle, "取消"),
        {orDefault(actionButtonTitle, "确定")}, QCoreApplication::instance(),
        [callback](ui::AlertView *, int index) {
            // The cancel button is index 0, the action button 1.
            if (index == 1 && callback)
                callback(true);
        });
}

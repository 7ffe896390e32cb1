/*
 * Hands the app's environment, keys and signed-in account to the payment module and wraps its
 * requests and screens. configEnvironment is the centre: the account layer reaches it through a
 * small interface object, and both screen getters run it first so that the module works with the
 * present account. requestWithPath does not run it and so relies on an earlier registration.
 * clearUserRegistration takes back only the user's part.
 */
#include "pay/adapter/ZQPayTool.h"

#include "account/ZQPayToolInterface.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPaySdk.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Text.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <QPointer>

namespace {

// The account layer calls through an object with a virtual method, which a static function cannot
// override, so this one forwards.
class PayToolForAccounts final : public ZQPayToolInterface {
public:
    void configEnvironment() override { ZQPayTool::configEnvironment(); }
};

ui::ViewController *moduleSetPwdScreen(ZQPaySdk::PayResultCallback done)
{
    return ZQPaySdk::setPwdViewControllerWithCallback(std::move(done));
}

ZQPayTool::SetPwdScreenMaker &setPwdScreenMaker()
{
    // Handed out by reference, so that the setter below replaces the very maker the next screen
    // request calls.
    static ZQPayTool::SetPwdScreenMaker maker = moduleSetPwdScreen;
    return maker;
}

}  // namespace

ZQPayTool *ZQPayTool::shareInstance()
{
    static ZQPayTool tool;
    return &tool;
}

void ZQPayTool::configEnvironment()
{
    // The app's development environment goes to the module's test environment, never to the
    // module's own development one.
    const qint64 payDeploy
        = ZQPAPIUrlDeploy::deployEnvTypeForAppEnvType(ZQDeployEnv::sharedInstance()->envType());
    ZQPaySdk::setPayDeploy(payDeploy);
    ZQPaySdk::registerSandBox(false);
    Common *common = Common::shareInstance();
    // No device identifier: the module reads the app's own from the same keychain item when a
    // request first needs it, so no launch decrypts it (and loads the cipher library) for that.
    ZQPaySdk::registerAppType(
        kAppType, DeployConfig::payAppKey(), QString(), common->system_name());
    ZQPaySdk::registerAlipayScheme(kAlipayScheme);
    // Derived from the same payDeploy as the server environment, so the UnionPay mode and the
    // server cannot drift apart.
    ZQPaySdk::registerUPPayMode(ZQPAPIUrlDeploy::upPayModeForDeployEnvType(payDeploy));
    const ZQUserAccount *account = common->curAccount();
    // Without an account, or with an id of 0 or less, an earlier user stays registered; taking it
    // out is the job of clearUserRegistration.
    if (account && account->personId() > 0) {
        ZQPaySdk::registerUserId(
            QString::number(account->personId()), kUserRole, account->authToken());
    }
    ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    look->setNaviBackImage(ui::Image::named(kNaviBackImageName));
    ui::TextAttributes title;
    title.color = ui::Color::rgb(60, 61, 61);
    title.font = ui::Font::system(kNaviTitleFontSize);
    look->setNaviTitleAttributes(title);
}

void ZQPayTool::requestWithPath(
    const QString &path, const sys::DictionaryPtr &param, PayCallback callback, QObject *context)
{
    // The slash between base address and path is put in here, so path comes without a leading one.
    ZQPaySdk::payWithPath(sys::format("%@/%@", ZQPAPIUrlDeploy::hostApiStr(), path), param,
        std::move(callback), context);
}

ui::ViewController *ZQPayTool::payViewControllerWithOrderId(
    const QString &orderId, bool notShowResultSuc, PayResultCallback callback)
{
    // Must come first: the module makes no checkout until registration is complete.
    configEnvironment();
    return ZQPaySdk::payViewControllerWithOrderId(orderId, notShowResultSuc, std::move(callback));
}

void ZQPayTool::clearUserRegistration()
{
    // Only the three values tied to the account go. The environment, app key and look do not
    // depend on who is signed in and stay.
    ZQPCustomData *data = ZQPCustomData::shareInstance();
    data->setUserId(QString());
    data->setUserRole(0);
    data->setAppAuthToken(QString());
}

ZQPayToolInterface *ZQPayTool::accountInterface()
{
    static PayToolForAccounts tool;
    return &tool;
}

void ZQPayTool::setSetPwdScreenMaker(SetPwdScreenMaker maker)
{
    // Calling an empty std::function throws, so null is swapped for the module's own maker and the
    // stored one can always be called.
    setPwdScreenMaker() = maker ? std::move(maker) : SetPwdScreenMaker(moduleSetPwdScreen);
}

ui::ViewController *ZQPayTool::getSetPwdControllerWithCallBack(SetPwdCallBack callBack)
{
    configEnvironment();
    // Fits the caller's four-argument block to the module's three-argument completion, with null
    // as the info. The block may be empty, hence the test before the call.
    auto done = [callBack = std::move(callBack)](
                    qint64 backType, const std::optional<ZQPError> &error, const QString &action) {
        if (callBack)
            callBack(backType, error, action, nullptr);
    };
    return setPwdScreenMaker()(std::move(done));
}

void ZQPayTool::createSetPwdControllerWithTarget(
    ui::ViewController *target, SetPwdCallBack callBack)
{
    // The flow may end after the target has been destroyed; the weak pointer then reads null and
    // the pop is left out, while the block still runs.
    QPointer<ui::ViewController> weakTarget(target);
    // When the module makes no screen, the completion runs inside this call, so callBack has
    // already heard the error by the time the null test below returns.
    ui::ViewController *screen = getSetPwdControllerWithCallBack(
        [weakTarget, callBack = std::move(callBack)](qint64 backType,
            const std::optional<ZQPError> &error, const QString &action,
            const sys::DictionaryPtr &info) {
            // The pop comes before the block, so that whatever the block pushes lands above the
            // target and is not popped with the setting screen.
            if (weakTarget) {
                if (ui::NavigationController *nav = weakTarget->navigationController())
                    nav->popToViewController(weakTarget, true);
            }
            if (callBack)
                callBack(backType, error, action, info);
        });
    if (!screen)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    ui::NavigationController *nav = weakTarget ? weakTarget->navigationController() : nullptr;
    if (!nav) {
        // Nowhere to show it: the screen is not kept, and its block is not heard of again.
        sys::logWarning("pay", "pay-password screen not shown: the target has no navigation");
        delete screen;
        return;
    }
    nav->pushViewController(screen, true);
}

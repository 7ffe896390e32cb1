// The page events the in-app web page answers, registered on its bridge in a fixed order. No
// handler acknowledges its event: answers go back as events of their own.
#include "shell/WebPageViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/SignUpChange.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "framework/CallAction.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIViewControllerHUD.h"
#include "framework/ZQActionSheet.h"
#include "shell/BaiduLocationHelper.h"
#include "shell/MyWebView.h"
#include "shell/QMInviteViewController.h"
#include "shell/ShareHelper.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQTabBarController.h"
#include "sys/Json.h"
#include "sys/Logger.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/TabBarController.h"

namespace {

using NSDictionaryJsonObject::integerValueForKey;
using NSDictionaryJsonObject::stringValueForKey;

constexpr const char *kWebBridgeLog = "web";
const QString kWebBridgeOrderHint = QStringLiteral("请使用老师端或使用浏览器进行该操作");
// Passed to isAuthorized in handleSendCouponPage; without this permission the contact picker
// doesn't open.
constexpr qint64 kWebBridgeIMPermission = 23;
constexpr qint64 kWebBridgeStudentRole = 2;

// The one holder that setCouponCardSender writes and sendCouponToIm reads, returned by reference
// so both see the same function. Being a function-local static it is built on first use, so a
// sender can be installed at any point of start-up without depending on initialization order. It
// starts empty, which sendCouponToIm tests before calling it.
WebPageViewController::CouponCardSender &webBridgeCouponSender()
{
    static WebPageViewController::CouponCardSender sender;
    return sender;
}

ZQUserAccount *webBridgeAccount()
{
    return Common::shareInstance()->mainAccount();
}

// True only when the account exists and is logged in, so a caller that has seen true may use
// webBridgeAccount() without its own null test.
bool webBridgeSignedIn()
{
    ZQUserAccount *account = webBridgeAccount();
    return account && account->isLogin();
}

// A screen of that class: the real one, or a stand-in for one.
bool webBridgeIsScreen(ui::ViewController *screen, const char *className)
{
    if (!screen)
        return false;
    return screen->inherits(className)
        || ViewControllerManager::screenClassName(screen) == QLatin1String(className);
}

}  // namespace

// Replaces whatever was installed before, for every web page at once; an empty function takes the
// sending away again.
void WebPageViewController::setCouponCardSender(CouponCardSender sender)
{
    webBridgeCouponSender() = std::move(sender);
}

// Wraps a handler in the two checks all events share: the screen still exists, and the page now
// shown may use the bridge. The handler gets the screen as an argument instead of capturing it, so
// it can rely on a live screen when it starts. Work that finishes later needs its own QPointer, as
// in handleLocation. An event added with onPerformAsync directly would skip both checks.
void WebPageViewController::registerBridgeHandler(
    const char *type, std::function<void(WebPageViewController *, const sys::Value &)> handler)
{
    QPointer<WebPageViewController> self(this);
    const QString name = QString::fromLatin1(type);
    _courier.onPerformAsync(name,
        [self, name, handler](CourierWebView *, const sys::Value &payload, Courier::Completion) {
            if (!self)
                return;
            // The page may have navigated away since it loaded: the page in front now decides.
            if (!self->isBridgePage()) {
                sys::logWarning(kWebBridgeLog, "event %@ from a page outside the platform", name);
                return;
            }
            handler(self, payload);
        });
}

// Binds each event name to a small captureless function; the longer answers live in the handle...
// methods. Questions from the page are answered through sendToPage with a paired event, such as
// getCheckLogin with setCheckLogin, while the other events act on the app and send nothing back.
void WebPageViewController::addJSListener()
{
    using Screen = WebPageViewController;
    registerBridgeHandler("toChat", [](Screen *s, const sys::Value &p) { s->handleToChat(p); });
    registerBridgeHandler("finish", [](Screen *s, const sys::Value &) { s->close(); });
    registerBridgeHandler("getAuthToken", [](Screen *s, const sys::Value &) {
        ZQUserAccount *account = webBridgeAccount();
        // authToken() is evaluated only when signed in, so a missing account is never
        // dereferenced. A signed-out page still gets its setAuthToken event, with an empty token,
        // and a null string is turned into an empty one before it is sent.
        const QString token = webBridgeSignedIn() ? account->authToken() : QString("");
        s->sendToPage(QStringLiteral("setAuthToken"),
            sys::Dictionary::create({{"auth_token", token.isNull() ? QString("") : token}}));
    });
    registerBridgeHandler("getUserInfo", [](Screen *s, const sys::Value &) {
        // A signed-out user gets the login screen and the page gets no setUserInfo for this
        // request, so the page has to ask again after the login.
        if (!webBridgeSignedIn()) {
            ViewControllerManager::defaultManager()->showLogin(true);
            return;
        }
        ZQUserAccount *account = webBridgeAccount();
        // An account without a person yields an empty dictionary, so the page still receives an
        // object to parse.
        const sys::DictionaryPtr person
            = account->person() ? account->person()->person() : sys::Dictionary::create();
        // The person travels as JSON text inside user_info, not as a nested object; the page has
        // to parse that string itself.
        const QString info = QString::fromUtf8(sys::Json::serialize(sys::Value(person), {true}));
        s->sendToPage(QStringLiteral("setUserInfo"),
            sys::Dictionary::create({{"auth_token", account->authToken()}, {"user_info", info}}));
    });
    registerBridgeHandler("toNewWindow", [](Screen *s, const sys::Value &p) {
        s->pushWebPage(stringValueForKey(p, QStringLiteral("web_url"), QString("")));
    });
    registerBridgeHandler("getVersionInfo", [](Screen *s, const sys::Value &) {
        const Common *common = Common::shareInstance();
        s->sendToPage(QStringLiteral("setVersionInfo"),
            sys::Dictionary::create({{"version", common->app_version()}, {"os", "ios"},
                {"channel", common->app_channel()}, {"uuid", common->device_uuid()}}));
    });
    registerBridgeHandler("setShareInfo", [](Screen *s, const sys::Value &p) {
        // A missing or empty url withdraws the share content declared earlier. The return comes
        // before setShareButton, so that method runs only for a declaration with a url.
        if (stringValueForKey(p, QStringLiteral("url"), QString("")).isEmpty()) {
            s->_shareParameters = nullptr;
            return;
        }
        // The screen keeps its own copy of the payload, stored before setShareButton is called.
        s->_shareParameters = p.dictionary() ? p.dictionary()->mutableCopy() : nullptr;
        s->setShareButton();
    });
    registerBridgeHandler("setPageTitle", [](Screen *s, const sys::Value &p) {
        s->setTitle(stringValueForKey(p, QStringLiteral("title"), QString("")));
    });
    registerBridgeHandler("toMakePhoneCall", [](Screen *, const sys::Value &p) {
        CallAction::call(stringValueForKey(p, QStringLiteral("phone_number"), QString("")));
    });
    registerBridgeHandler("getCheckLogin", [](Screen *s, const sys::Value &) {
        s->sendToPage(QStringLiteral("setCheckLogin"),
            sys::Dictionary::create({{"isLogin", webBridgeSignedIn() ? "1" : "0"}}));
    });
    // The page asks for the share itself, so there is no button to pass as sender.
    registerBridgeHandler(
        "doShare", [](Screen *s, const sys::Value &) { s->shareAction(nullptr); });
    // These seven events get the same hint and their payloads are ignored. Another action that
    // this app doesn't offer only needs its name added to the list.
    for (const char *type : {"OrderControlCancel", "OrderChangePrice", "OrderControlLesson",
             "OrderControlComment", "OrderAppeal", "toMap", "toClassCourseMoreList"})
        registerBridgeHandler(type, [](Screen *s, const sys::Value &) { s->showOrderHint(); });
    registerBridgeHandler(
        "getLocation", [](Screen *s, const sys::Value &p) { s->handleLocation(p); });
    registerBridgeHandler(
        "toSendCouponPage", [](Screen *s, const sys::Value &p) { s->handleSendCouponPage(p); });
    registerBridgeHandler(
        "sendCouponToIm", [](Screen *s, const sys::Value &p) { s->sendCouponToIm(p); });
    registerBridgeHandler(
        "toCouponRule", [](Screen *s, const sys::Value &p) { s->setCouponHelpButton(p); });
    registerBridgeHandler("closeWindow", [](Screen *s, const sys::Value &) { s->close(); });
    registerBridgeHandler(
        "finishCharge", [](Screen *s, const sys::Value &p) { s->handleFinishCharge(p); });
    registerBridgeHandler(
        "newSetShare", [](Screen *, const sys::Value &p) { ShareHelper::shareToPlatform(p); });
    registerBridgeHandler("inviteCard", [](Screen *s, const sys::Value &p) {
        // Tested before the invite screen is created: without a navigation controller nothing
        // would take ownership of the new object.
        ui::NavigationController *nav = s->navigationController();
        if (!nav)
            return;
        auto *invite = new QMInviteViewController;
        invite->setImgId(stringValueForKey(p, QStringLiteral("imgId"), QString("")));
        invite->setImgUrl(stringValueForKey(p, QStringLiteral("imgUrl"), QString("")));
        nav->pushViewController(invite, true);
    });
}

void WebPageViewController::handleToChat(const sys::Value &payload)
{
    // The raw value is looked at first because integerValueForKey falls back to 0: without this
    // test an event lacking student_id would ask for a chat with user 0.
    const sys::Value id = NSDictionaryJsonObject::objectValueForKey(payload, "student_id");
    if (id.isNothing())
        return;
    ViewControllerManager::defaultManager()->showSingleChatViewWithUserId(
        integerValueForKey(payload, QStringLiteral("student_id"), 0), kWebBridgeStudentRole,
        navigationController());
}

void WebPageViewController::showOrderHint()
{
    UIViewControllerHUD::showHint(this, kWebBridgeOrderHint);
}

void WebPageViewController::handleLocation(const sys::Value &payload)
{
    // The page names the event it wants as its answer: with courierType "setPlace" the coordinates
    // come back as a setPlace event holding lng and lat.
    const QString answer = stringValueForKey(payload, QStringLiteral("courierType"), QString(""));
    ui::ProgressHud *hud = ProgressHUDSimple::showLoading(QStringLiteral("努力加载中"), view());
    // The position arrives later, when the user may have left the page or the loading display may
    // be gone, so the callback holds both weakly and tests each before use.
    QPointer<WebPageViewController> self(this);
    QPointer<ui::ProgressHud> loading(hud);
    BaiduLocationHelper::shareInstance()->getNowLocationCooWithCallback(
        [self, loading, answer](const sys::Value &result, const sys::Error &error) {
            if (!self)
                return;
            // A missing result alone decides that the lookup failed; the error only supplies the
            // text. An empty domain or kCLErrorDomain shows the general hint to check the location
            // settings, and any other domain is itself shown as the message. The page is sent
            // nothing in this case.
            if (result.isNothing()) {
                const QString text
                    = error.domain.isEmpty() || error.domain == QLatin1String("kCLErrorDomain")
                    ? QStringLiteral("定位失败，请检查你的定位设置")
                    : error.domain;
                // The loading display is turned into the error while it still exists; otherwise a
                // new one is shown in the screen's view.
                if (loading)
                    ProgressHUDSimple::showErrorThenHide(loading.data(), text, self);
                else
                    ProgressHUDSimple::showErrorThenHide(text, self->view(), self);
                return;
            }
            ProgressHUDSimple::closeLoadingView(self->view());
            self->sendToPage(answer,
                sys::Dictionary::create({{"lng", result[BaiduLocationHelper::kLngKey]},
                    {"lat", result[BaiduLocationHelper::kLatKey]}}));
        },
        this);
}

void WebPageViewController::handleSendCouponPage(const sys::Value &payload)
{
    ZQUserAccount *account = webBridgeAccount();
    // A missing account is treated like a missing permission. The message goes to the window, and
    // the payload isn't read.
    if (!account || !account->isAuthorized(kWebBridgeIMPermission)) {
        ProgressHUDSimple::showWindowErrorThenHide(QStringLiteral("暂无权限"));
        return;
    }
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    ViewControllerManager::ScreenArguments arguments;
    // Fields the page left out become 0 or an empty string, so the picker finds all four keys.
    arguments.options = sys::Dictionary::create({
        {"totalCount", integerValueForKey(payload, QStringLiteral("totalCount"), 0)},
        {"recvCount", integerValueForKey(payload, QStringLiteral("recvCount"), 0)},
        {"money", integerValueForKey(payload, QStringLiteral("money"), 0)},
        {"detailUrl", stringValueForKey(payload, QStringLiteral("detailUrl"), QString(""))},
    });
    ui::ViewController *picker
        = ViewControllerManager::makeScreen(QStringLiteral("SelContactViewController"), arguments);
    // makeScreen can return null, and the title is set on the result directly below, so the test
    // has to stay in front of it.
    if (!picker)
        return;
    picker->setTitle(QStringLiteral("请选择联系人"));
    nav->pushViewController(picker, true);
}

void WebPageViewController::sendCouponToIm(const sys::Value &payload)
{
    const QString shortUrl = stringValueForKey(payload, QStringLiteral("shortUrl"), QString(""));
    // _infoDic is null unless the opener set one; that case and a dictionary without "contact"
    // both end in the same early return.
    const sys::Value contact = _infoDic ? _infoDic->value(kInfoContactKey) : sys::Value();
    // Without a chat to send to there is nothing to do: no coupon goes to a guessed peer.
    if (contact.isNothing()) {
        sys::logWarning(kWebBridgeLog, "coupon not sent: the page was opened without a chat");
        return;
    }
    const CouponCardSender &sender = webBridgeCouponSender();
    if (!sender) {
        sys::logWarning(kWebBridgeLog, "no chat sending installed: coupon not sent");
        return;
    }
    sender(shortUrl, contact);
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // Returns to the first single or group chat in the navigation's list. With a list, a single
    // chat and this page on the stack, it pops to the chat and takes this page away. If no chat is
    // on the stack the coupon has still been sent and the page stays in front.
    for (ui::ViewController *screen : nav->viewControllers()) {
        if (webBridgeIsScreen(screen, "SingleChatViewController")
            || webBridgeIsScreen(screen, "GroupChatViewController")) {
            nav->popToViewController(screen, true);
            return;
        }
    }
}

// Continues after a payment in one of two ways. With _signupCompleted set, it loads the sign-up's
// details and pushes the success screen; otherwise a sheet lets the user fill in the sign-up,
// photograph the receipt or go back. SignUpChange is posted before the choice, so its listeners
// hear of the payment even if the user then cancels the sheet. The pushed screens get a finish
// action that leads back to _controller.
void WebPageViewController::handleFinishCharge(const sys::Value &payload)
{
    const QString purchaseId
        = stringValueForKey(payload, QStringLiteral("signupPurchaseId"), QString(""));
    // The page has marked the sign-up paid on the server.
    SignUpChange::post();
    QPointer<WebPageViewController> self(this);
    if (_signupCompleted) {
        // Only a successful answer moves on; after a failed request the page simply stays, without
        // a message.
        APIInstitutionWrapper::baoMingDetailWithSignUpPurchaseId(
            purchaseId,
            [self](const HTTPRequestPtr &, const sys::Value &data) {
                // The answer may come after the screen was destroyed or taken off its navigation
                // stack; both cases give a null nav and end here.
                ui::NavigationController *nav = self ? self->navigationController() : nullptr;
                if (!nav)
                    return;
                // The finish action runs after the pushed screen has done its work, when this page
                // may no longer exist. It therefore holds the return screen and the stack
                // directly, both weakly, and not the page.
                QPointer<ui::ViewController> back = self->_controller;
                QPointer<ui::NavigationController> stack(nav);
                ViewControllerManager::ScreenArguments arguments;
                arguments.options
                    = sys::Dictionary::create({{"signUpInfo", data}, {"hasPay", true}});
                arguments.finishAction = [back, stack] {
                    // The return screen can be unset, destroyed or already off the stack; the
                    // action then does nothing, because a pop needs a target that is still on the
                    // stack.
                    if (back && stack && stack->viewControllers().contains(back.data()))
                        stack->popToViewController(back, true);
                };
                nav->pushViewController(
                    ViewControllerManager::makeScreen(
                        QStringLiteral("SignUpSuccessViewController"), arguments),
                    true);
            },
            [](const HTTPRequestPtr &, const sys::Error &) {}, this);
        return;
    }
    // Handed on as the page sent it (a number or its text): the form reads the amount exactly.
    const sys::Value receivedMoney
        = NSDictionaryJsonObject::objectValueForKey(payload, QStringLiteral("receivedMoney"));
    // Shared by the two sheet buttons that open a screen. It captures only the weak self, by
    // value, so the copies inside the buttons stay usable after handleFinishCharge has returned,
    // and it looks up the navigation controller at the moment of the tap.
    auto push = [self](const QString &className, const sys::DictionaryPtr &options) {
        ui::NavigationController *nav = self ? self->navigationController() : nullptr;
        if (!nav)
            return;
        QPointer<ui::ViewController> back = self->_controller;
        QPointer<ui::NavigationController> stack(nav);
        ViewControllerManager::ScreenArguments arguments;
        arguments.options = options;
        arguments.finishAction = [back, stack] {
            if (back && stack && stack->viewControllers().contains(back.data()))
                stack->popToViewController(back, true);
        };
        nav->pushViewController(ViewControllerManager::makeScreen(className, arguments), true);
    };
    QList<ZQActionSheet::Button> buttons;
    buttons << ZQActionSheet::Button{QStringLiteral("办理报名"),
        [push, purchaseId, receivedMoney](const std::any &, const std::any &, const QString &) {
            auto options = sys::Dictionary::create({{"hasPay", true},
                {"signupPurchaseId", purchaseId}, {"receivedMoney", receivedMoney}});
            push(QStringLiteral("SignUpViewController"), options);
        },
        {}};
    buttons << ZQActionSheet::Button{QStringLiteral("拍摄票据"),
        [push, purchaseId](const std::any &, const std::any &, const QString &) {
            push(QStringLiteral("SignUpNoteViewController"),
                sys::Dictionary::create({{"signupPurchaseId", purchaseId}}));
        },
        {}};
    buttons << ZQActionSheet::Button{QStringLiteral("返回"),
        [self](const std::any &, const std::any &, const QString &) {
            if (self)
                self->close();
        },
        {}};
    auto sheet = std::make_shared<ZQActionSheet>(QString(), QStringLiteral("取消"), nullptr,
        std::any(), QString(), nullptr, std::any(), buttons);
    // The sheet is shown over the tab bar controller's view if there is one, and over this page's
    // own view otherwise.
    ui::View *over = nullptr;
    if (ZQTabBarController *tabs = ViewControllerManager::defaultManager()->tabBarController())
        over = tabs->view();
    sheet->showInView(over ? over : view());
}

/*
 * Turns push payloads, local notifications and opened links into action dictionaries and carries
 * them out. Payloads hand their action URL to parseSchema, links in the app's scheme hand their
 * query to parseQuery, and both paths meet in actionHandler, which picks the screen by the
 * action's name. The source travels along with the action, because signing in is accepted from
 * notifications and refused from links. Navigation goes through ViewControllerManager, whose tabs
 * must exist before a payload can open something.
 */
#include "shell/URLActionRouter.h"

#include "account/ThirdLibLoadManager.h"
#include "account/UserAccountManager.h"
#include "api/APIWrapper.h"
#include "api/Common.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringutils.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQUserAccount.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQTabBarController.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "vendor/Notifications.h"
#include "vendor/PushClient.h"
#include "vendor/ShareKit.h"

namespace {

using NSDictionaryJsonObject::integerValueForKey;
using NSDictionaryJsonObject::stringValueForKey;

constexpr const char *kRouterLog = "app";

// One pass of percent-decoding over the UTF-8 bytes: "%E6%88%91" becomes 我, while a plus sign
// stays a plus sign.
QString urlActionRouterDecode(const QString &text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

// A chat screen: the real one, or a stand-in for one.
bool urlActionRouterIsChat(ui::ViewController *screen)
{
    if (!screen)
        return false;
    if (screen->inherits("ChatBaseViewController"))
        return true;
    // Catches screens that do not inherit the chat base but report one of these names through
    // their "screenClassName" property.
    const QString name = ViewControllerManager::screenClassName(screen);
    return name == QLatin1String("SingleChatViewController")
        || name == QLatin1String("GroupChatViewController")
        || name == QLatin1String("AdminChatViewController");
}

// The contact id the chat screen shows (a user number or a group id).
qint64 urlActionRouterChatContact(ui::ViewController *screen)
{
    const QVariant id = screen->property("contactId");
    return id.isValid() ? id.toLongLong() : 0;
}

}  // namespace

URLActionRouter *URLActionRouter::shareInstance()
{
    return sys::Singleton<URLActionRouter>::instance();
}

URLActionRouter::URLActionRouter() = default;
URLActionRouter::~URLActionRouter() = default;

sys::DictionaryPtr URLActionRouter::parseQuery(const QString &query)
{
    sys::DictionaryPtr result = sys::Dictionary::create();
    for (const QString &pair : query.split(QLatin1Char('&'))) {
        if (pair.isEmpty())
            continue;
        // The split runs before the decoding, so an "=" or "&" inside a value has to arrive
        // encoded: "k=x%3Dy" gives the value "x=y", while "k=x=y" has three parts and is skipped.
        const QStringList parts = pair.split(QLatin1Char('='));
        if (parts.size() > 2)
            continue;
        const QString key = urlActionRouterDecode(parts.first());
        if (parts.size() == 1 || parts.at(1).isEmpty())
            result->set(key, sys::Value::null());
        else
            result->set(key, urlActionRouterDecode(parts.at(1)));
    }
    return result;
}

sys::DictionaryPtr URLActionRouter::parseSchema(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('?'));
    if (parts.size() < 2 || !parts.first().contains(kScheme))
        return nullptr;
    return parseQuery(parts.at(1));
}

void URLActionRouter::didReceiveRemoteNotification(
    const sys::Value &payload, const sys::Value &, bool analysis)
{
    if (payload.isNothing())
        return;
    // Both callbacks just log, so the outcome of the report has no effect on the routing below.
    if (analysis) {
        const sys::Value cc = payload[kCampaignKey];
        APIWrapper::pushAnalyze(
            cc.isNothing() ? QString() : cc.toString(QString("")), kOpenReportType,
            [](const HTTPRequestPtr &, const sys::Value &) {
                sys::logInfo(kRouterLog, "push 统计OK");
            },
            [](const HTTPRequestPtr &, const sys::Error &) {
                sys::logInfo(kRouterLog, "push 统计失败");
            },
            this);
    }
    // The push client gets the payload whatever its origin; the origin mark decides only whether
    // it is also routed to a screen.
    vendor::PushClient::shared().handleNotification(payload);
    if (payload[kOriginKey].toString() == kOriginBaidu)
        handleBaiduPushNotification(payload, Source::Notification);
}

void URLActionRouter::didReceiveLocalNotification(const sys::Value &notification)
{
    handleBaiduPushNotification(notification[vendor::Notifications::kUserInfoKey]);
}

void URLActionRouter::handleBaiduPushNotification(const sys::Value &payload)
{
    handleBaiduPushNotification(payload, Source::Notification);
}

void URLActionRouter::handleBaiduPushNotification(const sys::Value &payload, Source source)
{
    const sys::Value s = payload[kActionUrlKey];
    ZQTabBarController *tabs = ViewControllerManager::defaultManager()->tabBarController();
    // Before any main tab bar was built there is nowhere to open an action.
    if (!tabs || tabs->viewControllers().isEmpty())
        return;
    // An action URL that is not a string becomes an empty text, for which parseSchema returns
    // null, so nothing is opened.
    if (const sys::DictionaryPtr action = parseSchema(s.isString() ? s.toString() : QString()))
        actionHandler(action, source);
}

void URLActionRouter::handleCorvaInNotificationWith(const QString &query, Source source)
{
    if (const sys::DictionaryPtr action = parseQuery(query))
        actionHandler(action, source);
}

bool URLActionRouter::openUrl(const QUrl &url, const sys::Value &)
{
    const QString query = url.query(QUrl::FullyEncoded);
    // Tested first and on the still encoded query: a marked link goes to the grab page and reaches
    // neither the share kit nor the action routing.
    if (url.hasQuery() && query.contains(kGrabStudentMarker)) {
        ViewControllerManager::defaultManager()->showGrabStudent();
        return true;
    }
    // QQ, Sina Weibo and WeChat answer on their return schemes; the share kit knows them.
    if (vendor::ShareKit::shared().handleOpenUrl(url))
        return true;
    // QUrl gives the scheme in lower case, so kScheme has to be lower case for this comparison to
    // match.
    if (url.scheme() == kScheme)
        handleCorvaInNotificationWith(query, Source::Link);
    return true;
}

// Dispatches by the action's name; a name that is not in the chain falls through without effect.
// The branches that push onto the action tab do so only if selecting it returned a navigation
// stack.
void URLActionRouter::actionHandler(const sys::DictionaryPtr &action, Source source)
{
    const sys::Value dic(action);
    const QString name = stringValueForKey(dic, kActionKey, QString(""));
    if (name.isEmpty())
        return;
    // Actions open screens only while the app is being opened from the notification or link.
    if (ui::Application::shared().state() == ui::Application::State::Active)
        return;
    ViewControllerManager *screens = ViewControllerManager::defaultManager();
    // Index 1 whatever tabs there are: without the customer tab, the discover tab.
    const int tab = ViewControllerManager::kActionTabIndex;
    if (name == QLatin1String("org_msg_list") || name == QLatin1String("org_contact_list")) {
        screens->selectTabAtIndex(tab);
    } else if (name == QLatin1String("org_system_msg")) {
        if (ui::NavigationController *nav = screens->selectTabAtIndex(tab))
            screens->showAdminChatView(nav);
    } else if (name == QLatin1String("org_msg_detail")) {
        openChat(action);
    } else if (name == QLatin1String("url")) {
        openWebPage(action);
    } else if (name == QLatin1String("org_student_source")) {
        if (ui::NavigationController *nav = screens->selectTabAtIndex(tab)) {
            ViewControllerManager::ScreenArguments arguments;
            arguments.options = sys::Dictionary::create(
                {{"key", stringValueForKey(dic, QStringLiteral("source_key"), QString(""))}});
            nav->pushViewController(
                ViewControllerManager::makeScreen(
                    QStringLiteral("ZQStudentSourceDetailViewController"), arguments),
                true);
        }
    } else if (name == QLatin1String("org_certificate")) {
        screens->showCerInfo(action);
    } else if (name == QLatin1String("comment_list")) {
        if (ui::NavigationController *nav = screens->selectTabAtIndex(tab)) {
            ViewControllerManager::ScreenArguments arguments;
            arguments.options = sys::Dictionary::create({{"refreshTheVC", true}});
            nav->pushViewController(ViewControllerManager::makeScreen(
                                        QStringLiteral("BaseCommentListViewController"), arguments),
                true);
        }
    } else if (name == QLatin1String("kfLogin")) {
        // kfLogin takes the user number and token from the action itself, so the source is checked
        // before it is called.
        if (source != Source::Notification) {
            sys::logWarning(
                kRouterLog, "sign-in link refused: only an opened notification signs in");
            return;
        }
        kfLogin(action);
    }
}

void URLActionRouter::openChat(const sys::DictionaryPtr &action)
{
    ViewControllerManager *screens = ViewControllerManager::defaultManager();
    ui::NavigationController *nav
        = screens->selectTabAtIndex(ViewControllerManager::kActionTabIndex);
    if (!nav)
        return;
    const sys::Value dic(action);
    const qint64 contactId = integerValueForKey(dic, QStringLiteral("c_id"), 0);
    const qint64 groupId = integerValueForKey(dic, QStringLiteral("group_id"), 0);
    ui::ViewController *top = nav->topViewController();
    // A chat on top is kept if it shows the requested contact or group; otherwise it is popped
    // without animation, so that the new chat replaces it instead of stacking. With group 12 on
    // top, an action for group 12 changes nothing, while one for group 15 pops it and goes on.
    if (urlActionRouterIsChat(top)) {
        const qint64 shown = urlActionRouterChatContact(top);
        if (shown == contactId || shown == groupId)
            return;
        nav->popViewController(false);
    }
    // A group id of 1 or more wins over the contact id; c_role is read only when there is no such
    // group id.
    if (groupId >= 1)
        screens->showGroupChatViewWithChatId(groupId, nav);
    else
        screens->showSingleChatViewWithUserId(
            contactId, integerValueForKey(dic, QStringLiteral("c_role"), 0), nav);
}

// Opens the page on the stack now showing, without changing the tab. A colon written "%253A" in
// the link is "%3A" after parseQuery and ":" after the second decoding here.
void URLActionRouter::openWebPage(const sys::DictionaryPtr &action)
{
    ui::NavigationController *nav = ViewControllerManager::defaultManager()->currentNavgation();
    if (!nav)
        return;
    // The address travels encoded once more inside the query: decoded again here, as a value.
    const QString url = urlActionRouterDecode(
        stringValueForKey(sys::Value(action), QStringLiteral("url"), QString("")));
    auto *page = new WebPageViewController;
    page->setUrlPath(url);
    nav->pushViewController(page, true);
}

// The account is filled in before showMain runs, because showMain asks that account for the IM
// permission when it chooses the tabs.
void URLActionRouter::kfLogin(const sys::DictionaryPtr &action)
{
    const sys::Value dic(action);
    const sys::Value appToken = dic[QStringLiteral("app_token")];
    // Changes go into a copy, so the caller's dictionary keeps its values. An app_token that is
    // not blank replaces auth_token and sets the short name to kServiceShortName; otherwise both
    // come from the action as sent.
    sys::DictionaryPtr copy = action->mutableCopy();
    if (!NSStringutils::isBlankString(appToken)) {
        copy->set(QStringLiteral("auth_token"), appToken);
        copy->set(QStringLiteral("short_name"), kServiceShortName);
    }
    const sys::Value info(copy);
    Common::shareInstance()->mainAccount()->loginWithPerson(
        integerValueForKey(info, QStringLiteral("user_number"), 0),
        stringValueForKey(info, QStringLiteral("auth_token"), QString("")),
        ZQUserAccount::kAccountTypeMaster, nullptr,
        stringValueForKey(info, QStringLiteral("short_name"), QString("")),
        integerValueForKey(
            info, QStringLiteral("audit_status"), ZQUserAccount::kDefaultAuditStatus));
    // Stores the amended copy, not the action, so that the saved user info has the same token and
    // short name as the login above.
    NSUserDefaultsnuvo::setLoginUserInfo(copy);
    UserAccountManager::defaultManager()->loginIM();
    ThirdLibLoadManager::setCrashReporterUserInfo();
    ViewControllerManager::defaultManager()->showMain();
}

/*
 * Shares content to a platform and carries WeChat payment requests and answers, using URLs in both
 * directions. registerApp() with a platform list must come first, as it sets the allowed platforms
 * and the vendor configurations from which return schemes are built. share() finishes copy, mail
 * and SMS itself; for a social platform it stores a pending entry under the vendor, reports Begin
 * and opens the vendor's URL. handleOpenUrl() later matches the return scheme, takes that entry
 * and reports the outcome. Every state reaches the handler through finish(), on the main queue.
 */
#include "vendor/ShareKit.h"

#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "sys/Pasteboard.h"
#include "sys/UrlOpener.h"
#include "vendor/ServiceSlot.h"

#include <QUrlQuery>

namespace vendor {

namespace {

QString text(const sys::DictionaryPtr &content, const QString &key)
{
    // A null dictionary reads as empty text, which lets returnScheme() ask about a vendor that was
    // never configured.
    return content ? content->value(key).toString() : QString();
}
}  // namespace

void ShareParameters::setCommon(const QString &text, const sys::Value &images, const QUrl &url,
    const QString &title, ShareContentType type)
{
    // A new dictionary is made instead of clearing the old one, so a pointer handed out earlier by
    // common() or contentFor() keeps its content.
    _common = sys::Dictionary::create();
    // Only a null string is left out; an empty but non-null text or title is stored as given.
    if (!text.isNull())
        _common->set(kText, sys::Value(text));
    if (!images.isNothing())
        _common->set(kImages, images);
    if (url.isValid() && !url.isEmpty())
        _common->set(kUrl, sys::Value(url.toString()));
    if (!title.isNull())
        _common->set(kTitle, sys::Value(title));
    _common->set(kType, sys::Value(int(type)));
}

void ShareParameters::setEntry(int platform, const sys::DictionaryPtr &entry)
{
    // A null entry becomes an empty dictionary and still counts as the platform's own, so that
    // platform does not fall back to the common content.
    _entries.insert(platform, entry ? entry : sys::Dictionary::create());
}

sys::DictionaryPtr ShareParameters::contentFor(int platform) const
{
    // The entry replaces the common content as a whole. Nothing is merged, so a field missing from
    // the entry stays missing.
    return _entries.value(platform, _common);
}

ShareKit &ShareKit::shared()
{
    std::unique_ptr<ShareKit> &kit = serviceSlot<ShareKit>();
    if (!kit)
        kit = std::make_unique<DesktopShareKit>();
    return *kit;
}

void ShareKit::setShared(std::unique_ptr<ShareKit> kit)
{
    serviceSlot<ShareKit>() = std::move(kit);
}

sys::Error ShareKit::failure(const QString &message)
{
    // The message is stored twice, as the error's own text and under kErrorMessageKey in the user
    // info, where handlers look for it. The code is 0 for every failure made here.
    return sys::Error(kErrorDomain, 0, message, QString(),
        sys::Value(sys::Dictionary::create({{kErrorMessageKey, sys::Value(message)}}, false)));
}

QString DesktopShareKit::vendorScheme(int platform)
{
    switch (vendorOf(platform)) {
    case SharePlatform::SinaWeibo:
        return QStringLiteral("sinaweibo");
    case SharePlatform::WeChat:
        return QStringLiteral("weixin");
    case SharePlatform::QQ:
        return QStringLiteral("mqq");
    default:
        return QString();
    }
}

int DesktopShareKit::vendorOf(int platform)
{
    // Several platforms share one vendor app: 22 and 23 both give 997. Zero means no vendor app,
    // as for mail, SMS and copy. Configurations and pending shares are keyed by this result, so a
    // new social platform needs a case here.
    switch (platform) {
    case SharePlatform::SinaWeibo:
        return SharePlatform::SinaWeibo;
    case SharePlatform::WeChatSession:
    case SharePlatform::WeChatTimeline:
    case SharePlatform::WeChat:
        return SharePlatform::WeChat;
    case SharePlatform::QQFriend:
    case SharePlatform::QZone:
    case SharePlatform::QQ:
        return SharePlatform::QQ;
    default:
        return 0;
    }
}

void DesktopShareKit::registerApp(const QString &appKey, const QList<int> &platforms,
    ImportHook importHook, ConfigurationHook configurationHook)
{
    // The vendor keys are deployment settings that a development build ships empty; the desktop
    // kit needs none of them to copy, mail or hand over, so registering is what counts.
    if (appKey.isEmpty())
        sys::logWarning("share", "share kit registered without an application key");
    _registered = true;
    _platforms = platforms;
    // A repeated registration starts afresh, so vendors absent from the new list lose their return
    // scheme.
    _configurations.clear();
    // Each vendor is listed once, in order of first appearance, so its hooks run once: platforms
    // 22, 23 and 24 give 997 and 998.
    QList<int> vendors;
    for (int platform : platforms) {
        const int vendor = vendorOf(platform);
        if (vendor && !vendors.contains(vendor))
            vendors.append(vendor);
    }
    for (int vendor : std::as_const(vendors)) {
        if (importHook)
            importHook(vendor);
        // The hook fills this dictionary through the shared pointer. Without a hook it stays
        // empty, and returnScheme() then gives an empty string for the vendor.
        sys::DictionaryPtr configuration = sys::Dictionary::create();
        if (configurationHook)
            configurationHook(vendor, configuration);
        _configurations.insert(vendor, configuration);
    }
}

QString DesktopShareKit::returnScheme(int vendor) const
{
    const sys::DictionaryPtr configuration = _configurations.value(vendor);
    switch (vendor) {
    case SharePlatform::WeChat:
        // Lower case matches the form in which QUrl reports a scheme. The other vendors keep the
        // case of their id, and handleOpenUrl() lowers it when comparing.
        return text(configuration, kAppIdKey).toLower();
    case SharePlatform::QQ: {
        // An id of "123" gives "tencent123"; a missing id gives an empty string instead of the
        // bare prefix, which would look like a configured scheme.
        const QString id = text(configuration, kAppIdKey);
        return id.isEmpty() ? QString() : QStringLiteral("tencent") + id;
    }
    case SharePlatform::SinaWeibo: {
        const QString key = text(configuration, kAppKeyKey);
        return key.isEmpty() ? QString() : QStringLiteral("wb") + key;
    }
    default:
        return QString();
    }
}

void DesktopShareKit::finish(const QPointer<QObject> &context, const StateHandler &handler,
    ShareState state, const sys::Value &entity, const sys::Error &error)
{
    // The handler runs on a later turn, so share() returns before its caller hears of any state,
    // including an immediate failure. User data is passed as nil in every state.
    sys::dispatchMain(context, [handler, state, entity, error] {
        if (handler)
            handler(state, sys::Value(), entity, error);
    });
}

void DesktopShareKit::share(
    int platform, const ShareParameters &parameters, QObject *context, StateHandler handler)
{
    // The guarded pointer turns null if the context is destroyed, which matters for a pending
    // share that may wait long for its answer.
    QPointer<QObject> guard(context);
    const sys::DictionaryPtr content = parameters.contentFor(platform);
    const sys::Value entity(content);
    if (!_registered) {
        finish(guard, handler, ShareState::Fail, entity, failure(QStringLiteral("分享未初始化")));
        return;
    }
    // The exact platform must be registered, not just its vendor: registering 22 alone does not
    // allow 23.
    if (!_platforms.contains(platform)) {
        finish(guard, handler, ShareState::Fail, entity, failure(QStringLiteral("不支持该平台")));
        return;
    }
    const QString title = text(content, ShareParameters::kTitle);
    const QString body = text(content, ShareParameters::kText);
    const QString link = text(content, ShareParameters::kUrl);
    sys::UrlOpener &opener = sys::UrlOpener::shared();

    if (platform == SharePlatform::Copy) {
        // The link wins over the text, which is copied only when there is no link.
        sys::Pasteboard::setString(link.isEmpty() ? body : link);
        finish(guard, handler, ShareState::Success, entity);
        return;
    }
    if (platform == SharePlatform::Mail || platform == SharePlatform::SMS) {
        QUrl url;
        QUrlQuery query;
        const QString message = link.isEmpty() ? body : body + QLatin1Char(' ') + link;
        if (platform == SharePlatform::Mail) {
            url.setScheme(QStringLiteral("mailto"));
            query.addQueryItem(QStringLiteral("subject"), title);
        } else {
            url.setScheme(QStringLiteral("sms"));
        }
        query.addQueryItem(QStringLiteral("body"), message);
        url.setQuery(query);
        // Success here means the URL was opened; whether the message was then sent is not known.
        if (opener.openURL(url))
            finish(guard, handler, ShareState::Success, entity);
        else
            finish(guard, handler, ShareState::Fail, entity, failure(kNotInstalledMessage));
        return;
    }
    const QString scheme = vendorScheme(platform);
    const int vendor = vendorOf(platform);
    QUrl url;
    url.setScheme(scheme);
    url.setHost(QStringLiteral("share"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), QString::number(platform));
    query.addQueryItem(QStringLiteral("title"), title);
    query.addQueryItem(QStringLiteral("text"), body);
    query.addQueryItem(QStringLiteral("url"), link);
    query.addQueryItem(QStringLiteral("return"), returnScheme(vendor));
    url.setQuery(query);
    // A registered platform without a vendor scheme, such as Any, also ends here and gets the same
    // message as a missing app.
    if (scheme.isEmpty() || !opener.canOpenURL(url)) {
        finish(guard, handler, ShareState::Fail, entity, failure(kNotInstalledMessage));
        return;
    }
    // A newer share to the same vendor replaces one still waiting for its answer, which is
    // told it was cancelled.
    if (_pending.contains(vendor)) {
        const Pending old = _pending.take(vendor);
        finish(old.context, old.handler, ShareState::Cancel, old.entity);
    }
    // The entry is stored and Begin is queued before the URL is opened, so an answer finds its
    // share waiting and Begin is queued ahead of the final state.
    _pending.insert(vendor, Pending{guard, handler, entity});
    finish(guard, handler, ShareState::Begin, entity);
    opener.openURL(url);
}

bool DesktopShareKit::handleOpenUrl(const QUrl &url)
{
    // A pay answer reaches no one here: the payment module learns its outcome on its own.
    if (handleOpenURL(url, nullptr))
        return true;
    const QString scheme = url.scheme().toLower();
    for (auto it = _configurations.cbegin(); it != _configurations.cend(); ++it) {
        const QString expected = returnScheme(it.key());
        // An unconfigured vendor is skipped, since its empty scheme would otherwise match a URL
        // that has none.
        if (expected.isEmpty() || expected.toLower() != scheme)
            continue;
        // Taking the entry means a repeated answer reports nothing. The URL still belongs to this
        // vendor, so the result is true even with no share waiting.
        if (_pending.contains(it.key())) {
            const Pending pending = _pending.take(it.key());
            const QString result = QUrlQuery(url).queryItemValue(QStringLiteral("result"));
            // Any result other than "cancel" or "success", including a missing one, is a failure
            // carrying the URL's "message" text.
            if (result == QLatin1String("cancel"))
                finish(pending.context, pending.handler, ShareState::Cancel, pending.entity);
            else if (result == QLatin1String("success"))
                finish(pending.context, pending.handler, ShareState::Success, pending.entity);
            else
                finish(pending.context, pending.handler, ShareState::Fail, pending.entity,
                    failure(QUrlQuery(url).queryItemValue(
                        QStringLiteral("message"), QUrl::FullyDecoded)));
        }
        return true;
    }
    return false;
}

bool DesktopShareKit::registerApp(const QString &appId, const QString &description)
{
    Q_UNUSED(description);
    // The id is stored even when empty, which sends weChatAppId() back to the share configuration.
    _payAppId = appId;
    return !appId.isEmpty();
}

bool DesktopShareKit::isWXAppInstalled() const
{
    return isPayAppInstalled(PayAppVendor::WeChat);
}

bool DesktopShareKit::isWXAppSupportApi() const
{
    return isPayAppInstalled(PayAppVendor::WeChat);
}

QString DesktopShareKit::weChatAppId() const
{
    // One WeChat serves both: the id registered for paying, else the share set-up's.
    return _payAppId.isEmpty() ? returnScheme(SharePlatform::WeChat) : _payAppId;
}

bool DesktopShareKit::sendReq(const WeChatPayRequest &request)
{
    if (request.prepayId.isEmpty() || !isWXAppInstalled())
        return false;
    PayPrompt prompt;
    prompt.vendor = PayAppVendor::WeChat;
    prompt.orderNo = request.prepayId;
    prompt.amount = request.amount;
    // A deployment without WeChat keys registers no id: the stand-in still pays, and then has
    // no scheme to return on. The payment module learns the outcome from the payment server
    // when the app is active again, as it does for every WeChat payment.
    const QString appId = weChatAppId().toLower();
    runDesktopPayment(
        prompt, request.prepayId, &_payContext, [appId](bool cancelled, PayNoticeAnswer answer) {
            if (appId.isEmpty())
                return;
            int code = WeChatApi::kErrorCommon;
            if (cancelled)
                code = WeChatApi::kErrorUserCancel;
            else if (answer == PayNoticeAnswer::Accepted)
                code = WeChatApi::kSuccess;
            QUrl back;
            back.setScheme(appId);
            back.setHost(QStringLiteral("pay"));
            back.setPath(QStringLiteral("/"));
            back.setQuery(QStringLiteral("ret=%1").arg(code));
            sys::UrlOpener::shared().openURL(back);
        });
    return true;
}

bool DesktopShareKit::handleOpenURL(const QUrl &url, WeChatApiDelegate *delegate)
{
    const QString appId = weChatAppId();
    // Case is ignored because QUrl lowers the scheme while the pay id is kept as registered. The
    // empty check stops a URL without a scheme from matching when no id exists.
    if (appId.isEmpty() || url.scheme().compare(appId, Qt::CaseInsensitive) != 0
        || url.host() != u"pay")
        return false;
    // A null delegate only skips the report; the URL is still claimed, which is how
    // handleOpenUrl() uses this method.
    if (delegate)
        delegate->onResp(payResponse(url));
    return true;
}

WeChatResponse DesktopShareKit::payResponse(const QUrl &url)
{
    // The URL is outside input: only its number is read.
    bool numeric = false;
    const int code = QUrlQuery(url).queryItemValue(QStringLiteral("ret")).toInt(&numeric);
    WeChatResponse response;
    // A missing or non-numeric "ret" counts as the common error: "ret=abc" gives the same response
    // as "ret=-1". Other numbers pass through unchanged, without an error text.
    response.errCode = numeric ? code : WeChatApi::kErrorCommon;
    if (response.errCode == WeChatApi::kErrorCommon)
        response.errStr = QStringLiteral("支付失败");
    return response;
}

}  // namespace vendor

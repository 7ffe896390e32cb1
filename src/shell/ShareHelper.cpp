/*
 * Turns loosely typed share dictionaries into the share kit's parameters and reports the outcome.
 * shareWithContent and shareWebViewWithDic build common content first, add entries for platforms
 * that have their own wording, finish with the copy entry and open the panel through
 * showShareActionSheet. shareToPlatform takes neither overrides nor panel and goes straight to one
 * channel. connectShareService gives the kit the app keys these shares rely on. Throughout, a null
 * text means the field is absent, while an empty text is a value that gets set.
 */
#include "shell/ShareHelper.h"

#include "api/DeployConfig.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/ZQDeployEnv.h"
#include "framework/ProgressHUDSimple.h"
#include "shell/ZQShareController.h"
#include "sys/Device.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "vendor/Analytics.h"

#include <QCoreApplication>
#include <QUrl>

using vendor::ShareContentType;
using vendor::ShareParameters;
namespace SharePlatform = vendor::SharePlatform;
namespace Json = NSDictionaryJsonObject;

namespace {

// A link as the platform's URL constructor makes it: nothing for a missing or malformed text.
sys::Value shareHelperUrl(const QString &text)
{
    if (text.isEmpty())
        return sys::Value();
    // Strict parsing refuses malformed text instead of repairing it. A text such as "page/1" is
    // valid as a relative link but has no scheme, so it gives nothing too.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return sys::Value();
    return sys::Value(url.toString(QUrl::FullyEncoded));
}

// Goes through shareHelperUrl so that the common link and the links in the entries accept and
// refuse the same texts.
QUrl shareHelperQUrl(const QString &text)
{
    const sys::Value url = shareHelperUrl(text);
    return url.isNothing() ? QUrl() : QUrl(url.toString(), QUrl::StrictMode);
}

// A text entry read with the typed accessor; a null text leaves the field out.
void shareHelperSetText(const sys::DictionaryPtr &entry, const QString &field, const QString &text)
{
    // The test is for null, not for empty: QString() leaves the field out, but "" is stored.
    // Callers pick between the two by the default they give shareHelperString.
    if (!text.isNull())
        entry->set(field, sys::Value(text));
}

// Builds the dictionary shared by the platform entries. Text, title, link and image are stored
// just when present, whereas the type is always stored. An empty imageField means the entry has no
// picture at all, whatever image holds.
sys::DictionaryPtr shareHelperEntry(const QString &text, const QString &title, const QString &url,
    const QString &imageField, const QString &image, ShareContentType type)
{
    sys::DictionaryPtr entry = sys::Dictionary::create();
    shareHelperSetText(entry, ShareParameters::kText, text);
    shareHelperSetText(entry, ShareParameters::kTitle, title);
    const sys::Value link = shareHelperUrl(url);
    if (!link.isNothing())
        entry->set(ShareParameters::kUrl, link);
    if (!imageField.isEmpty())
        shareHelperSetText(entry, imageField, image);
    entry->set(ShareParameters::kType, sys::Value(int(type)));
    return entry;
}

// A Weibo entry: its own text, title and picture, the given link, no place and no object id.
sys::DictionaryPtr shareHelperWeiboEntry(
    const QString &text, const QString &title, const QString &image, const QString &url)
{
    sys::DictionaryPtr entry = shareHelperEntry(
        text, title, url, ShareParameters::kImage, image, ShareContentType::Auto);
    entry->set(ShareParameters::kLatitude, sys::Value(0.0));
    entry->set(ShareParameters::kLongitude, sys::Value(0.0));
    return entry;
}

// With no default given, a missing key comes back as null and so drops out of the entry built from
// it.
QString shareHelperString(const sys::Value &d, const QString &key, const QString &def = QString())
{
    return Json::stringValueForKey(d, key, def);
}

// An override entry in the form both share dictionaries use, with `pictureKey` as the image.
sys::DictionaryPtr shareHelperOverride(const sys::Value &entry, const QString &pictureKey,
    ShareContentType type, bool titleFromContent = false)
{
    // Read once because it can serve twice: with titleFromContent the content becomes both text
    // and title, and the entry's own title is not read.
    const QString content = shareHelperString(entry, ShareHelper::kContentKey);
    return shareHelperEntry(content,
        titleFromContent ? content : shareHelperString(entry, ShareHelper::kTitleKey),
        shareHelperString(entry, ShareHelper::kUrlKey), ShareParameters::kImage,
        shareHelperString(entry, pictureKey), type);
}

// An SMS entry (text) and an e-mail entry with the same wording.
void shareHelperSetMessageEntries(ShareParameters &parameters, const sys::Value &entry)
{
    // Neither entry gets a link or picture: the null url yields no link and the empty image field
    // skips the image. Apart from the platform, the two differ in their content type.
    const QString content = shareHelperString(entry, ShareHelper::kContentKey);
    const QString title = shareHelperString(entry, ShareHelper::kTitleKey);
    parameters.setEntry(SharePlatform::SMS,
        shareHelperEntry(content, title, QString(), QString(), QString(), ShareContentType::Text));
    parameters.setEntry(SharePlatform::Mail,
        shareHelperEntry(content, title, QString(), QString(), QString(), ShareContentType::Auto));
}

// Built by hand rather than with shareHelperEntry because the text arrives as a value of any type
// and is stored unchanged, without passing through a string.
void shareHelperSetCopyEntry(
    ShareParameters &parameters, const sys::Value &text, const QString &url)
{
    sys::DictionaryPtr entry = sys::Dictionary::create();
    if (!text.isNothing())
        entry->set(ShareParameters::kText, text);
    const sys::Value link = shareHelperUrl(url);
    if (!link.isNothing())
        entry->set(ShareParameters::kUrl, link);
    entry->set(ShareParameters::kType, sys::Value(int(ShareContentType::Auto)));
    parameters.setEntry(SharePlatform::Copy, entry);
}

// Keeps a missing picture as no value; an empty text still becomes a value.
sys::Value shareHelperImages(const QString &picture)
{
    return picture.isNull() ? sys::Value() : sys::Value(picture);
}

// The content argument as text: a string as it is, a number as its decimal text.
QString shareHelperContentText(const sys::Value &content)
{
    switch (content.type()) {
    case sys::Value::Type::String:
    case sys::Value::Type::Int:
    case sys::Value::Type::Double:
        return content.toString();
    // Dictionaries, arrays and other kinds have no text form here and give null.
    default:
        return QString();
    }
}

QString shareHelperSetting(const char *key)
{
    return DeployConfig::string(QString::fromLatin1(key));
}

// The front window on the screen. The panel's own window may still be listed, hidden, while it
// goes away; a toast there would never be seen.
ui::Window *shareHelperLastVisibleWindow()
{
    // Searched from the end, since the last window in the list is the front one. Null means that
    // no window is showing.
    const QList<ui::Window *> windows = ui::Application::shared().windows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (!(*it)->isHidden())
            return *it;
    return nullptr;
}

void shareHelperShowToast(const QString &text, bool alertForm)
{
    // The window is looked up when the toast is due, after the panel has reported, so it reflects
    // what is on the screen then. With no visible window, the alert form uses the window message,
    // while the sheet form hands on the null window.
    ui::Window *window = shareHelperLastVisibleWindow();
    if (alertForm && !window)
        ProgressHUDSimple::showWindowMessageThenHide(text);
    else
        ProgressHUDSimple::showMessageThenHide(text, window);
}

}  // namespace

void ShareHelper::connectShareService()
{
    // The kit gets the list of platforms and two callbacks; the second is called with a platform
    // and a dictionary to be filled with that platform's keys.
    vendor::ShareKit::shared().registerApp(
        shareHelperSetting(kShareAppKeySetting),
        {SharePlatform::SinaWeibo, SharePlatform::WeChatSession, SharePlatform::WeChatTimeline,
            SharePlatform::QQFriend, SharePlatform::QZone, SharePlatform::Mail, SharePlatform::SMS,
            SharePlatform::Copy},
        // The vendors' client interfaces are part of the kit itself here: connecting them
        // needs nothing of the app.
        [](int) {},
        [](int platform, const sys::DictionaryPtr &config) {
            if (!config)
                return;
            using Kit = vendor::ShareKit;
            // The cases are for QQ and WeChat as a whole, not for single targets in the list above
            // such as QQFriend or WeChatTimeline. Mail, SMS and Copy have no keys to set and fall
            // to the default.
            switch (platform) {
            case SharePlatform::QQ:
                config->set(Kit::kAppIdKey, sys::Value(shareHelperSetting(kQQAppIdSetting)));
                config->set(Kit::kAppKeyKey, sys::Value(shareHelperSetting(kQQAppKeySetting)));
                config->set(Kit::kAuthTypeKey, sys::Value(kAuthTypeBoth));
                break;
            case SharePlatform::WeChat:
                config->set(Kit::kAppIdKey, sys::Value(shareHelperSetting(kWeChatAppIdSetting)));
                config->set(
                    Kit::kAppSecretKey, sys::Value(shareHelperSetting(kWeChatAppSecretSetting)));
                break;
            case SharePlatform::SinaWeibo:
                config->set(
                    Kit::kAppKeyKey, sys::Value(shareHelperSetting(kSinaWeiboAppKeySetting)));
                config->set(
                    Kit::kAppSecretKey, sys::Value(shareHelperSetting(kSinaWeiboAppSecretSetting)));
                // Weibo signs in by OAuth, where the redirect address has to agree with the one
                // registered for the app key. It comes from the deploy environment, so a change of
                // main host affects Weibo sign-in too.
                config->set(Kit::kRedirectUriKey,
                    sys::Value(ZQDeployEnv::sharedInstance()->hostMainStation()));
                config->set(Kit::kAuthTypeKey, sys::Value(kAuthTypeBoth));
                break;
            default:
                break;
            }
        });
}

// Opens the share panel for content given by the app, with addDic holding optional wording for
// single platforms. An entry missing from addDic leaves its platform on the common content.
void ShareHelper::shareWithContent(const sys::Value &content, const QString &title,
    const QString &url, const QString &imageUrl, const sys::Value &addDic)
{
    vendor::Analytics::shared().event(kShareActionEvent);
    // The common content needs text, but the original value is kept as well, for the copy entry at
    // the end.
    const QString text = shareHelperContentText(content);
    const sys::Value weibo = Json::objectValueForKey(addDic, kSinaWeiboKey);

    ShareParameters parameters;
    parameters.setUseClientShare(true);
    // The Weibo wording, when the server gives one, is also what every platform without an
    // entry of its own shares.
    if (!weibo.isNothing()) {
        // Text and picture come from the Weibo wording while title and link stay those of the
        // arguments; imageUrl is not used in this branch. With content "A" and Weibo content "B",
        // platforms without their own entry share "B" and Copy still gets "A".
        parameters.setCommon(shareHelperString(weibo, kContentKey, QStringLiteral("")),
            shareHelperImages(shareHelperString(weibo, kPicKey)), shareHelperQUrl(url), title,
            ShareContentType::Auto);
        // Missing content or title is stored as empty text here, but a missing picture stays null
        // and leaves the image field out.
        parameters.setEntry(SharePlatform::SinaWeibo,
            shareHelperWeiboEntry(shareHelperString(weibo, kContentKey, QStringLiteral("")),
                shareHelperString(weibo, kTitleKey, QStringLiteral("")),
                shareHelperString(weibo, kPicKey), url));
    } else {
        parameters.setCommon(
            text, shareHelperImages(imageUrl), shareHelperQUrl(url), title, ShareContentType::Auto);
    }
    // The platform entries from here on take title, link and picture from their own dictionary. A
    // field missing there is left out of the entry and is not filled from the arguments.
    const sys::Value friendEntry = Json::objectValueForKey(addDic, kWeixinFriendKey);
    if (!friendEntry.isNothing())
        parameters.setEntry(SharePlatform::WeChatSession,
            shareHelperOverride(friendEntry, kPicKey, ShareContentType::WebPage));
    // One SMS wording serves two platforms: the call sets the mail entry as well.
    const sys::Value sms = Json::objectValueForKey(addDic, kSmsKey);
    if (!sms.isNothing())
        shareHelperSetMessageEntries(parameters, sms);
    const sys::Value circle = Json::objectValueForKey(addDic, kWeixinCircleKey);
    if (!circle.isNothing())
        parameters.setEntry(SharePlatform::WeChatTimeline,
            shareHelperOverride(circle, kPicKey, ShareContentType::WebPage));
    const sys::Value qq = Json::objectValueForKey(addDic, kQQKey);
    if (!qq.isNothing())
        parameters.setEntry(
            SharePlatform::QQFriend, shareHelperOverride(qq, kPicKey, ShareContentType::WebPage));
    const sys::Value qzone = Json::objectValueForKey(addDic, kQZoneKey);
    if (!qzone.isNothing())
        parameters.setEntry(
            SharePlatform::QZone, shareHelperOverride(qzone, kPicKey, ShareContentType::WebPage));
    // Set without a condition, and from the raw content, so copying is unaffected by any
    // platform's wording.
    shareHelperSetCopyEntry(parameters, content, url);
    showShareActionSheet(parameters);
}

// Does for a web page's dictionary what shareWithContent does for the app's arguments. The page's
// common fields and its platform entries sit side by side in the same dictionary, and pictures are
// read under kImgKey instead of kPicKey.
void ShareHelper::shareWebViewWithDic(const sys::Value &dic)
{
    vendor::Analytics::shared().event(kShareActionEvent);
    // Content and picture default to empty text, so they are always present in the common content.
    // Title and link default to null, which leaves them out of entries built from them.
    const QString content = shareHelperString(dic, kContentKey, QStringLiteral(""));
    const QString img = shareHelperString(dic, kImgKey, QStringLiteral(""));
    const QString title = shareHelperString(dic, kTitleKey);
    const QString url = shareHelperString(dic, kUrlKey);

    ShareParameters parameters;
    parameters.setUseClientShare(true);
    const sys::Value weibo = Json::objectValueForKey(dic, kShareWeiboKey);
    // A Weibo wording replaces the common text alone; picture, link and title remain the page's.
    // If that wording has no content, the common text is null, while the Weibo entry below stores
    // empty text.
    parameters.setCommon(weibo.isNothing() ? content : shareHelperString(weibo, kContentKey),
        sys::Value(img), shareHelperQUrl(url), title, ShareContentType::Auto);
    const sys::Value sms = Json::objectValueForKey(dic, kShareSmsKey);
    if (!sms.isNothing())
        shareHelperSetMessageEntries(parameters, sms);
    // A page's Weibo share keeps the page's own title and link.
    if (!weibo.isNothing())
        parameters.setEntry(SharePlatform::SinaWeibo,
            shareHelperWeiboEntry(shareHelperString(weibo, kContentKey, QStringLiteral("")), title,
                shareHelperString(weibo, kImgKey), url));
    const sys::Value weixin = Json::objectValueForKey(dic, kShareWeixinKey);
    if (!weixin.isNothing())
        parameters.setEntry(SharePlatform::WeChatSession,
            shareHelperOverride(weixin, kImgKey, ShareContentType::WebPage));
    // Moments shows only a title, so the page's Moments wording goes there.
    const sys::Value pyq = Json::objectValueForKey(dic, kSharePyqKey);
    // The final true copies the wording into the title: content "Hi" gives both text "Hi" and
    // title "Hi", and a title in this entry is ignored.
    if (!pyq.isNothing())
        parameters.setEntry(SharePlatform::WeChatTimeline,
            shareHelperOverride(pyq, kImgKey, ShareContentType::WebPage, true));
    const sys::Value qq = Json::objectValueForKey(dic, kShareQQKey);
    if (!qq.isNothing())
        parameters.setEntry(
            SharePlatform::QQFriend, shareHelperOverride(qq, kImgKey, ShareContentType::WebPage));
    const sys::Value qzone = Json::objectValueForKey(dic, kShareQZoneKey);
    if (!qzone.isNothing())
        parameters.setEntry(
            SharePlatform::QZone, shareHelperOverride(qzone, kImgKey, ShareContentType::WebPage));
    // Copies the page's own content, even when the Weibo wording has taken its place in the common
    // text.
    shareHelperSetCopyEntry(parameters, sys::Value(content), url);
    showShareActionSheet(parameters);
}

// The channel names are the same keys under which shareWebViewWithDic finds the platform entries.
// Mail and Copy have no channel name, and an unknown name gives Any, leaving no particular
// platform chosen.
int ShareHelper::platformForChannel(const QString &channel)
{
    if (channel == kShareSmsKey)
        return SharePlatform::SMS;
    if (channel == kShareWeiboKey)
        return SharePlatform::SinaWeibo;
    if (channel == kShareWeixinKey)
        return SharePlatform::WeChatSession;
    if (channel == kSharePyqKey)
        return SharePlatform::WeChatTimeline;
    if (channel == kShareQQKey)
        return SharePlatform::QQFriend;
    if (channel == kShareQZoneKey)
        return SharePlatform::QZone;
    return SharePlatform::Any;
}

// Shares a page's content to the channel it names, without opening this app's panel. The
// callback's context is the application object, not a screen, so the share is not tied to a
// controller's lifetime.
void ShareHelper::shareToPlatform(const sys::Value &dic)
{
    const int platform = platformForChannel(shareHelperString(dic, kChannelKey));
    ShareParameters parameters;
    parameters.setUseClientShare(true);
    // The fields are read without defaults, so whatever the page omits stays null or, for picture
    // and link, becomes no value or an empty link.
    parameters.setCommon(shareHelperString(dic, kContentKey),
        shareHelperImages(shareHelperString(dic, kImgKey)),
        shareHelperQUrl(shareHelperString(dic, kUrlKey)), shareHelperString(dic, kTitleKey),
        ShareContentType::Auto);
    // The page asked for no report: the outcome is the kit's to show.
    vendor::ShareKit::shared().share(platform, parameters, QCoreApplication::instance(),
        [](vendor::ShareState, const sys::Value &, const sys::Value &, const sys::Error &) {});
}

void ShareHelper::showShareActionSheet(const vendor::ShareParameters &parameters)
{
    const QList<int> platforms = getShareActivePlatforms();
    // Read once and captured below, so the panel and its toast follow the same form even if the
    // device is turned while the panel is open.
    const bool alertForm = ui::Application::shared().isLandscape();
    // The handler runs after this function has returned, so it captures the flag by value and
    // nothing else.
    ZQShareController::ShareResult result = [alertForm](vendor::ShareState state, int platform,
                                                const sys::Value &, const sys::Value &,
                                                const sys::Error &error, bool) {
        switch (state) {
        case vendor::ShareState::Success:
            // Copying sends nothing to anyone, so it has its own success text.
            shareHelperShowToast(
                platform == SharePlatform::Copy ? kCopySuccessText : kShareSuccessText, alertForm);
            break;
        case vendor::ShareState::Fail: {
            // The kit's own message is preferred; the general failure text stands in when the
            // error carries none.
            const QString message = error.userInfo[vendor::ShareKit::kErrorMessageKey].toString();
            shareHelperShowToast(message.isEmpty() ? kShareFailureText : message, alertForm);
            break;
        }
        // Other states, such as a cancelled share, show no toast.
        default:
            break;
        }
    };
    if (alertForm)
        ZQShareController::showShareAlertWithShareList(platforms, parameters, std::move(result));
    else
        ZQShareController::showShareActionSheetWithShareList(
            platforms, parameters, std::move(result));
}

QList<int> ShareHelper::getShareActivePlatforms()
{
    QList<int> platforms{SharePlatform::WeChatTimeline, SharePlatform::WeChatSession,
        SharePlatform::SinaWeibo, SharePlatform::QQFriend, SharePlatform::QZone};
    if (sys::Device::current().systemVersion().toDouble() >= 7.0)
        platforms.append(SharePlatform::SMS);
    // Added after the SMS test so that SMS, when offered, comes before Mail and Copy in the list
    // handed to the panel.
    platforms.append({SharePlatform::Mail, SharePlatform::Copy});
    return platforms;
}

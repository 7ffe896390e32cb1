// The app's single way into social sharing: registers the share kit at launch, turns app and
// web share content into one parameter set, records "share_action", shows the share panel (or
// shares straight to one platform) and reports a panel share's outcome as a toast.
#pragma once

#include "sys/Value.h"
#include "vendor/ShareKit.h"

#include <QList>
#include <QString>

class ShareHelper {
public:
    static inline const QString kShareActionEvent = QStringLiteral("share_action");
    static inline const QString kCopySuccessText = QStringLiteral("拷贝成功");
    static inline const QString kShareSuccessText = QStringLiteral("分享成功");
    // A failure whose error carries no message of the kit's.
    static inline const QString kShareFailureText = QStringLiteral("分享失败");
    static inline const QString kAuthTypeBoth = QStringLiteral("both");

    // Keys of the app share dictionary the server sends, and of their entries.
    static inline const QString kSinaWeiboKey = QStringLiteral("sina_weibo");
    static inline const QString kWeixinFriendKey = QStringLiteral("weixin_friend");
    static inline const QString kWeixinCircleKey = QStringLiteral("weixin_circle");
    static inline const QString kQQKey = QStringLiteral("qq");
    static inline const QString kQZoneKey = QStringLiteral("qzone");
    static inline const QString kSmsKey = QStringLiteral("sms");
    static inline const QString kContentKey = QStringLiteral("content");
    static inline const QString kTitleKey = QStringLiteral("title");
    static inline const QString kUrlKey = QStringLiteral("url");
    static inline const QString kPicKey = QStringLiteral("pic");
    // Keys of a web page's share declaration and direct-share request.
    static inline const QString kImgKey = QStringLiteral("img");
    static inline const QString kChannelKey = QStringLiteral("channel");
    static inline const QString kShareWeiboKey = QStringLiteral("share_weibo");
    static inline const QString kShareSmsKey = QStringLiteral("share_sms");
    static inline const QString kShareWeixinKey = QStringLiteral("share_weixin");
    static inline const QString kSharePyqKey = QStringLiteral("share_pyq");
    static inline const QString kShareQQKey = QStringLiteral("share_qq");
    static inline const QString kShareQZoneKey = QStringLiteral("share_qzone");

    // The vendor keys are deployment settings (DeployConfig), never code and never logged.
    static constexpr const char *kShareAppKeySetting = "shareKitAppKey";
    static constexpr const char *kSinaWeiboAppKeySetting = "sinaWeiboAppKey";
    static constexpr const char *kSinaWeiboAppSecretSetting = "sinaWeiboAppSecret";
    static constexpr const char *kQQAppIdSetting = "qqAppId";
    static constexpr const char *kQQAppKeySetting = "qqAppKey";
    static constexpr const char *kWeChatAppIdSetting = "weChatAppId";
    static constexpr const char *kWeChatAppSecretSetting = "weChatAppSecret";

    // Registers the kit with its active platforms 1, 22, 23, 24, 6, 18, 19, 21 and fills each
    // vendor's configuration when the kit asks.
    static void connectShareService();
    // App content with the server's share dictionary as per-platform overrides.
    static void shareWithContent(const sys::Value &content, const QString &title,
        const QString &url, const QString &imageUrl, const sys::Value &addDic);
    // A web page's share declaration.
    static void shareWebViewWithDic(const sys::Value &dic);
    // A web page's direct share: no panel, no toast, no event; an unknown or missing channel
    // lets the kit choose (999).
    static void shareToPlatform(const sys::Value &dic);
    // The panel in the form the status bar's orientation asks for.
    static void showShareActionSheet(const vendor::ShareParameters &parameters);
    // Moments, WeChat friend, Weibo, QQ friend, QZone, SMS (from system 7), e-mail, copy link.
    static QList<int> getShareActivePlatforms();
    // The platform code of a web page's channel name, 999 when unknown.
    static int platformForChannel(const QString &channel);
};

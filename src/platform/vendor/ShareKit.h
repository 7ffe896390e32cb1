// The social sharing kit: registration of the app and its platforms, and sharing a parameter
// set to one platform. On the desktop: copy puts the link on the pasteboard, e-mail and SMS open
// "mailto:" and "sms:", and the social platforms hand the content to the vendor app through
// sys::UrlOpener when its scheme counts as installed; that app answers through the app's return
// scheme (handleOpenUrl).
#pragma once

#include "sys/Error.h"
#include "sys/Value.h"
#include "vendor/PayApps.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace vendor {

namespace SharePlatform {
enum : int {
    SinaWeibo = 1,
    QZone = 6,
    Mail = 18,
    SMS = 19,
    Copy = 21,
    WeChatSession = 22,
    WeChatTimeline = 23,
    QQFriend = 24,
    WeChat = 997,
    QQ = 998,
    Any = 999,
};
}

enum class ShareState { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };
enum class ShareContentType { Auto = 0, Text = 1, Image = 2, WebPage = 3 };

// One share's content: the common entry and optional entries per platform.
class ShareParameters {
public:
    static inline const QString kText = QStringLiteral("text");
    static inline const QString kTitle = QStringLiteral("title");
    static inline const QString kUrl = QStringLiteral("url");
    static inline const QString kImages = QStringLiteral("images");
    static inline const QString kType = QStringLiteral("type");
    // Fields of the per-platform entries beyond the common ones.
    static inline const QString kImage = QStringLiteral("image");
    static inline const QString kLatitude = QStringLiteral("latitude");
    static inline const QString kLongitude = QStringLiteral("longitude");

    void setUseClientShare(bool on) { _useClient = on; }
    bool useClientShare() const { return _useClient; }

    void setCommon(const QString &text, const sys::Value &images, const QUrl &url,
        const QString &title, ShareContentType type);
    // Any fields the kit defines for that platform (text, title, url, images, image, ...).
    void setEntry(int platform, const sys::DictionaryPtr &entry);

    sys::DictionaryPtr common() const { return _common; }
    sys::DictionaryPtr entry(int platform) const { return _entries.value(platform); }
    // The platform's own entry, else the common one.
    sys::DictionaryPtr contentFor(int platform) const;
    QList<int> platformsWithEntries() const { return _entries.keys(); }

private:
    bool _useClient = false;
    sys::DictionaryPtr _common = sys::Dictionary::create();
    QMap<int, sys::DictionaryPtr> _entries;
};

class ShareKit {
public:
    static inline const QString kErrorDomain = QStringLiteral("vendor.share");
    static inline const QString kErrorMessageKey = QStringLiteral("error_message");
    static inline const QString kNotInstalledMessage = QStringLiteral("未安装该应用");
    // Keys of a vendor's configuration, filled by the configuration hook.
    static inline const QString kAppIdKey = QStringLiteral("app_id");
    static inline const QString kAppKeyKey = QStringLiteral("app_key");
    static inline const QString kAppSecretKey = QStringLiteral("app_secret");
    static inline const QString kRedirectUriKey = QStringLiteral("redirect_uri");
    static inline const QString kAuthTypeKey = QStringLiteral("auth_type");

    // Called once per vendor platform, to connect its client interface.
    using ImportHook = std::function<void(int platform)>;
    // Called once per vendor platform with a mutable configuration to fill with its keys.
    using ConfigurationHook = std::function<void(int platform, const sys::DictionaryPtr &config)>;
    // State 0-3, the user data, the content entity and (for a failure) an error whose user info
    // holds "error_message".
    using StateHandler = std::function<void(ShareState state, const sys::Value &userData,
        const sys::Value &entity, const sys::Error &error)>;

    virtual ~ShareKit() = default;
    static ShareKit &shared();
    static void setShared(std::unique_ptr<ShareKit> kit);

    virtual void registerApp(const QString &appKey, const QList<int> &platforms,
        ImportHook importHook, ConfigurationHook configurationHook)
        = 0;
    virtual QList<int> activePlatforms() const = 0;
    virtual void share(
        int platform, const ShareParameters &parameters, QObject *context, StateHandler handler)
        = 0;
    // True when the URL carries a vendor's return scheme (and it finished that vendor's share).
    virtual bool handleOpenUrl(const QUrl &url) = 0;

    static sys::Error failure(const QString &message);
};

// Also the desktop's WeChat for payments: the app id registered for paying (else the WeChat id
// of the share set-up) names its return scheme, and a pay request shows the WeChat window, then
// returns "<app id>://pay/?ret=<code>" through sys::UrlOpener once the payment server heard of
// it (nothing returns when no id was registered anywhere).
class DesktopShareKit final : public ShareKit, public WeChatApi {
public:
    // The vendor app's scheme of a social platform ("weixin", "mqq", "sinaweibo"); empty for the
    // others.
    static QString vendorScheme(int platform);

    void registerApp(const QString &appKey, const QList<int> &platforms, ImportHook importHook,
        ConfigurationHook configurationHook) override;
    QList<int> activePlatforms() const override { return _platforms; }
    void share(int platform, const ShareParameters &parameters, QObject *context,
        StateHandler handler) override;
    bool handleOpenUrl(const QUrl &url) override;

    // The scheme a vendor app answers on (from its configuration); empty when not configured.
    QString returnScheme(int vendor) const;

    // The pay answer a return URL carries: its "ret" number, anything else a failure (-1).
    static WeChatResponse payResponse(const QUrl &url);

    bool registerApp(const QString &appId, const QString &description) override;
    bool isWXAppInstalled() const override;
    bool isWXAppSupportApi() const override;
    bool sendReq(const WeChatPayRequest &request) override;
    bool handleOpenURL(const QUrl &url, WeChatApiDelegate *delegate) override;
    // The id WeChat knows the app by; empty when none was registered.
    QString weChatAppId() const;

private:
    struct Pending {
        QPointer<QObject> context;
        StateHandler handler;
        sys::Value entity;
    };
    static int vendorOf(int platform);
    void finish(const QPointer<QObject> &context, const StateHandler &handler, ShareState state,
        const sys::Value &entity, const sys::Error &error = sys::Error());

    bool _registered = false;
    QList<int> _platforms;
    QMap<int, sys::DictionaryPtr> _configurations;  // by vendor platform (1, 997, 998)
    QMap<int, Pending> _pending;  // by vendor platform
    QString _payAppId;
    QObject _payContext;
};

}  // namespace vendor

// The payment module's registration record, one for the process: who the app and its user are
// (the application key stays in memory only), the device, the vendor settings and the last
// location read for the requests. Registration is done through ZQPaySdk, which forwards here.
#pragma once

#include "pay/core/ZQPError.h"
#include "sys/Singleton.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class ZQPLocationHelper;

class ZQPCustomData {
public:
    static inline const QString kPaySdkVersion = QStringLiteral("1.0.0");
    static inline const QString kCustomInfoIncompleteReason
        = QStringLiteral("客户端注册信息不完整，请检查");
    // A new location reading is started at most once in this many seconds.
    static constexpr double kLocationRefreshInterval = 300;
    static inline const QString kDefaultUPPayMode = QStringLiteral("00");

    static ZQPCustomData *shareInstance();

    // Error 1003013013: an entry was called before registration was complete.
    static ZQPError customInfoNoCompleteError();

    // Empty user id or token: logged, nothing stored, false. Else the token, the user id and
    // the role are stored.
    bool registerUserId(const QString &userId, qint64 userRole, const QString &authToken);
    // Adds the system-log and console sinks to the logger. An empty key: logged, nothing
    // stored, false. Else the app type as decimal text and the key; the longer form also the
    // device id and the platform, each only when not empty.
    bool registerAppType(qint64 appType, const QString &appKey);
    bool registerAppType(
        qint64 appType, const QString &appKey, const QString &deviceId, const QString &platform);

    // True only when the application key, the app token, the user id and the app type are
    // all set, asked in that order (each missing one is logged by its getter).
    bool checkCustomInfoComplete() const;
    // Starts a location reading when location is allowed and none was started in the last
    // 300 seconds; true when one was started. Its result fills lng and lat.
    bool checkReGetLocation();

    ZQPLocationHelper *locationHelper();

    QString userId() const { return _userId; }
    void setUserId(const QString &userId) { _userId = userId; }
    qint64 userRole() const { return _userRole; }
    void setUserRole(qint64 role) { _userRole = role; }
    // Empty until a user is registered (normal before sign-in, so not logged).
    QString appAuthToken() const;
    void setAppAuthToken(const QString &token);
    bool sandBox() const { return _sandBox; }
    void setSandBox(bool sandBox) { _sandBox = sandBox; }
    // The application key; logged when missing. Masked in every log line.
    QString privateKey() const;
    void setPrivateKey(const QString &key);
    QString appType() const;
    void setAppType(const QString &appType) { _appType = appType; }
    QString platform() const { return _platform; }
    void setPlatform(const QString &platform) { _platform = platform; }
    // The device's identifier, read from the keychain on first use unless one was set.
    QString deviceId() const;
    void setDeviceId(const QString &deviceId);
    QString appVersion() const { return _appVersion; }
    void setAppVersion(const QString &version) { _appVersion = version; }
    double lng() const { return _lng; }
    void setLng(double lng) { _lng = lng; }
    double lat() const { return _lat; }
    void setLat(double lat) { _lat = lat; }
    QString version() const { return _version; }
    void setVersion(const QString &version) { _version = version; }
    QString weixinAppId() const { return _weixinAppId; }
    void setWeixinAppId(const QString &appId) { _weixinAppId = appId; }
    QString weixinDescription() const { return _weixinDescription; }
    void setWeixinDescription(const QString &text) { _weixinDescription = text; }
    QString alipayScheme() const { return _alipayScheme; }
    void setAlipayScheme(const QString &scheme) { _alipayScheme = scheme; }
    // "00" (the plug-in's production mode) is stored and given while none was registered.
    QString UPPayMode();
    void setUPPayMode(const QString &mode) { _UPPayMode = mode; }

private:
    friend class sys::Singleton<ZQPCustomData>;
    ZQPCustomData();
    ~ZQPCustomData();

    std::unique_ptr<ZQPLocationHelper> _locationHelper;
    QString _userId;
    qint64 _userRole = 0;
    QString _appAuthToken;
    bool _sandBox = false;
    QString _privateKey;
    QString _appType;
    QString _platform;
    mutable std::once_flag _deviceIdKnown;
    mutable QString _deviceId;
    QString _appVersion;
    double _lng = 0;
    double _lat = 0;
    QString _version = kPaySdkVersion;
    QString _weixinAppId;
    QString _weixinDescription;
    QString _alipayScheme;
    QString _UPPayMode;
    // When the last location reading was started (seconds since 1970); none yet at start.
    std::optional<double> _lastLocationRequest;
};

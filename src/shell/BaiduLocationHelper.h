// The app's one-shot location look-ups over the map service's continuous updates and its
// geocoder: a coordinate, a coordinate with its address, or the server's city for it; also
// whether the app may use the location, with the alert that leads to the system settings.
#pragma once

#include "common/AlertView.h"
#include "sys/Error.h"
#include "sys/Singleton.h"
#include "sys/Value.h"
#include "vendor/Location.h"
#include "vendor/MapSearch.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class BaiduLocationHelper final : public QObject,
                                  public vendor::LocationListener,
                                  public vendor::GeoCodeSearchListener,
                                  public AlertViewDelegate {
    Q_OBJECT
public:
    // (result, error): exactly one of them is set. An error's domain is the text for the user.
    using Callback = std::function<void(const sys::Value &result, const sys::Error &error)>;

    enum LocationType : qint32 { TypeCity = 0, TypeCoordinate = 1, TypeAddress = 2 };

    static inline const QString kGeoInfoPath = QStringLiteral("/lbs/geoInfo");
    static inline const QString kLatKey = QStringLiteral("lat");
    static inline const QString kLngKey = QStringLiteral("lng");
    static inline const QString kTitleKey = QStringLiteral("title");
    static inline const QString kCityKey = QStringLiteral("city");
    static inline const QString kProvinceKey = QStringLiteral("province");
    static inline const QString kDistrictKey = QStringLiteral("district");
    // The server's success code of the city look-up (not the envelope's usual 0).
    static constexpr qint64 kGeoInfoSuccessCode = 1;
    static constexpr qint64 kNoLocationCode = -1;
    static inline const QString kNoLocationText = QStringLiteral("获取地址失败");
    static inline const QString kReverseFailedText = QStringLiteral("无法反查地址");
    static inline const QString kNoNetworkText = QStringLiteral("现在连不上网络，请稍后重试");
    static inline const QString kAlertTitle = QStringLiteral("定位服务未开启");
    static inline const QString kAlertMessage = QStringLiteral("请在系统设置>隐私中开启定位服务");
    static inline const QString kIgnoreTitle = QStringLiteral("忽略");
    static inline const QString kSettingsTitle = QStringLiteral("去设置");
    static inline const QString kKnownTitle = QStringLiteral("知道了");

    static BaiduLocationHelper *shareInstance();

    // Each closes the running look-up first. The callback is dropped once `context` is gone
    // (a null context keeps it).
    void getNowLocationCooWithCallback(Callback callback, QObject *context = nullptr);
    void getNowLocationWithCallback(Callback callback, QObject *context = nullptr);
    void getNowLocationCityWithCallback(Callback callback, QObject *context = nullptr);
    // Replaces the callback without closing the running look-up and asks for the city.
    void getLocationCityWithLocation(
        const vendor::Coordinate &location, Callback callback, QObject *context = nullptr);
    void geoInfo(const vendor::Coordinate &location);
    // Afterwards nothing of the ended look-up reaches any callback.
    void closeNowLocation();

    [[nodiscard]] bool authStatusLocationManager() const;
    void locationServerEnableWarn();

    qint32 type() const { return _type; }
    void setType(qint32 type) { _type = type; }
    vendor::Coordinate coordinate() const { return _coordinate; }
    qint64 http_task_id() const { return _httpTaskId; }
    bool hasCallback() const { return bool(_callback); }
    bool hasService() const { return _service != nullptr; }
    bool hasSearch() const { return _search != nullptr; }

    // Button taps of the location-disabled alert.
    void alertView(AlertView &alertView, qint64 buttonIndex) override;

    // Location service and geocoder reports.
    void didUpdateLocation(const vendor::Coordinate &coordinate) override;
    void didUpdateWithoutLocation() override;
    void didFailWithError(const sys::Error &error) override;
    void onGetReverseGeoCodeResult(
        int errorCode, const vendor::ReverseGeoCodeResult &result) override;

    // The system version as a number ("10.3.1" reads 10.3); an unreadable one counts as new.
    static double systemVersionNumber();

private:
    friend class sys::Singleton<BaiduLocationHelper>;
    BaiduLocationHelper();
    ~BaiduLocationHelper() override;

    void startLookUp(qint32 type, Callback callback, QObject *context);
    void setCallback(Callback callback, QObject *context);
    void callBack(const sys::Value &result, const sys::Error &error);
    void ensureService();
    void releaseService();
    void stopServiceUpdates();

    qint32 _type = TypeCoordinate;
    Callback _callback;
    QPointer<QObject> _callbackContext;
    bool _callbackHasContext = false;
    vendor::Coordinate _coordinate;
    qint64 _httpTaskId = 0;
    // The location service is shared; this token is our listening registration with it, so a
    // report of a dropped service reaches nobody.
    std::unique_ptr<QObject> _service;
    std::unique_ptr<vendor::GeoCodeSearch> _search;
    // The alert shown last, told to forget its listener when the helper goes.
    std::weak_ptr<AlertView> _alert;
};

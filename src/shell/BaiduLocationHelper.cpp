#include "shell/BaiduLocationHelper.h"

#include "api/APIManager.h"
#include "api/HTTPResult.h"
#include "framework/SystemAlertView.h"
#include "sys/Device.h"
#include "vendor/Permissions.h"
#include "vendor/SystemUrls.h"

#include <QRegularExpression>

BaiduLocationHelper *BaiduLocationHelper::shareInstance()
{
    return sys::Singleton<BaiduLocationHelper>::instance();
}

BaiduLocationHelper::BaiduLocationHelper() = default;

BaiduLocationHelper::~BaiduLocationHelper()
{
    // A city request in flight dies with its context (this helper); the request queue may
    // already be gone, so it is not asked to cancel.
    _callback = nullptr;
    if (_search)
        _search->setListener(nullptr, nullptr);
    releaseService();
    if (std::shared_ptr<AlertView> alert = _alert.lock())
        alert->setDelegate(nullptr);
}

double BaiduLocationHelper::systemVersionNumber()
{
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)"));
    const QRegularExpressionMatch match = leading.match(sys::Device::current().systemVersion());
    bool ok = false;
    const double version = match.hasMatch() ? match.captured(1).toDouble(&ok) : 0;
    // A version nobody can read is a system newer than every branch we know.
    return ok ? version : 1e9;
}

void BaiduLocationHelper::setCallback(Callback callback, QObject *context)
{
    _callback = std::move(callback);
    _callbackContext = context;
    _callbackHasContext = context != nullptr;
}

void BaiduLocationHelper::callBack(const sys::Value &result, const sys::Error &error)
{
    if (!_callback)
        return;
    if (_callbackHasContext && !_callbackContext) {
        _callback = nullptr;
        return;
    }
    // A copy: the callback may start another look-up, which replaces the stored one.
    const Callback callback = _callback;
    callback(result, error);
}

void BaiduLocationHelper::ensureService()
{
    if (!_service)
        _service = std::make_unique<QObject>();
    // The service is shared: claim its reports again in case another user took them meanwhile.
    vendor::LocationService::shared().setListener(_service.get(), this);
}

void BaiduLocationHelper::stopServiceUpdates()
{
    if (_service)
        vendor::LocationService::shared().stopUpdates();
}

void BaiduLocationHelper::releaseService()
{
    if (!_service)
        return;
    vendor::LocationService &service = vendor::LocationService::shared();
    service.stopUpdates();
    service.setListener(nullptr, nullptr);
    _service.reset();
}

void BaiduLocationHelper::startLookUp(qint32 type, Callback callback, QObject *context)
{
    closeNowLocation();
    _type = type;
    setCallback(std::move(callback), context);
    ensureService();
    vendor::LocationService::shared().startUpdates();
}

void BaiduLocationHelper::getNowLocationCooWithCallback(Callback callback, QObject *context)
{
    startLookUp(TypeCoordinate, std::move(callback), context);
}

void BaiduLocationHelper::getNowLocationWithCallback(Callback callback, QObject *context)
{
    startLookUp(TypeAddress, std::move(callback), context);
}

void BaiduLocationHelper::getNowLocationCityWithCallback(Callback callback, QObject *context)
{
    startLookUp(TypeCity, std::move(callback), context);
}

void BaiduLocationHelper::getLocationCityWithLocation(
    const vendor::Coordinate &location, Callback callback, QObject *context)
{
    setCallback(std::move(callback), context);
    geoInfo(location);
}

void BaiduLocationHelper::geoInfo(const vendor::Coordinate &location)
{
    // Only the two coordinates leave the device.
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {kLngKey, location.longitude},
        {kLatKey, location.latitude},
    });
    QPointer<BaiduLocationHelper> weak(this);
    _httpTaskId = APIManager::shareInstance()->requestAPIWithPost(
        kGeoInfoPath, body, this, [weak](const HTTPRequestPtr &, const HTTPResultPtr &result) {
            if (!weak || !weak->_callback || !result)
                return;
            const qint64 code = result->code();
            if (code == kGeoInfoSuccessCode) {
                weak->callBack(result->data(), sys::Error());
                return;
            }
            const QString reason = result->reason();
            const QString text = reason.isEmpty() ? kNoNetworkText : reason;
            weak->callBack(sys::Value(), sys::Error(text, code, text));
        });
}

void BaiduLocationHelper::closeNowLocation()
{
    if (_httpTaskId)
        APIManager::shareInstance()->cancelRequest(_httpTaskId);
    _callback = nullptr;
    _callbackContext = nullptr;
    _callbackHasContext = false;
    stopServiceUpdates();
    if (_search) {
        _search->setListener(nullptr, nullptr);
        _search.reset();
    }
}

void BaiduLocationHelper::didUpdateWithoutLocation()
{
    if (!_callback)
        return;
    // The updates go on: a later report can still reach the same callback.
    callBack(sys::Value(), sys::Error(kNoLocationText, kNoLocationCode, kNoLocationText));
}

void BaiduLocationHelper::didUpdateLocation(const vendor::Coordinate &coordinate)
{
    if (!_callback)
        return;
    _coordinate = coordinate;
    // Stopped before anything is handed on, so a callback that starts the next look-up keeps
    // its updates running.
    stopServiceUpdates();
    switch (_type) {
    case TypeAddress:
        if (!_search) {
            _search = std::make_unique<vendor::GeoCodeSearch>();
            _search->setListener(this, this);
        }
        if (!_search->reverseGeoCode(coordinate)) {
            // The map service refused the request: no answer would ever come.
            callBack(sys::Value(), sys::Error(kReverseFailedText, -1, kReverseFailedText));
        }
        break;
    case TypeCity:
        geoInfo(coordinate);
        break;
    default:
        callBack(sys::Dictionary::create({
                     {kLatKey, coordinate.latitude},
                     {kLngKey, coordinate.longitude},
                 }),
            sys::Error());
        break;
    }
}

void BaiduLocationHelper::didFailWithError(const sys::Error &error)
{
    // A failed service is thrown away; the next look-up starts a fresh one.
    releaseService();
    if (_callback)
        callBack(sys::Value(), error);
}

void BaiduLocationHelper::onGetReverseGeoCodeResult(
    int errorCode, const vendor::ReverseGeoCodeResult &result)
{
    if (errorCode != vendor::MapSearchNoError) {
        callBack(sys::Value(), sys::Error(kReverseFailedText, errorCode, kReverseFailedText));
        return;
    }
    // A part the answer lacks is the empty text, so every key is always there.
    auto text = [](const QString &part) { return part.isNull() ? QStringLiteral("") : part; };
    const vendor::AddressComponent &parts = result.addressDetail;
    callBack(sys::Dictionary::create({
                 {kLngKey, _coordinate.longitude},
                 {kLatKey, _coordinate.latitude},
                 {kTitleKey, text(result.address)},
                 {kCityKey, text(parts.city)},
                 {kProvinceKey, text(parts.province)},
                 {kDistrictKey, text(parts.district)},
             }),
        sys::Error());
}

bool BaiduLocationHelper::authStatusLocationManager() const
{
    const vendor::PermissionStatus status
        = vendor::Permissions::shared().status(vendor::PermissionKind::Location);
    if (status == vendor::PermissionStatus::Authorized)
        return true;
    return systemVersionNumber() >= 8 && status == vendor::PermissionStatus::AuthorizedWhenInUse;
}

void BaiduLocationHelper::locationServerEnableWarn()
{
    std::shared_ptr<SystemAlertView> alert;
    if (systemVersionNumber() >= 8)
        alert = std::make_shared<SystemAlertView>(
            kAlertTitle, kAlertMessage, kIgnoreTitle, QStringList{kSettingsTitle});
    else
        alert = std::make_shared<SystemAlertView>(kAlertTitle, kAlertMessage, kKnownTitle);
    alert->setDelegate(this);
    _alert = alert;
    alert->show();
}

void BaiduLocationHelper::alertView(AlertView &alertView, qint64 buttonIndex)
{
    Q_UNUSED(alertView);
    if (buttonIndex == 1)
        vendor::SystemUrls::openSettings();
}

#include "pay/core/ZQPLocationHelper.h"

ZQPLocationHelper::ZQPLocationHelper() = default;

ZQPLocationHelper::~ZQPLocationHelper()
{
    // Dropping the registration already silences the service towards this helper; a reading
    // still running is stopped as well.
    if (_locationManager && _callback)
        vendor::LocationService::shared().stopUpdates();
}

void ZQPLocationHelper::getNowLocationCooWithCallback(Callback callback, QObject *context)
{
    vendor::LocationService &service = vendor::LocationService::shared();
    if (!_locationManager)
        _locationManager = std::make_unique<QObject>();
    // The service reports to one listener: the reading is ours until it answers.
    service.setListener(_locationManager.get(), this);
    service.startUpdates();
    _callback = std::move(callback);
    _callbackContext = context;
    _callbackHasContext = context != nullptr;
}

void ZQPLocationHelper::didUpdateLocation(const vendor::Coordinate &coordinate)
{
    vendor::LocationService::shared().stopUpdates();
    answer(coordinate, std::nullopt);
}

void ZQPLocationHelper::didFailWithError(const sys::Error &error)
{
    vendor::LocationService &service = vendor::LocationService::shared();
    service.stopUpdates();
    QString reason = error.failureReason.isEmpty() ? error.message : error.failureReason;
    if (error.domain == vendor::LocationService::kErrorDomain) {
        if (error.code == vendor::LocationService::Denied)
            reason = kDeniedReason;
        else if (error.code == vendor::LocationService::LocationUnknown)
            reason = kUnknownReason;
    }
    const ZQPError failure
        = ZQPError::errorWithCode(ZQPError::errorCodeWithCode(error.code), reason);
    service.setListener(nullptr, nullptr);
    _locationManager.reset();
    answer(vendor::Coordinate{0, 0}, failure);
}

void ZQPLocationHelper::answer(
    const vendor::Coordinate &coordinate, const std::optional<ZQPError> &error)
{
    // One reading, one answer: a report that arrives after it finds no callback.
    Callback callback = std::exchange(_callback, nullptr);
    if (!callback || (_callbackHasContext && !_callbackContext))
        return;
    callback(coordinate, error);
}

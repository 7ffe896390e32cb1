/*
 * Measures distances between coordinates and feeds one listener with the device's position. A
 * start checks the permission, then tries the source made by the factory, then the fixed place
 * from the info dictionary, and reports an error when there is neither. Each outcome goes through
 * report(), which queues it and checks on delivery that its run is still going. A run lasts until
 * stopUpdates(), even if it began with an error, so a new attempt needs a stop first.
 */
#include "vendor/Location.h"

#include "sys/Bundle.h"
#include "sys/Dispatch.h"
#include "sys/Module.h"
#include "sys/Value.h"
#include "vendor/Permissions.h"
#include "vendor/ServiceSlot.h"

#include <cmath>
#include <numbers>

// Where the build put the positioning module (generated).
extern const char kOrbiloPositionModule[];

namespace vendor {

// Haversine formula on a sphere: one degree of latitude comes to 6371000 * pi / 180, about 111195
// m. Longitudes 179 and -179 need no special case, as a difference of -358 degrees gives the same
// squared sine as one of 2 degrees.
double distanceBetween(const Coordinate &a, const Coordinate &b)
{
    constexpr double earthRadius = 6371000.0;
    const double toRadians = std::numbers::pi / 180.0;
    const double dLat = (b.latitude - a.latitude) * toRadians;
    const double dLon = (b.longitude - a.longitude) * toRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(a.latitude * toRadians) * std::cos(b.latitude * toRadians) * std::sin(dLon / 2)
            * std::sin(dLon / 2);
    // Rounding can push the root just above 1 for opposite points, where asin would give NaN.
    return 2 * earthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

LocationService &LocationService::shared()
{
    std::unique_ptr<LocationService> &service = serviceSlot<LocationService>();
    if (!service)
        service = std::make_unique<DesktopLocationService>();
    return *service;
}

void LocationService::setShared(std::unique_ptr<LocationService> service)
{
    serviceSlot<LocationService>() = std::move(service);
}

DesktopLocationService::DesktopLocationService()
    : DesktopLocationService([](QObject *parent, const positionmodule::Callbacks &callbacks) {
          // Static, so the module is looked up once per process, and a null result is remembered
          // too.
          static const positionmodule::Create create = sys::moduleEntry<positionmodule::Create>(
              kOrbiloPositionModule, positionmodule::kEntryPointName);
          return create ? create(parent, callbacks) : nullptr;
      })
{ }

DesktopLocationService::DesktopLocationService(SourceFactory factory) : _factory(std::move(factory))
{ }

DesktopLocationService::~DesktopLocationService() = default;

std::optional<Coordinate> DesktopLocationService::fixedLocation()
{
    const sys::Value value = sys::Bundle::objectForInfoDictionaryKey(kFixedLocationKey);
    Coordinate coordinate;
    if (const sys::DictionaryPtr dictionary = value.dictionary()) {
        const sys::Value lat = dictionary->value(QStringLiteral("latitude"));
        const sys::Value lon = dictionary->value(QStringLiteral("longitude"));
        if (!lat.isNumber() || !lon.isNumber())
            return std::nullopt;
        coordinate = {lat.toDouble(), lon.toDouble()};
    } else if (value.isString()) {
        // "39.9, 116.4" gives {39.9, 116.4}; one part, three parts or text that is no number gives
        // no location.
        const QStringList parts = value.toString().split(QLatin1Char(','));
        bool okLat = false;
        bool okLon = false;
        if (parts.size() != 2)
            return std::nullopt;
        coordinate = {parts[0].trimmed().toDouble(&okLat), parts[1].trimmed().toDouble(&okLon)};
        if (!okLat || !okLon)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!coordinate.isValid())
        return std::nullopt;
    return coordinate;
}

void DesktopLocationService::setListener(QObject *owner, LocationListener *listener)
{
    _owner = owner;
    // The listener is a raw pointer guarded by the owner's QPointer, so it must live at least as
    // long as the owner.
    _listener = owner ? listener : nullptr;
}

void DesktopLocationService::report(const std::function<void(LocationListener *)> &call)
{
    // Reports of an earlier run (before a stop) are dropped.
    sys::dispatchMain(this, [this, call, run = _run] {
        // Testing _updating alone would let stale reports through: over start, stop, start _run
        // goes 1, 2, 3, and a report queued in run 1 finds _updating true again but the number
        // changed.
        if (run == _run && _updating && _owner && _listener)
            call(_listener);
    });
}

void DesktopLocationService::startUpdates()
{
    if (_updating)
        return;
    // Both are set before the first report(), which captures _run and is dropped on delivery
    // unless _updating holds.
    _updating = true;
    ++_run;
    const PermissionStatus permission = Permissions::shared().status(PermissionKind::Location);
    if (permission == PermissionStatus::Denied || permission == PermissionStatus::Restricted) {
        report([](LocationListener *l) {
            l->didFailWithError(sys::Error(kErrorDomain, Denied, QStringLiteral("denied")));
        });
        return;
    }
    // The source is made once and kept for later runs; a factory that gave null is asked again at
    // the next start.
    if (!_source && _factory) {
        // The callbacks never outlive this service (the source is its child); what they report
        // for a run that was stopped since is dropped by report().
        positionmodule::Callbacks callbacks;
        callbacks.position = [this](bool valid, double latitude, double longitude) {
            if (!valid || !Coordinate{latitude, longitude}.isValid()) {
                report([](LocationListener *l) { l->didUpdateWithoutLocation(); });
                return;
            }
            const Coordinate c{latitude, longitude};
            report([c](LocationListener *l) { l->didUpdateLocation(c); });
        };
        callbacks.error = [this](int error, bool denied) {
            report([error, denied](LocationListener *l) {
                l->didFailWithError(sys::Error(kErrorDomain, denied ? Denied : LocationUnknown,
                    QStringLiteral("position source error %1").arg(error)));
            });
        };
        _source = _factory(this, callbacks);
    }
    if (_source) {
        // The source is known only as a QObject, so its method is called by name: a rename there
        // would fail at run time, not in the build.
        QMetaObject::invokeMethod(_source, "startUpdates", Qt::DirectConnection);
        return;
    }
    if (const std::optional<Coordinate> fixed = fixedLocation()) {
        report([c = *fixed](LocationListener *l) { l->didUpdateLocation(c); });
        return;
    }
    report([](LocationListener *l) {
        l->didFailWithError(sys::Error(kErrorDomain, LocationUnknown,
            QStringLiteral("no position source and no fixed location")));
    });
}

void DesktopLocationService::stopUpdates()
{
    if (!_updating)
        return;
    // Cleared before the source is told, so that whatever it reports while stopping is dropped.
    _updating = false;
    ++_run;
    if (_source)
        QMetaObject::invokeMethod(_source, "stopUpdates", Qt::DirectConnection);
}

}  // namespace vendor

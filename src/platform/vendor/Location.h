// The device location: Qt Positioning's default source where one exists (a module loaded on
// first use), else the fixed place in the info key "VendorFixedLocation" ("latitude,longitude"
// or a dictionary with "latitude" and "longitude"), else a failure. Never an invented place.
#pragma once

#include "sys/Error.h"
#include "vendor/position/PositionModule.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace vendor {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool isValid() const
    {
        return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
    }
    bool operator==(const Coordinate &) const = default;
};

// Great-circle distance in metres.
double distanceBetween(const Coordinate &a, const Coordinate &b);

class LocationListener {
public:
    virtual ~LocationListener() = default;
    virtual void didUpdateLocation(const Coordinate &coordinate) { Q_UNUSED(coordinate); }
    // An update that carries no location (the source runs but has no valid fix).
    virtual void didUpdateWithoutLocation() { }
    virtual void didFailWithError(const sys::Error &error) { Q_UNUSED(error); }
};

class LocationService {
public:
    static inline const QString kErrorDomain = QStringLiteral("kCLErrorDomain");
    enum ErrorCode { LocationUnknown = 0, Denied = 1 };
    static inline const QString kFixedLocationKey = QStringLiteral("VendorFixedLocation");

    virtual ~LocationService() = default;
    static LocationService &shared();
    static void setShared(std::unique_ptr<LocationService> service);

    // Reports reach the listener on the main thread while `owner` lives (null clears).
    virtual void setListener(QObject *owner, LocationListener *listener) = 0;
    virtual void startUpdates() = 0;
    // No report follows.
    virtual void stopUpdates() = 0;
    virtual bool isUpdating() const = 0;
};

class DesktopLocationService final : public QObject, public LocationService {
    Q_OBJECT
public:
    // Makes the source as a child of `parent`, reporting through the callbacks (null: none).
    using SourceFactory
        = std::function<QObject *(QObject *parent, const positionmodule::Callbacks &)>;

    // By default Qt's default source, from the positioning module.
    DesktopLocationService();
    explicit DesktopLocationService(SourceFactory factory);
    ~DesktopLocationService() override;

    // The fixed place of the info dictionary, if any.
    static std::optional<Coordinate> fixedLocation();

    void setListener(QObject *owner, LocationListener *listener) override;
    void startUpdates() override;
    void stopUpdates() override;
    bool isUpdating() const override { return _updating; }

private:
    void report(const std::function<void(LocationListener *)> &call);

    SourceFactory _factory;
    QObject *_source = nullptr;
    QPointer<QObject> _owner;
    LocationListener *_listener = nullptr;
    bool _updating = false;
    quint64 _run = 0;
};

}  // namespace vendor

// The map service's searches, answered from the table of places in assets/map-places.json:
// forward and reverse geocoding and address suggestions. The service must be started with a key
// first (the key is a setting, never logged); requests before that are refused.
#pragma once

#include "vendor/Location.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace vendor {

struct Place {
    QString name;
    QString address;
    QString province;
    QString city;
    QString district;
    QString streetName;
    QString streetNumber;
    Coordinate location;
};

// The built-in places (read once from the assets; empty when the file is missing).
class PlaceTable {
public:
    static inline const QString kFileName = QStringLiteral("map-places.json");
    static const QList<Place> &places();
    // Test hook: replaces the table (an empty list reads the assets again).
    static void setPlacesForTesting(const QList<Place> &places);
};

class MapService {
public:
    // Starts the service with its key; false (and stays stopped) for an empty key.
    static bool start(const QString &key);
    static bool isStarted();
    static void stop();
};

enum MapSearchError { MapSearchNoError = 0, MapSearchNotFound = 5 };

struct AddressComponent {
    QString province;
    QString city;
    QString district;
    QString streetName;
    QString streetNumber;
};

struct GeoCodeResult {
    Coordinate location;
    QString address;
};

struct ReverseGeoCodeResult {
    Coordinate location;
    QString address;
    AddressComponent addressDetail;
};

class GeoCodeSearchListener {
public:
    virtual ~GeoCodeSearchListener() = default;
    virtual void onGetGeoCodeResult(int errorCode, const GeoCodeResult &result)
    {
        Q_UNUSED(errorCode);
        Q_UNUSED(result);
    }
    virtual void onGetReverseGeoCodeResult(int errorCode, const ReverseGeoCodeResult &result)
    {
        Q_UNUSED(errorCode);
        Q_UNUSED(result);
    }
};

// One answer per request, on a later turn, to the listener set at that time.
class GeoCodeSearch final : public QObject {
    Q_OBJECT
public:
    static constexpr double kReverseRadiusMetres = 2000;

    explicit GeoCodeSearch(QObject *parent = nullptr);
    // Answers go to `listener` while `owner` lives; null clears.
    void setListener(QObject *owner, GeoCodeSearchListener *listener);
    // False when the request was not sent (service not started).
    bool geoCode(const QString &address);
    bool reverseGeoCode(const Coordinate &point);

private:
    QPointer<QObject> _owner;
    GeoCodeSearchListener *_listener = nullptr;
};

struct SuggestionResult {
    QStringList keyList;
    QStringList cityList;
    QStringList districtList;
    QList<Coordinate> ptList;
};

class SuggestionSearchListener {
public:
    virtual ~SuggestionSearchListener() = default;
    virtual void onGetSuggestionResult(int errorCode, const SuggestionResult &result) = 0;
};

// What answers the searches: the table of places here, a scripted fake in tests. Each call
// answers at once with the error code and fills the result.
class MapSearchEngine {
public:
    virtual ~MapSearchEngine() = default;
    static MapSearchEngine &shared();
    // Null brings the table of places back.
    static void setShared(std::unique_ptr<MapSearchEngine> engine);

    virtual int geoCode(const QString &address, GeoCodeResult *result) = 0;
    virtual int reverseGeoCode(const Coordinate &point, ReverseGeoCodeResult *result) = 0;
    virtual int suggestionSearch(const QString &keyword, SuggestionResult *result) = 0;
};

// Answers from PlaceTable: the first place whose name or address matches, the nearest place
// within 2 km, and up to 10 suggestions.
class PlaceTableSearch final : public MapSearchEngine {
public:
    int geoCode(const QString &address, GeoCodeResult *result) override;
    int reverseGeoCode(const Coordinate &point, ReverseGeoCodeResult *result) override;
    int suggestionSearch(const QString &keyword, SuggestionResult *result) override;
};

class SuggestionSearch final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxSuggestions = 10;

    explicit SuggestionSearch(QObject *parent = nullptr);
    void setListener(QObject *owner, SuggestionSearchListener *listener);
    // Places whose name, address, city or district holds the keyword; at most 10.
    bool suggestionSearch(const QString &keyword);

private:
    QPointer<QObject> _owner;
    SuggestionSearchListener *_listener = nullptr;
};

}  // namespace vendor

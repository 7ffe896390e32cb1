/*
 * Answers geocoding, reverse geocoding and suggestion requests from a local table of places. The
 * search objects refuse a request until the service is started; after that they ask the shared
 * engine at once and queue its answer for the listener. The default engine scans the table in
 * order, and the table is loaded on first use and then kept. The started flag, the table and the
 * engine are shared by the whole process.
 */
#include "vendor/MapSearch.h"

#include "sys/AtomicWrite.h"
#include "sys/Bundle.h"
#include "sys/Dispatch.h"
#include "sys/Json.h"
#include "sys/Logger.h"
#include "vendor/ServiceSlot.h"

#include <limits>
#include <optional>

namespace vendor {

namespace {
// Holds either the table read from the assets or one set by a test. The optional tells "not loaded
// yet" from "loaded but empty", so a missing file is not looked for again at each search.
std::optional<QList<Place>> &overridePlaces()
{
    static std::optional<QList<Place>> places;
    return places;
}

QList<Place> readPlaces()
{
    QList<Place> places;
    const QString path = sys::Bundle::pathForResource(PlaceTable::kFileName, QString());
    QByteArray bytes;
    if (path.isEmpty() || !sys::readWholeFile(path, &bytes)) {
        sys::logWarning("vendor", "no table of places (%@)", PlaceTable::kFileName);
        return places;
    }
    const sys::ArrayPtr list = sys::Json::parse(bytes).array();
    if (!list)
        return places;
    for (const sys::Value &item : list->items()) {
        Place place;
        place.name = item["name"].toString();
        place.address = item["address"].toString();
        place.province = item["province"].toString();
        place.city = item["city"].toString();
        place.district = item["district"].toString();
        place.streetName = item["street"].toString();
        place.streetNumber = item["streetNumber"].toString();
        place.location = {item["latitude"].toDouble(), item["longitude"].toDouble()};
        // An empty name must stay out: geoCode() asks whether the query contains the name, and
        // every string contains the empty one, so such a place would match any address.
        if (!place.name.isEmpty() && place.location.isValid())
            places.append(place);
    }
    return places;
}

bool g_started = false;
}  // namespace

const QList<Place> &PlaceTable::places()
{
    if (!overridePlaces())
        overridePlaces() = readPlaces();
    // This refers into the shared slot, so do not keep it across setPlacesForTesting().
    return *overridePlaces();
}

void PlaceTable::setPlacesForTesting(const QList<Place> &places)
{
    if (places.isEmpty())
        overridePlaces().reset();
    else
        overridePlaces() = places;
}

bool MapService::start(const QString &key)
{
    // A key of blanks counts as empty, and starting with one stops a running service.
    g_started = !key.trimmed().isEmpty();
    return g_started;
}

bool MapService::isStarted()
{
    return g_started;
}

void MapService::stop()
{
    // Answers already queued are still delivered, as the flag is checked when a request comes in.
    g_started = false;
}

MapSearchEngine &MapSearchEngine::shared()
{
    std::unique_ptr<MapSearchEngine> &engine = serviceSlot<MapSearchEngine>();
    if (!engine)
        engine = std::make_unique<PlaceTableSearch>();
    return *engine;
}

void MapSearchEngine::setShared(std::unique_ptr<MapSearchEngine> engine)
{
    serviceSlot<MapSearchEngine>() = std::move(engine);
}

int PlaceTableSearch::geoCode(const QString &address, GeoCodeResult *result)
{
    const QString query = address.trimmed();
    if (query.isEmpty())
        return MapSearchNotFound;
    for (const Place &place : PlaceTable::places()) {
        // The last test serves a query longer than the name: "Museum east gate" finds a place
        // named "Museum". The first hit in table order wins, even if a later one fits better.
        if (place.address.contains(query) || place.name.contains(query)
            || query.contains(place.name)) {
            *result = {place.location, place.address};
            return MapSearchNoError;
        }
    }
    return MapSearchNotFound;
}

int PlaceTableSearch::reverseGeoCode(const Coordinate &point, ReverseGeoCodeResult *result)
{
    // Set before the search, so that a not-found answer still tells which point was asked about.
    result->location = point;
    std::optional<Place> nearest;
    double best = std::numeric_limits<double>::max();
    if (point.isValid()) {
        for (const Place &place : PlaceTable::places()) {
            const double d = distanceBetween(point, place.location);
            // Of places 1500 m and 800 m away the second wins, and one at 2500 m is out of range.
            // The strict comparison keeps the earlier of two equally near places.
            if (d <= GeoCodeSearch::kReverseRadiusMetres && d < best) {
                best = d;
                nearest = place;
            }
        }
    }
    if (!nearest)
        return MapSearchNotFound;
    result->address = nearest->address;
    result->addressDetail = {nearest->province, nearest->city, nearest->district,
        nearest->streetName, nearest->streetNumber};
    return MapSearchNoError;
}

int PlaceTableSearch::suggestionSearch(const QString &keyword, SuggestionResult *result)
{
    const QString query = keyword.trimmed();
    if (!query.isEmpty()) {
        for (const Place &place : PlaceTable::places()) {
            if (result->keyList.size() >= SuggestionSearch::kMaxSuggestions)
                break;
            if (place.name.contains(query) || place.address.contains(query)
                || place.city.contains(query) || place.district.contains(query)) {
                // The four lists run in parallel, the same index meaning the same place, so they
                // must grow together.
                result->keyList.append(place.name);
                result->cityList.append(place.city);
                result->districtList.append(place.district);
                result->ptList.append(place.location);
            }
        }
    }
    return result->keyList.isEmpty() ? MapSearchNotFound : MapSearchNoError;
}

GeoCodeSearch::GeoCodeSearch(QObject *parent) : QObject(parent) { }

void GeoCodeSearch::setListener(QObject *owner, GeoCodeSearchListener *listener)
{
    _owner = owner;
    _listener = owner ? listener : nullptr;
}

bool GeoCodeSearch::geoCode(const QString &address)
{
    if (!MapService::isStarted())
        return false;
    GeoCodeResult result;
    // The search itself runs here and only the delivery waits. An address without a match still
    // returns true, and the listener gets MapSearchNotFound.
    const int code = MapSearchEngine::shared().geoCode(address, &result);
    sys::dispatchMain(this, [this, code, result] {
        if (_owner && _listener)
            _listener->onGetGeoCodeResult(code, result);
    });
    return true;
}

bool GeoCodeSearch::reverseGeoCode(const Coordinate &point)
{
    if (!MapService::isStarted())
        return false;
    ReverseGeoCodeResult result;
    const int code = MapSearchEngine::shared().reverseGeoCode(point, &result);
    sys::dispatchMain(this, [this, code, result] {
        if (_owner && _listener)
            _listener->onGetReverseGeoCodeResult(code, result);
    });
    return true;
}

SuggestionSearch::SuggestionSearch(QObject *parent) : QObject(parent) { }

void SuggestionSearch::setListener(QObject *owner, SuggestionSearchListener *listener)
{
    _owner = owner;
    _listener = owner ? listener : nullptr;
}

bool SuggestionSearch::suggestionSearch(const QString &keyword)
{
    if (!MapService::isStarted())
        return false;
    SuggestionResult result;
    const int code = MapSearchEngine::shared().suggestionSearch(keyword, &result);
    sys::dispatchMain(this, [this, code, result] {
        // The listener is read on delivery, so one set after the request receives the answer in
        // place of the old one.
        if (_owner && _listener)
            _listener->onGetSuggestionResult(code, result);
    });
    return true;
}

}  // namespace vendor

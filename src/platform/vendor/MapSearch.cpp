#include "vendor/MapSearch.h"

#include "sys/AtomicWrite.h"
#include "sys/Bundle.h"
#include "sys/Dispatch.h"
#include "sys/Json.h"
#include "sys/Logger.h"

#include <limits>
#include <optional>

namespace vendor {

namespace {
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
    g_started = !key.trimmed().isEmpty();
    return g_started;
}

bool MapService::isStarted()
{
    return g_started;
}

void MapService::stop()
{
    g_started = false;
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
    const QString query = address.trimmed();
    std::optional<Place> found;
    if (!query.isEmpty()) {
        for (const Place &place : PlaceTable::places()) {
            if (place.address.contains(query) || place.name.contains(query)
                || query.contains(place.name)) {
                found = place;
                break;
            }
        }
    }
    sys::dispatchMain(this, [this, found] {
        if (!_owner || !_listener)
            return;
        GeoCodeResult result;
        if (found)
            result = {found->location, found->address};
        _listener->onGetGeoCodeResult(found ? MapSearchNoError : MapSearchNotFound, result);
    });
    return true;
}

bool GeoCodeSearch::reverseGeoCode(const Coordinate &point)
{
    if (!MapService::isStarted())
        return false;
    std::optional<Place> nearest;
    double best = std::numeric_limits<double>::max();
    if (point.isValid()) {
        for (const Place &place : PlaceTable::places()) {
            const double d = distanceBetween(point, place.location);
            if (d <= kReverseRadiusMetres && d < best) {
                best = d;
                nearest = place;
            }
        }
    }
    sys::dispatchMain(this, [this, nearest, point] {
        if (!_owner || !_listener)
            return;
        ReverseGeoCodeResult result;
        result.location = point;
        if (nearest) {
            result.address = nearest->address;
            result.addressDetail = {nearest->province, nearest->city, nearest->district,
                nearest->streetName, nearest->streetNumber};
        }
        _listener->onGetReverseGeoCodeResult(
            nearest ? MapSearchNoError : MapSearchNotFound, result);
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
    const QString query = keyword.trimmed();
    SuggestionResult result;
    if (!query.isEmpty()) {
        for (const Place &place : PlaceTable::places()) {
            if (result.keyList.size() >= kMaxSuggestions)
                break;
            if (place.name.contains(query) || place.address.contains(query)
                || place.city.contains(query) || place.district.contains(query)) {
                result.keyList.append(place.name);
                result.cityList.append(place.city);
                result.districtList.append(place.district);
                result.ptList.append(place.location);
            }
        }
    }
    sys::dispatchMain(this, [this, result] {
        if (_owner && _listener)
            _listener->onGetSuggestionResult(
                result.keyList.isEmpty() ? MapSearchNotFound : MapSearchNoError, result);
    });
    return true;
}

}  // namespace vendor

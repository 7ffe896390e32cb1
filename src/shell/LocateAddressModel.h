// The address picked on the map: the parts of a reverse-geocoding answer, its coordinate and
// the name of the suggestion the user picked, if any.
#pragma once

#include "vendor/MapSearch.h"

#include <QString>

#include <memory>

class LocateAddressModel final {
public:
    // Every text nil, the coordinate (0, 0).
    LocateAddressModel() = default;

    static std::shared_ptr<LocateAddressModel> initWithPeltaResult(
        const vendor::ReverseGeoCodeResult &result);
    // Overwrites everything but `key` from the answer.
    LocateAddressModel &loadWithPeltaResult(const vendor::ReverseGeoCodeResult &result);

    QString key() const { return _key; }
    void setKey(const QString &key) { _key = key; }
    QString streetNumber() const { return _streetNumber; }
    void setStreetNumber(const QString &text) { _streetNumber = text; }
    QString streetName() const { return _streetName; }
    void setStreetName(const QString &text) { _streetName = text; }
    QString district() const { return _district; }
    void setDistrict(const QString &text) { _district = text; }
    QString city() const { return _city; }
    void setCity(const QString &text) { _city = text; }
    QString province() const { return _province; }
    void setProvince(const QString &text) { _province = text; }
    QString address() const { return _address; }
    void setAddress(const QString &text) { _address = text; }
    vendor::Coordinate location() const { return _location; }
    void setLocation(const vendor::Coordinate &location) { _location = location; }

private:
    QString _key;
    QString _streetNumber;
    QString _streetName;
    QString _district;
    QString _city;
    QString _province;
    QString _address;
    vendor::Coordinate _location;
};

using LocateAddressModelPtr = std::shared_ptr<LocateAddressModel>;

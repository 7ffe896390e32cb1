/*
 * Builds address models from reverse-geocoding answers: the factory fills a fresh model through
 * the loader, which copies empty texts too, so a model loaded again keeps none of its earlier
 * address texts.
 */
#include "shell/LocateAddressModel.h"

std::shared_ptr<LocateAddressModel> LocateAddressModel::initWithPeltaResult(
    const vendor::ReverseGeoCodeResult &result)
{
    auto model = std::make_shared<LocateAddressModel>();
    model->loadWithPeltaResult(result);
    return model;
}

LocateAddressModel &LocateAddressModel::loadWithPeltaResult(
    const vendor::ReverseGeoCodeResult &result)
{
    _address = result.address;
    _location = result.location;
    _province = result.addressDetail.province;
    _city = result.addressDetail.city;
    _district = result.addressDetail.district;
    _streetName = result.addressDetail.streetName;
    _streetNumber = result.addressDetail.streetNumber;
    return *this;
}

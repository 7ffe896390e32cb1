/*
 * Ties the JSON keys click and material to the model's fields, and builds the default banner,
 * whose empty click names no page to open.
 */
#include "home/BannerModel.h"

const sys::FieldTable &BannerModel::fields()
{
    using M = BannerModel;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("BannerModel"),
        {
            sys::field("click", &M::click).json("click"),
            sys::field("material", &M::material).json("material"),
        });
    return table;
}

BannerModelPtr BannerModel::defaultBanner()
{
    auto banner = std::make_shared<BannerModel>();
    banner->material = kDefaultMaterial;
    return banner;
}

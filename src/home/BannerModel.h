// One banner of the home carousel as "service/getAdInfo.do" lists it: the picture ("material")
// and the page a tap opens ("click", may be empty).
#pragma once

#include "home/BannerViewModelProtocol.h"
#include "sys/Model.h"

#include <QList>
#include <QString>

#include <memory>

class BannerModel;
using BannerModelPtr = std::shared_ptr<BannerModel>;
using BannerModelList = QList<BannerModelPtr>;

class BannerModel final : public sys::ModelOf<BannerModel>, public BannerViewModelProtocol {
public:
    // The picture of the app's resources shown while no banner is known.
    static inline const QString kDefaultMaterial = QStringLiteral("banner_default@2x.jpg");

    static const sys::FieldTable &fields();
    static BannerModelPtr defaultBanner();

    QString imgUrl() const override { return material; }
    QString webUrl() const override { return click; }
    QString name() const override { return QString(); }

    QString click;
    QString material;
};

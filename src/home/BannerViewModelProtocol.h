// What the carousel shows of a banner: its picture (an absolute URL or a picture of the app's
// resources), the page its tap opens and a title for the title strip.
#pragma once

#include <QString>

class BannerViewModelProtocol {
public:
    virtual ~BannerViewModelProtocol() = default;
    virtual QString imgUrl() const = 0;
    virtual QString webUrl() const = 0;
    virtual QString name() const = 0;
};

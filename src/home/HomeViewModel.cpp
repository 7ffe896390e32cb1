/*
 * Fetches what the home screen shows and keeps the latest successful answers for its getters. The
 * three requests take the same path: the answer is stored first and the completion called after
 * it, so a completion can already read the new data from the getters. The handlers hold a QPointer
 * to the model and do nothing once it is destroyed. A failure leaves the stored data as it was.
 */
#include "home/HomeViewModel.h"

#include "api/APIInstitutionWrapper.h"
#include "api/APIWrapper.h"
#include "common/IMJSONAdapter.h"
#include "sys/Json.h"

#include <QPointer>

HomeViewModel::HomeViewModel(QObject *parent)
    : BaseViewModel(parent),
      _bannerModels{BannerModel::defaultBanner()},
      _homeBaseModel(std::make_shared<HomeBaseModel>())
{
    _homeBaseModel->setRequestContext(this);
}

BannerModelList HomeViewModel::bannersFromAnswer(const sys::Value &data)
{
    BannerModelList banners;
    const sys::Value result = data["result"];
    if (!result.isString())
        return banners;
    // The list is JSON packed as text inside the answer: "result" is a string such as
    // {"data":{"124":[...]}}, so it needs a parse of its own.
    const sys::Value parsed = sys::Json::parse(result.toString().toUtf8());
    const sys::Value list = parsed["data"][QString::number(kBannerAdPosition)];
    const sys::ArrayPtr array = list.array();
    if (!array)
        return banners;
    for (const sys::Value &item : array->items()) {
        // Unusable entries are dropped one by one: of an object, a null and another object, the
        // two objects remain if both convert.
        if (!item.isDictionary())
            continue;
        if (auto banner = IMJSONAdapter::modelOfClass<BannerModel>(item))
            banners.append(banner);
    }
    return banners;
}

void HomeViewModel::refreshBanners(BannersCompletion completion)
{
    QPointer<HomeViewModel> self(this);
    APIInstitutionWrapper::getBannerInfoSuccess(
        [self, completion](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            BannerModelList banners = bannersFromAnswer(data);
            // Covers an unreadable answer too, since bannersFromAnswer() gives an empty list for
            // it; the completion then sees a success with one banner.
            if (banners.isEmpty())
                banners = {BannerModel::defaultBanner()};
            self->_bannerModels = banners;
            if (completion)
                completion(banners, std::nullopt);
        },
        [self, completion](const HTTPRequestPtr &, const sys::Error &error) {
            if (self && completion)
                completion(std::nullopt, error);
        },
        this);
}

void HomeViewModel::getShareInfo(Completion completion)
{
    QPointer<HomeViewModel> self(this);
    APIWrapper::getShareInfo(
        kHomePageShareType, QString(),
        [self, completion](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            self->_dicShareInfo = data.dictionary();
            if (completion)
                completion(std::nullopt);
        },
        [self, completion](const HTTPRequestPtr &, const sys::Error &error) {
            if (self && completion)
                completion(error);
        },
        this);
}

void HomeViewModel::getrecentVisitor(Completion completion)
{
    QPointer<HomeViewModel> self(this);
    APIInstitutionWrapper::getRecentVisitorSuccess(
        [self, completion](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            self->_dicVisitorInfo = data.dictionary();
            if (completion)
                completion(std::nullopt);
        },
        [self, completion](const HTTPRequestPtr &, const sys::Error &) {
            // The caller cannot tell this from a success; dicVisitorInfo() keeps its earlier
            // value, which is null if no answer has come yet.
            if (self && completion)
                completion(std::nullopt);
        },
        this);
}

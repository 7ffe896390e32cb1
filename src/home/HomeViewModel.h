// The home tab's view model: the banners of the carousel, the figures model, the share data of
// the institution's home page and the recent-visitor summary. Lives as long as the home screen;
// its requests are dropped with it.
#pragma once

#include "framework/BaseViewModel.h"
#include "home/BannerModel.h"
#include "home/HomeBaseModel.h"
#include "sys/Value.h"

#include <functional>
#include <optional>

class HomeViewModel final : public BaseViewModel {
    Q_OBJECT
public:
    // The ad position of the home banners, sent as a number and read back as the key "124".
    static constexpr qint64 kBannerAdPosition = 124;
    static constexpr qint64 kHomePageShareType = 6;

    using BannersCompletion = std::function<void(
        const std::optional<BannerModelList> &banners, const std::optional<sys::Error> &error)>;
    using Completion = std::function<void(const std::optional<sys::Error> &error)>;

    explicit HomeViewModel(QObject *parent = nullptr);

    // The banners of an answer's data: the "result" text parsed as JSON, its "data" object, the
    // list under "124". Empty when any step cannot be read or the list holds no object.
    static BannerModelList bannersFromAnswer(const sys::Value &data);

    // A failure keeps the banners; an answer without banners gives the default banner.
    void refreshBanners(BannersCompletion completion);
    void getShareInfo(Completion completion);
    // Completes without an error also after a failure.
    void getrecentVisitor(Completion completion);

    // Never empty: the default banner stands in for none.
    const BannerModelList &bannerModels() const { return _bannerModels; }
    const HomeBaseModelPtr &homeBaseModel() const { return _homeBaseModel; }
    const sys::DictionaryPtr &dicShareInfo() const { return _dicShareInfo; }
    const sys::DictionaryPtr &dicVisitorInfo() const { return _dicVisitorInfo; }

private:
    BannerModelList _bannerModels;
    HomeBaseModelPtr _homeBaseModel;
    sys::DictionaryPtr _dicShareInfo;
    sys::DictionaryPtr _dicVisitorInfo;
};

// One page of the home carousel: the banner's picture at the page's pixel size (or a picture
// of the app's resources) on a grey placeholder, and a tap that reports the banner.
#pragma once

#include "ui/View.h"

#include <QUrl>

#include <memory>

class AsynImageView;
class BannerCellView;
class BannerViewModelProtocol;

class BannerCellViewDelegate {
public:
    virtual ~BannerCellViewDelegate() = default;
    virtual void bannerCellViewTapAction(const std::shared_ptr<BannerViewModelProtocol> &model) = 0;
};

class BannerCellView final : public ui::View {
    Q_OBJECT
public:
    // Filled with the page's width and height in pixels and the screen scale.
    static inline const QString kSizeSuffix = QStringLiteral("@1e_%ldw_%ldh_1c_0i_1o_90Q_%ldx.png");
    static inline const QString kPlaceholderImage = QStringLiteral("ic_emotion_default_n");

    BannerCellView(const ui::Rect &frame, std::shared_ptr<BannerViewModelProtocol> model,
        ui::View *superview = nullptr);

    // An absolute picture URL ("http…" or "Http…") sized for the page: the suffix is added
    // unless the URL holds an "@" already. Empty for a picture of the app's resources.
    static QUrl pictureUrl(const QString &imgUrl, const ui::Size &pageSize, double scale);
    // The file of a picture of the app's resources named like "banner_default@2x.jpg".
    static QString resourcePath(const QString &imgUrl);

    const std::shared_ptr<BannerViewModelProtocol> &model() const { return _model; }
    AsynImageView *introImage() const { return _introImage; }
    void setDelegate(BannerCellViewDelegate *delegate) { _delegate = delegate; }
    void tapAction();

private:
    std::shared_ptr<BannerViewModelProtocol> _model;
    AsynImageView *_introImage = nullptr;
    BannerCellViewDelegate *_delegate = nullptr;
};

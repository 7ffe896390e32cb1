/*
 * Shows one banner picture and reports taps on it with the banner's model. The constructor chooses
 * the source: pictureUrl gives a sized web address for the image view to load, and if that is
 * empty, resourcePath looks for a bundled file, which is decoded on a background queue. The
 * placeholder is handed over in both cases, so it stays when neither source yields a picture.
 */
#include "home/BannerCellView.h"

#include "framework/AsynImageView.h"
#include "framework/UIColorQMConstant.h"
#include "home/BannerViewModelProtocol.h"
#include "sys/Bundle.h"
#include "sys/ConcurrentQueue.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "ui/Gesture.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <QPointer>

BannerCellView::BannerCellView(
    const ui::Rect &frame, std::shared_ptr<BannerViewModelProtocol> model, ui::View *superview)
    : ui::View(frame, superview), _model(std::move(model))
{
    // A null model is allowed: its empty address leads to the placeholder alone.
    const QString imgUrl = _model ? _model->imgUrl() : QString();
    const double scale = ui::Screen::scale();
    _introImage = new AsynImageView(bounds(), this);
    _introImage->setBackgroundColor(ui::Color::clear());
    _introImage->setContentMode(ui::View::ContentMode::AspectFill);
    _introImage->setClipsToBounds(true);
    if (ui::ImageView *placeholder = _introImage->defaultImageView()) {
        placeholder->setContentMode(ui::View::ContentMode::Center);
        placeholder->setBackgroundColor(UIColorQMConstant::zq_gray_300());
    }
    const ui::Image placeholder = ui::Image::named(kPlaceholderImage);
    const QUrl url = pictureUrl(imgUrl, bounds().size(), scale);
    if (!url.isEmpty()) {
        _introImage->setImageWithURL(url, placeholder, false);
    } else {
        // The loader reads only files of the app's home; the app's own pictures are decoded
        // here, off the main thread (the home page's first frame does not wait for them), and
        // the placeholder shows until then.
        _introImage->setImageWithURL(QUrl(), placeholder, false);
        const QString path = resourcePath(imgUrl);
        if (!path.isEmpty()) {
            // The page may be destroyed while the file is being decoded, so the jobs hold a
            // guarded pointer instead of a raw one.
            QPointer<AsynImageView> view(_introImage);
            sys::ConcurrentQueue::global().async([view, path] {
                const ui::Image image = ui::Image::fromFile(path);
                // A file that can't be decoded leaves the placeholder in place.
                if (!image.isNull())
                    sys::dispatchMain(view, [view, image] { view->setImage(image, false); });
            });
        }
    }

    auto *tap = new ui::TapGesture(this);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { tapAction(); });
    addGestureRecognizer(tap);
}

QUrl BannerCellView::pictureUrl(const QString &imgUrl, const ui::Size &pageSize, double scale)
{
    if (!imgUrl.startsWith(QLatin1String("Http")) && !imgUrl.startsWith(QLatin1String("http")))
        return QUrl();
    QString text = imgUrl;
    if (!text.contains(QLatin1Char('@'))) {
        // Sizes are in pixels with fractions dropped: a 375 by 150 page at scale 2 gets
        // "@1e_750w_300h_1c_0i_1o_90Q_2x.png".
        text += sys::format(kSizeSuffix, qint64(pageSize.width() * scale),
            qint64(pageSize.height() * scale), qint64(scale));
    }
    return QUrl(text);
}

QString BannerCellView::resourcePath(const QString &imgUrl)
{
    const QStringList parts = imgUrl.split(QLatin1Char('.'));
    const QString name = imgUrl.isEmpty() ? QString() : parts.first();
    const QString type = parts.size() > 1 ? parts.last() : QStringLiteral("png");
    if (name.isEmpty())
        return QString();
    const QString path = sys::Bundle::pathForResource(name, type, QStringLiteral("images"));
    // The images folder comes first, then the top level of the bundle.
    return path.isEmpty() ? sys::Bundle::pathForResource(name, type) : path;
}

void BannerCellView::tapAction()
{
    // The delegate is a plain pointer, so its owner must clear it or outlive this page.
    if (_delegate)
        _delegate->bannerCellViewTapAction(_model);
}

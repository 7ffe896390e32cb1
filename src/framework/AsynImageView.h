// A tappable picture from the image server: a placeholder beneath, a fade-in on arrival, an
// optional loading wheel, and a darkened picture while pressed.
#pragma once

#include "ui/Control.h"
#include "ui/Image.h"

#include <QPointer>
#include <QUrl>

#include <functional>

namespace ui {
class ActivityIndicatorView;
class ImageView;
}  // namespace ui

class AsynImageView : public ui::Control {
    Q_OBJECT
public:
    using Animations = std::function<void(AsynImageView *view)>;

    explicit AsynImageView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~AsynImageView() override;

    // Cancels the running load, shows the placeholder, then the picture. With `async` false a
    // picture in the disk cache is in place before the call returns.
    void setImageWithURL(const QUrl &url, const ui::Image &placeholder, bool async);
    void setImageWithURL(const QUrl &url, const ui::Image &placeholder);
    void setImageWithURL(const QUrl &url);
    // The image server's resize suffix for `size` points in device pixels (file URLs as they
    // are), then setImageWithURL.
    void setAliyunImageWithURL(
        const QUrl &url, const ui::Image &placeholder, const ui::Size &size, bool async);
    void setAliyunImageWithURL(const QUrl &url, const ui::Image &placeholder, const ui::Size &size);
    void setAliyunImageWithURL(const QUrl &url, const ui::Image &placeholder, bool async);
    void setAliyunImageWithURL(const QUrl &url, const ui::Image &placeholder);
    void setAliyunImageWithURL(const QUrl &url, bool async);
    void setAliyunImageWithURL(const QUrl &url);
    // The URL asked for at `size` points on a screen of `scale`.
    static QUrl aliyunUrl(const QUrl &url, const ui::Size &size, double scale);

    void setImage(const ui::Image &image, bool animated);
    void setImage(const ui::Image &image);
    ui::Image image() const { return _image; }
    void cancelCurrentImageLoad();
    void cleanUp();

    // Touches reach the view only once a target is added.
    void addTarget(QObject *context, std::function<void(ui::Control *)> action, int events);
    void setContentMode(ContentMode mode);

    QUrl url() const { return _url; }
    ui::View *maskView();
    ui::ActivityIndicatorView *loadingWheel();
    ui::ImageView *defaultImageView() const { return _defaultImageView; }
    ui::ImageView *imageView() const { return _imageView; }
    quint64 operation() const { return _operation; }
    bool showLoadingWheel() const { return _showLoadingWheel; }
    void setShowLoadingWheel(bool on) { _showLoadingWheel = on; }
    bool adjustsImageWhenHighlighted() const { return _adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool on) { _adjustsImageWhenHighlighted = on; }
    Animations animations() const { return _animations; }
    void setAnimations(Animations animations) { _animations = std::move(animations); }

    void layoutSubviews() override;

protected:
    void stateDidChange() override;

private:
    void initUI();

    QUrl _url;
    QPointer<ui::View> _maskView;
    QPointer<ui::ActivityIndicatorView> _loadingWheel;
    ui::ImageView *_defaultImageView = nullptr;
    ui::ImageView *_imageView = nullptr;
    quint64 _operation = 0;
    bool _showLoadingWheel = false;
    bool _adjustsImageWhenHighlighted = true;
    Animations _animations;
    ui::Image _image;
};

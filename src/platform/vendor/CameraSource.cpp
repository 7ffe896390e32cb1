/*
 * Chooses where camera frames come from and sends them out through frameReady. create() tries an
 * installed factory, the picture named by the environment, the media module's camera and at last a
 * drawn placeholder. The still source repeats one image on a timer, while the camera source passes
 * on frames from a feed it owns.
 */
#include "vendor/CameraSource.h"

#include "sys/Timer.h"
#include "sys/media/MediaModule.h"

#include <QPainter>

#include <algorithm>

namespace vendor {

bool CameraSource::isCameraAvailable()
{
    sys::media::MediaModule *media = sys::media::mediaModule();
    return media && media->hasCamera();
}

bool CameraSource::isFrontCameraAvailable()
{
    sys::media::MediaModule *media = sys::media::mediaModule();
    return media && media->hasFrontCamera();
}

namespace {

CameraSource::Factory &cameraSourceFactory()
{
    static CameraSource::Factory factory;
    return factory;
}

// An unset variable and a file that cannot be read as a picture both give a null image, which lets
// create() move on.
QImage cameraSourceStandInPicture()
{
    const QString path = qEnvironmentVariable(CameraSource::kPictureEnvironment);
    return path.isEmpty() ? QImage() : QImage(path);
}

}  // namespace

void CameraSource::setFactory(Factory factory)
{
    cameraSourceFactory() = std::move(factory);
}

bool CameraSource::isFrameSourceAvailable()
{
    // These are the choices create() makes, so the two must change together; the placeholder does
    // not count.
    return cameraSourceFactory() || !cameraSourceStandInPicture().isNull() || isCameraAvailable();
}

std::unique_ptr<CameraSource> CameraSource::create(bool frontCamera)
{
    if (const Factory &factory = cameraSourceFactory())
        return factory(frontCamera);
    if (QImage picture = cameraSourceStandInPicture(); !picture.isNull())
        return std::make_unique<StillImageSource>(std::move(picture));
    if (isCameraAvailable())
        return std::make_unique<QtCameraSource>(frontCamera);
    return std::make_unique<StillImageSource>();
}

namespace {
QImage noCameraPicture()
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x30, 0x30));
    QPainter painter(&image);
    painter.setPen(QColor(0xCC, 0xCC, 0xCC));
    QFont font = painter.font();
    font.setPixelSize(32);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("无相机"));
    return image;
}
}  // namespace

// The rate is raised to at least one frame a second: 10 gives an interval of 0.1 s, and 0 gives 1
// s instead of a division by zero.
StillImageSource::StillImageSource(QImage picture, double framesPerSecond)
    : _picture(picture.isNull() ? noCameraPicture() : std::move(picture)),
      _interval(1.0 / std::max(1.0, framesPerSecond))
{ }

StillImageSource::~StillImageSource()
{
    stop();
}

sys::Error StillImageSource::start()
{
    // A second start keeps the running timer, so frames do not double.
    if (!_timer) {
        _timer = sys::Timer::scheduled(
            _interval, true, this, [this] { Q_EMIT frameReady(_picture); },
            sys::Timer::Mode::Common);
    }
    return sys::Error();
}

void StillImageSource::stop()
{
    if (_timer)
        _timer->invalidate();
    // isRunning() tests this pointer, so the timer is dropped as well as invalidated.
    _timer.reset();
}

QtCameraSource::QtCameraSource(bool frontCamera)
{
    // Without a media module the feed stays null, which start() reports as code 1; code 2 carries
    // the feed's own reason for failing.
    if (sys::media::MediaModule *media = sys::media::mediaModule())
        _feed = media->openCamera(frontCamera);
    if (_feed)
        _feed->onFrame = [this](const QImage &image) { Q_EMIT frameReady(image); };
}

QtCameraSource::~QtCameraSource()
{
    stop();
}

sys::Error QtCameraSource::start()
{
    if (!_feed)
        return sys::Error(kErrorDomain, 1, QStringLiteral("no camera"));
    QString failure;
    if (!_feed->start(&failure))
        return sys::Error(kErrorDomain, 2, failure);
    return sys::Error();
}

void QtCameraSource::stop()
{
    if (_feed)
        _feed->stop();
}

bool QtCameraSource::isRunning() const
{
    return _feed && _feed->isActive();
}

}  // namespace vendor

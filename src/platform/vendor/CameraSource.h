// A source of camera frames: a real camera through Qt Multimedia (the media module,
// sys/media/MediaModule.h) where one exists, else (and in tests) a still picture repeated at a
// steady rate on sys::Clock.
#pragma once

#include "sys/Error.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

namespace sys::media {
class CameraFeed;
}

namespace sys {
class Timer;
}

namespace vendor {

class CameraSource : public QObject {
    Q_OBJECT
public:
    enum class Kind { Camera, StillImage };
    static inline const QString kErrorDomain = QStringLiteral("vendor.camera");
    // A picture file that stands in for the camera (a code to scan on a machine without one).
    static constexpr const char *kPictureEnvironment = "ORBILO_CAMERA_PICTURE";
    using Factory = std::function<std::unique_ptr<CameraSource>(bool frontCamera)>;

    // The installed factory's source; else a still source of $ORBILO_CAMERA_PICTURE when that
    // file is a picture; else the camera (the front one when asked and present); else a still
    // source that says there is no camera.
    static std::unique_ptr<CameraSource> create(bool frontCamera = false);
    // Tests supply their frames through a factory; null puts the default back.
    static void setFactory(Factory factory);
    static bool isCameraAvailable();
    // Whether `create` gives a source of real frames: a factory, the stand-in picture or a
    // camera.
    static bool isFrameSourceAvailable();
    static bool isFrontCameraAvailable();

    virtual Kind kind() const = 0;
    [[nodiscard]] virtual sys::Error start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

Q_SIGNALS:
    void frameReady(const QImage &frame);
};

class StillImageSource final : public CameraSource {
    Q_OBJECT
public:
    // `picture` null: a plain grey frame saying there is no camera.
    explicit StillImageSource(QImage picture = QImage(), double framesPerSecond = 10);
    ~StillImageSource() override;

    Kind kind() const override { return Kind::StillImage; }
    sys::Error start() override;
    void stop() override;
    bool isRunning() const override { return bool(_timer); }
    QImage picture() const { return _picture; }

private:
    QImage _picture;
    double _interval;
    std::shared_ptr<sys::Timer> _timer;
};

class QtCameraSource final : public CameraSource {
    Q_OBJECT
public:
    explicit QtCameraSource(bool frontCamera);
    ~QtCameraSource() override;

    Kind kind() const override { return Kind::Camera; }
    sys::Error start() override;
    void stop() override;
    bool isRunning() const override;

private:
    std::unique_ptr<sys::media::CameraFeed> _feed;
};

}  // namespace vendor

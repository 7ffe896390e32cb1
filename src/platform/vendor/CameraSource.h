// A source of camera frames: a real camera through QCamera, QMediaCaptureSession and QVideoSink
// where one exists, else (and in tests) a still picture repeated at a steady rate on sys::Clock.
#pragma once

#include "sys/Error.h"

#include <QImage>
#include <QObject>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace sys {
class Timer;
}

namespace vendor {

class CameraSource : public QObject {
    Q_OBJECT
public:
    enum class Kind { Camera, StillImage };
    static inline const QString kErrorDomain = QStringLiteral("vendor.camera");

    // The camera (the front one when asked and present) or, without any, a still source.
    static std::unique_ptr<CameraSource> create(bool frontCamera = false);
    static bool isCameraAvailable();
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
    QCamera *_camera = nullptr;
    QMediaCaptureSession *_session = nullptr;
    QVideoSink *_sink = nullptr;
};

}  // namespace vendor

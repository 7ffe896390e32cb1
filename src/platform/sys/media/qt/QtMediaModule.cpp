// The media module: Qt Multimedia behind the interfaces of sys/media/MediaModule.h. It links
// only Qt, so nothing of ours exists twice.
#include "sys/media/MediaModule.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSource>
#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

#include <utility>

namespace {

using namespace sys::media;

// Turns QMediaPlayer's status and error signals into the plain callbacks of Playback. The
// callbacks are looked up when an event comes, so the owner may set them after construction, and
// an unset one is skipped.
class QtPlayback final : public Playback {
public:
    // The output is a child of the player, so deleting the player deletes both.
    QtPlayback() : _player(new QMediaPlayer), _output(new QAudioOutput(_player))
    {
        _player->setAudioOutput(_output);
        // An invalid source goes to onInvalidMedia here, apart from the onError of the signal
        // below; an owner that sets both may hear of one failure twice.
        QObject::connect(_player, &QMediaPlayer::mediaStatusChanged, _player,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia && onEnd)
                    onEnd();
                else if (status == QMediaPlayer::InvalidMedia && onInvalidMedia)
                    onInvalidMedia(_player->errorString());
            });
        QObject::connect(_player, &QMediaPlayer::errorOccurred, _player,
            [this](QMediaPlayer::Error, const QString &text) {
                if (onError)
                    onError(text);
            });
    }
    ~QtPlayback() override
    {
        // Its last events (a stop on the way out) would reach an owner being destroyed.
        _player->disconnect();
        delete _player;
    }

    void setSource(const QUrl &url) override { _player->setSource(url); }
    void setSourceDevice(QIODevice *device, const QUrl &url) override
    {
        _player->setSourceDevice(device, url);
    }
    // A source can be an address or a device, and a device may have been given with an empty
    // address, so both are asked.
    bool hasSource() const override
    {
        return !_player->source().isEmpty() || _player->sourceDevice();
    }
    bool hasError() const override { return _player->error() != QMediaPlayer::NoError; }
    QString errorString() const override { return _player->errorString(); }
    void play() override
    {
        // An output made while the machine had no device stays null; picking the default now lets
        // a device plugged in later be used. A device already chosen is left as it is.
        if (_output->device().isNull())
            _output->setDevice(QMediaDevices::defaultAudioOutput());
        _player->play();
    }
    void pause() override { _player->pause(); }
    void stop() override { _player->stop(); }
    bool isPlaying() const override
    {
        return _player->playbackState() == QMediaPlayer::PlayingState;
    }
    qint64 position() const override { return _player->position(); }
    qint64 duration() const override { return _player->duration(); }
    // The end of the media counts as loaded, so a sound that has played through still reads as
    // ready to be played again.
    bool isLoaded() const override
    {
        const QMediaPlayer::MediaStatus status = _player->mediaStatus();
        return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia
            || status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia;
    }
    void setVolume(float volume) override { _output->setVolume(volume); }

private:
    QMediaPlayer *_player;
    QAudioOutput *_output;
};

// Recording starts in the constructor, so the owner must ask started() before using the device.
class QtAudioCapture final : public AudioCapture {
public:
    QtAudioCapture(const QAudioDevice &input, const QAudioFormat &format)
        : _source(input, format), _io(_source.start())
    { }
    // Both are needed: start() may give no device, or give one while the source reports an error.
    bool started() const { return _io && _source.error() == QAudio::NoError; }
    QIODevice *device() override { return _io; }
    void stop() override
    {
        // The device belongs to the source, so the pointer is cleared with the stop and device()
        // answers null from then on.
        _source.stop();
        _io = nullptr;
    }

private:
    // Declared before _io because members are built in this order, and _io is initialised by
    // calling start() on the source.
    QAudioSource _source;
    QIODevice *_io;
};

// Wires a camera to a video sink and passes on each frame that converts to an image. The session
// and the sink are children of the camera, which this object owns.
class QtCameraFeed final : public CameraFeed {
public:
    explicit QtCameraFeed(const QCameraDevice &device) : _camera(new QCamera(device))
    {
        auto *session = new QMediaCaptureSession(_camera);
        _sink = new QVideoSink(_camera);
        session->setCamera(_camera);
        session->setVideoSink(_sink);
        QObject::connect(
            _sink, &QVideoSink::videoFrameChanged, _camera, [this](const QVideoFrame &frame) {
                // A frame that cannot be converted gives a null image and is skipped, so onFrame
                // gets only real pictures.
                const QImage image = frame.toImage();
                if (!image.isNull() && onFrame)
                    onFrame(image);
            });
    }
    ~QtCameraFeed() override
    {
        // Cut off first, so that no frame delivered while the camera shuts down reaches an owner
        // being destroyed.
        _sink->disconnect();
        delete _camera;
    }
    // Tells only of an error known as soon as start() returns; for the state later on there is
    // isActive().
    bool start(QString *error) override
    {
        _camera->start();
        if (_camera->error() == QCamera::NoError)
            return true;
        if (error)
            *error = _camera->errorString();
        return false;
    }
    void stop() override { _camera->stop(); }
    bool isActive() const override { return _camera->isActive(); }

private:
    QCamera *_camera;
    QVideoSink *_sink;
};

class QtMediaModule final : public MediaModule {
public:
    std::unique_ptr<Playback> createPlayback() override { return std::make_unique<QtPlayback>(); }
    bool hasAudioOutput() override { return !QMediaDevices::defaultAudioOutput().isNull(); }
    QByteArray defaultAudioOutputId() override { return QMediaDevices::defaultAudioOutput().id(); }
    QList<QByteArray> audioOutputIds() override
    {
        QList<QByteArray> ids;
        for (const QAudioDevice &device : QMediaDevices::audioOutputs())
            ids << device.id();
        return ids;
    }
    void watchAudioOutputs(QObject *context, std::function<void()> changed) override
    {
        // The signal comes from an instance, so one is kept alive as a child of the context. The
        // context's end removes both the instance and the connection, and each call adds a watch
        // of its own.
        auto *devices = new QMediaDevices(context);
        QObject::connect(devices, &QMediaDevices::audioOutputsChanged, context, std::move(changed));
    }

    bool hasAudioInput() override { return !QMediaDevices::defaultAudioInput().isNull(); }
    // The caller must pass a valid failure pointer, as it is written without a check on both
    // failing paths.
    std::unique_ptr<AudioCapture> openAudioInput(
        int sampleRate, int channels, QString *failure) override
    {
        const QAudioDevice input = QMediaDevices::defaultAudioInput();
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Int16);
        // A missing input and an unsupported format give the same text; the rate in it is the one
        // asked for.
        if (input.isNull() || !input.isFormatSupported(format)) {
            *failure
                = QStringLiteral("the input does not record 16-bit PCM at %1 Hz").arg(sampleRate);
            return nullptr;
        }
        auto capture = std::make_unique<QtAudioCapture>(input, format);
        // The format may be supported and the start still fail, for which there is a separate
        // text.
        if (!capture->started()) {
            capture->stop();
            *failure = QStringLiteral("the input did not start");
            return nullptr;
        }
        return capture;
    }

    bool hasCamera() override { return !QMediaDevices::videoInputs().isEmpty(); }
    bool hasFrontCamera() override
    {
        for (const QCameraDevice &device : QMediaDevices::videoInputs()) {
            if (device.position() == QCameraDevice::FrontFace)
                return true;
        }
        return false;
    }
    std::unique_ptr<CameraFeed> openCamera(bool front) override
    {
        // The default stands unless a front camera is wanted and found; with several front ones
        // the last listed is taken. When front is false the default is used whichever way it
        // faces.
        QCameraDevice chosen = QMediaDevices::defaultVideoInput();
        for (const QCameraDevice &device : QMediaDevices::videoInputs()) {
            if (front && device.position() == QCameraDevice::FrontFace)
                chosen = device;
        }
        if (chosen.isNull())
            return nullptr;
        return std::make_unique<QtCameraFeed>(chosen);
    }
    bool captureStill(
        bool front, std::function<void(const QImage &, const QString &)> done) override
    {
        QCameraDevice chosen = QMediaDevices::defaultVideoInput();
        for (const QCameraDevice &device : QMediaDevices::videoInputs()) {
            // Unlike openCamera, this also looks for a match when front is false: any camera not
            // marked as front-facing fits, one of unspecified position included. The last match
            // wins, and without one the default stays.
            if (front == (device.position() == QCameraDevice::FrontFace))
                chosen = device;
        }
        if (chosen.isNull())
            return false;
        // One session per still; it goes with the camera once the capture answered.
        auto *camera = new QCamera(chosen);
        // Camera, session and capture form a parent chain, so deleting the camera frees all three.
        auto *session = new QMediaCaptureSession(camera);
        auto *capture = new QImageCapture(session);
        session->setCamera(camera);
        session->setImageCapture(capture);
        // Shared by the two handlers below, so done runs once even if an error follows the picture
        // or the other way round.
        auto answered = std::make_shared<bool>(false);
        QObject::connect(capture, &QImageCapture::imageCaptured, camera,
            [camera, done, answered](int, const QImage &image) {
                if (std::exchange(*answered, true))
                    return;
                done(image, QString());
                // Deleted later, not here: this handler runs inside a signal of the capture, which
                // the camera owns.
                camera->deleteLater();
            });
        QObject::connect(capture, &QImageCapture::errorOccurred, camera,
            [camera, done, answered](int, QImageCapture::Error, const QString &message) {
                if (std::exchange(*answered, true))
                    return;
                done(QImage(), message);
                camera->deleteLater();
            });
        // A capture has to wait until the camera is ready. Readiness can come and go, as it does
        // around a capture, so the flag lets only the first time ask for a picture.
        QObject::connect(capture, &QImageCapture::readyForCaptureChanged, camera,
            [capture, asked = std::make_shared<bool>(false)](bool ready) {
                if (ready && !std::exchange(*asked, true))
                    capture->capture();
            });
        // Started after the connections are made, so the first change to ready is not missed.
        camera->start();
        return true;
    }
};

}  // namespace

// C linkage keeps the symbol's name plain; it must match kEntryPointName, by which mediaModule()
// looks it up.
extern "C" Q_DECL_EXPORT sys::media::MediaModule *orbiloMediaModule()
{
    // Built on the first call and owned here, so callers must not delete the pointer.
    static QtMediaModule module;
    return &module;
}

#include "sys/media/StreamingAudioPlayer.h"

#include "sys/HttpClient.h"
#include "sys/HttpRequest.h"
#include "sys/Logger.h"
#include "sys/Timer.h"
#include "sys/media/AudioPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>

namespace sys {

namespace {

StreamingAudioPlayer::Factory &streamingAudioPlayerFactory()
{
    static StreamingAudioPlayer::Factory factory;
    return factory;
}

// Fetches the sound with the app's HTTP stack (certificates verified, redirects followed) and
// plays it from memory, so that Qt Multimedia's back end never opens the address itself.
class QtStreamingAudioPlayer final : public StreamingAudioPlayer {
public:
    explicit QtStreamingAudioPlayer(const QUrl &url)
        : StreamingAudioPlayer(url),
          _http(new HttpClient(this)),
          _player(new QMediaPlayer(this)),
          _output(new QAudioOutput(this)),
          _buffer(new QBuffer(this))
    {
        _player->setAudioOutput(_output);
        connect(_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia) {
                    playbackStopped();
                    reportEnd();
                } else if (status == QMediaPlayer::InvalidMedia) {
                    fail(kDecodeFailed, _player->errorString());
                }
            });
        connect(_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &text) { fail(kDecodeFailed, text); });
    }

    void play() override
    {
        _wantsPlay = true;
        if (_failed)
            return;
        if (!_requested) {
            _requested = true;
            if (url().isLocalFile()) {
                loadFile();
                return;
            }
            HttpClient::Handlers handlers;
            handlers.completion = [this](const HttpResponse &response) { loaded(response); };
            handlers.downloadProgress = [this](qint64 done, qint64) {
                if (done > kMaxBytes && _requestId)
                    _http->cancel(_requestId);
            };
            _requestId = _http->send(HttpRequest(HttpMethod::Get, url()), this, handlers);
            return;
        }
        if (_ready)
            startPlayback();
    }
    void pause() override
    {
        _wantsPlay = false;
        if (_ready)
            _player->pause();
        playbackStopped();
    }
    bool isPlaying() const override
    {
        return _player->playbackState() == QMediaPlayer::PlayingState;
    }
    double currentTime() const override { return double(_player->position()) / 1000.0; }
    bool isReadyToPlay() const override
    {
        const QMediaPlayer::MediaStatus status = _player->mediaStatus();
        return _ready && _player->duration() > 0
            && (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia
                || status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia);
    }
    double duration() const override { return double(_player->duration()) / 1000.0; }

private:
    void loaded(const HttpResponse &response)
    {
        _requestId = 0;
        if (!response.ok() || response.body.size() > kMaxBytes) {
            fail(kLoadFailed,
                response.ok() ? QStringLiteral("The sound is too large.")
                              : response.error.description());
            return;
        }
        loadBytes(response.body);
    }
    // Read later from the event loop, as a fetched sound would arrive: play() never reports
    // from inside itself.
    void loadFile()
    {
        QPointer<QtStreamingAudioPlayer> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (!self)
                    return;
                QFile file(self->url().toLocalFile());
                if (file.size() > kMaxBytes || !file.open(QIODevice::ReadOnly)) {
                    self->fail(kLoadFailed, file.errorString());
                    return;
                }
                self->loadBytes(file.readAll());
            },
            Qt::QueuedConnection);
    }
    void loadBytes(const QByteArray &bytes)
    {
        // Before Qt's player sees the data: it may judge it (and fail otherwise) at once.
        if (failsWithoutOutputDevice())
            return;
        _buffer->setData(bytes);
        _buffer->open(QIODevice::ReadOnly);
        _player->setSourceDevice(_buffer, url());
        _ready = true;
        if (_wantsPlay && !_failed)
            startPlayback();
    }
    // Qt's FFmpeg back end crashes writing to no device: without one the sound fails.
    bool failsWithoutOutputDevice()
    {
        if (AudioPlayer::hasOutputDevice())
            return false;
        logWarning("audio", "no audio output device: %@ not played", url().fileName());
        fail(kNoOutputDevice, QStringLiteral("No audio output device."));
        return true;
    }
    void startPlayback()
    {
        if (failsWithoutOutputDevice())
            return;
        if (_output->device().isNull())
            _output->setDevice(QMediaDevices::defaultAudioOutput());
        _player->play();
        playbackStarted();
    }
    void fail(qint64 code, const QString &text)
    {
        if (_failed)
            return;
        _failed = true;
        playbackStopped();
        reportFailure(Error(kErrorDomain, code, text));
    }

    HttpClient *_http;
    QMediaPlayer *_player;
    QAudioOutput *_output;
    QBuffer *_buffer;
    quint64 _requestId = 0;
    bool _requested = false;
    bool _ready = false;
    bool _failed = false;
    bool _wantsPlay = false;
};

}  // namespace

bool StreamingAudioPlayer::isPlayableUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::unique_ptr<StreamingAudioPlayer> StreamingAudioPlayer::create(const QUrl &url)
{
    if (!isPlayableUrl(url))
        return nullptr;
    if (const Factory &factory = streamingAudioPlayerFactory())
        return factory(url);
    return std::make_unique<QtStreamingAudioPlayer>(url);
}

std::unique_ptr<StreamingAudioPlayer> StreamingAudioPlayer::createForFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return nullptr;
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (const Factory &factory = streamingAudioPlayerFactory())
        return factory(url);
    return std::make_unique<QtStreamingAudioPlayer>(url);
}

void StreamingAudioPlayer::setFactory(Factory factory)
{
    streamingAudioPlayerFactory() = std::move(factory);
}

StreamingAudioPlayer::StreamingAudioPlayer(const QUrl &url) : _url(url) { }

StreamingAudioPlayer::~StreamingAudioPlayer()
{
    for (auto &[token, observer] : _observers) {
        if (observer.timer)
            observer.timer->invalidate();
    }
}

int StreamingAudioPlayer::addPeriodicTimeObserver(
    double interval, QObject *context, TimeBlock block)
{
    const int token = _nextToken++;
    Observer &observer = _observers[token];
    observer.interval = interval;
    observer.context = context;
    observer.block = std::move(block);
    if (_running)
        startObserver(observer);
    return token;
}

void StreamingAudioPlayer::removeTimeObserver(int token)
{
    const auto found = _observers.find(token);
    if (found == _observers.end())
        return;
    if (found->second.timer)
        found->second.timer->invalidate();
    _observers.erase(found);
}

void StreamingAudioPlayer::startObserver(Observer &observer)
{
    if (observer.timer && observer.timer->isValid())
        return;
    QPointer<StreamingAudioPlayer> self(this);
    QPointer<QObject> context = observer.context;
    TimeBlock block = observer.block;
    observer.timer = Timer::scheduled(
        observer.interval, true, this,
        [self, context, block] {
            if (self && context && block)
                block(self->currentTime());
        },
        Timer::Mode::Common);
}

void StreamingAudioPlayer::playbackStarted()
{
    _running = true;
    for (auto &[token, observer] : _observers)
        startObserver(observer);
}

void StreamingAudioPlayer::playbackStopped()
{
    _running = false;
    for (auto &[token, observer] : _observers) {
        if (observer.timer)
            observer.timer->invalidate();
        observer.timer.reset();
    }
}

void StreamingAudioPlayer::reportEnd()
{
    Q_EMIT didPlayToEndTime();
}

void StreamingAudioPlayer::reportFailure(const Error &error)
{
    Q_EMIT failedToPlay(error);
}

AudioRouteMonitor *AudioRouteMonitor::shared()
{
    static QPointer<AudioRouteMonitor> monitor;
    if (!monitor)
        monitor = new AudioRouteMonitor(QCoreApplication::instance());
    return monitor;
}

AudioRouteMonitor::AudioRouteMonitor(QObject *parent) : QObject(parent)
{
    auto *devices = new QMediaDevices(this);
    _defaultOutputId = QMediaDevices::defaultAudioOutput().id();
    _outputCount = int(QMediaDevices::audioOutputs().size());
    connect(devices, &QMediaDevices::audioOutputsChanged, this, [this] { outputsChanged(); });
}

void AudioRouteMonitor::outputsChanged()
{
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    bool oldStillThere = _defaultOutputId.isEmpty();
    for (const QAudioDevice &device : outputs) {
        if (device.id() == _defaultOutputId)
            oldStillThere = true;
    }
    qint64 reason = StreamingAudioPlayer::kRouteChangeUnknown;
    if (!oldStillThere)
        reason = StreamingAudioPlayer::kRouteChangeOldDeviceUnavailable;
    else if (int(outputs.size()) > _outputCount)
        reason = StreamingAudioPlayer::kRouteChangeNewDeviceAvailable;
    _defaultOutputId = QMediaDevices::defaultAudioOutput().id();
    _outputCount = int(outputs.size());
    Q_EMIT routeChanged(reason);
}

void AudioRouteMonitor::simulateRouteChange(qint64 reason)
{
    Q_EMIT routeChanged(reason);
}

}  // namespace sys

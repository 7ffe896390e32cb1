/*
 * Plays one sound from memory, after fetching it over HTTP or reading it from a local file, and
 * watches the audio outputs for route changes. The first play() starts the load, loadBytes hands
 * the bytes to the media module's playback, and startPlayback runs if play is still wanted. The
 * base class keeps the time observers and runs their timers only between playbackStarted and
 * playbackStopped, so a subclass has to call these around actual play. The route monitor works
 * apart from the players, comparing each new device list with the one it remembered.
 */
#include "sys/media/StreamingAudioPlayer.h"

#include "sys/HttpClient.h"
#include "sys/HttpRequest.h"
#include "sys/Logger.h"
#include "sys/Timer.h"
#include "sys/media/AudioPlayer.h"
#include "sys/media/MediaModule.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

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
    // The HTTP client and the buffer are children of this object; the playback is owned through
    // its pointer.
    QtStreamingAudioPlayer(const QUrl &url, std::unique_ptr<media::Playback> playback)
        : StreamingAudioPlayer(url),
          _http(new HttpClient(this)),
          _playback(std::move(playback)),
          _buffer(new QBuffer(this))
    {
        // The observers stop before the end is announced, so a slot of didPlayToEndTime finds no
        // timer running.
        _playback->onEnd = [this] {
            playbackStopped();
            reportEnd();
        };
        // One bad sound may raise both events; fail() lets only the first through.
        _playback->onInvalidMedia = [this](const QString &text) { fail(kDecodeFailed, text); };
        _playback->onError = [this](const QString &text) { fail(kDecodeFailed, text); };
    }

    // The first call starts the load, a call during the load only records the wish, and a call
    // after it starts playback. After a failure the player stays silent for good: a new attempt
    // needs a new player.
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
            // Stops an oversized download while it is under way instead of holding all of it. The
            // id is still 0 until send returns, and then there is nothing to cancel.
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
    // During a load this only withdraws the wish: the load goes on, and loadBytes leaves the sound
    // ready but not started.
    void pause() override
    {
        _wantsPlay = false;
        if (_ready)
            _playback->pause();
        playbackStopped();
    }
    bool isPlaying() const override { return _playback->isPlaying(); }
    double currentTime() const override { return double(_playback->position()) / 1000.0; }
    bool isReadyToPlay() const override
    {
        return _ready && _playback->duration() > 0 && _playback->isLoaded();
    }
    double duration() const override { return double(_playback->duration()) / 1000.0; }

private:
    void loaded(const HttpResponse &response)
    {
        // The request is over, so a progress call from here on has no id to cancel.
        _requestId = 0;
        // Judges the finished body whatever the progress calls said. Exactly 33,554,432 bytes
        // still pass; one more fails.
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
        // The queued call may run after the player is gone, so it goes through a weak pointer.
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
        _playback->setSourceDevice(_buffer, url());
        // Set only after the source is in place, since play() and pause() touch the playback once
        // this is true.
        _ready = true;
        // Setting the source may already have failed through onError, and pause() may have come
        // during the load.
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
    // The output is checked at each start, not just after loading, because the device can be
    // pulled out while the sound is paused.
    void startPlayback()
    {
        if (failsWithoutOutputDevice())
            return;
        _playback->play();
        playbackStarted();
    }
    void fail(qint64 code, const QString &text)
    {
        if (_failed)
            return;
        // Latched before the signal goes out, so a slot that calls play() again returns early
        // instead of starting over.
        _failed = true;
        playbackStopped();
        reportFailure(Error(kErrorDomain, code, text));
    }

    HttpClient *_http;
    std::unique_ptr<media::Playback> _playback;
    // The playback reads from this buffer. As a QObject child it is deleted by the base
    // destructor, after the members, so it outlives the playback.
    QBuffer *_buffer;
    quint64 _requestId = 0;
    bool _requested = false;
    bool _ready = false;
    bool _failed = false;
    bool _wantsPlay = false;
};

// Nothing when the media module cannot be loaded.
std::unique_ptr<StreamingAudioPlayer> makeQtStreamingAudioPlayer(const QUrl &url)
{
    media::MediaModule *module = media::mediaModule();
    if (!module)
        return nullptr;
    return std::make_unique<QtStreamingAudioPlayer>(url, module->createPlayback());
}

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
    return makeQtStreamingAudioPlayer(url);
}

std::unique_ptr<StreamingAudioPlayer> StreamingAudioPlayer::createForFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return nullptr;
    // Goes past isPlayableUrl on purpose, as a file address would not pass it; isLocalFile() in
    // play() then picks the reading path.
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (const Factory &factory = streamingAudioPlayerFactory())
        return factory(url);
    return makeQtStreamingAudioPlayer(url);
}

void StreamingAudioPlayer::setFactory(Factory factory)
{
    streamingAudioPlayerFactory() = std::move(factory);
}

StreamingAudioPlayer::StreamingAudioPlayer(const QUrl &url) : _url(url) { }

StreamingAudioPlayer::~StreamingAudioPlayer()
{
    // Ended explicitly, since the timers are shared pointers and letting go of one need not be the
    // end of it.
    for (auto &[token, observer] : _observers) {
        if (observer.timer)
            observer.timer->invalidate();
    }
}

// Added during play, the observer starts at once; otherwise it waits for playbackStarted. Tokens
// count up from 1 and are not reused after a removal.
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

// An unknown or already removed token is ignored.
void StreamingAudioPlayer::removeTimeObserver(int token)
{
    const auto found = _observers.find(token);
    if (found == _observers.end())
        return;
    if (found->second.timer)
        found->second.timer->invalidate();
    _observers.erase(found);
}

// A timer still running is kept, so a second play() during playback neither doubles the ticks nor
// shifts them.
void StreamingAudioPlayer::startObserver(Observer &observer)
{
    if (observer.timer && observer.timer->isValid())
        return;
    QPointer<StreamingAudioPlayer> self(this);
    QPointer<QObject> context = observer.context;
    // The timer gets copies, not the map entry, so its block does not hang on an entry that
    // removeTimeObserver may erase.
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

// Drops the timers but keeps the observers, so the next playbackStarted gives each one a fresh
// timer.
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
    // The application owns the monitor and deletes it as its child. The weak pointer then turns
    // null, and a later call makes a new one.
    static QPointer<AudioRouteMonitor> monitor;
    if (!monitor)
        monitor = new AudioRouteMonitor(QCoreApplication::instance());
    return monitor;
}

AudioRouteMonitor::AudioRouteMonitor(QObject *parent) : QObject(parent)
{
    media::MediaModule *module = media::mediaModule();
    if (!module)
        return;
    // The state to compare with is taken before watching starts. Without the module the monitor
    // exists but reports only simulated changes.
    _defaultOutputId = module->defaultAudioOutputId();
    _outputCount = int(module->audioOutputIds().size());
    module->watchAudioOutputs(this, [this] { outputsChanged(); });
}

// Losing the remembered default output outranks a longer list. With default A and two outputs, a
// list of A, B, C means a new device, B and C mean the old one is gone, and A alone stays unknown.
void AudioRouteMonitor::outputsChanged()
{
    // Not null here: the watch is set only when the module loaded, and mediaModule() answers the
    // same pointer each time.
    media::MediaModule *module = media::mediaModule();
    const QList<QByteArray> outputs = module->audioOutputIds();
    const bool oldStillThere = _defaultOutputId.isEmpty() || outputs.contains(_defaultOutputId);
    qint64 reason = StreamingAudioPlayer::kRouteChangeUnknown;
    if (!oldStillThere)
        reason = StreamingAudioPlayer::kRouteChangeOldDeviceUnavailable;
    else if (int(outputs.size()) > _outputCount)
        reason = StreamingAudioPlayer::kRouteChangeNewDeviceAvailable;
    // Updated before the signal, so a slot that causes another change has it compared with the
    // current devices.
    _defaultOutputId = module->defaultAudioOutputId();
    _outputCount = int(outputs.size());
    Q_EMIT routeChanged(reason);
}

// Leaves the remembered outputs alone, so the next real change is still judged against the real
// devices.
void AudioRouteMonitor::simulateRouteChange(qint64 reason)
{
    Q_EMIT routeChanged(reason);
}

}  // namespace sys

// Plays one sound from a web address or from a file the app made itself: periodic time
// observers on the main thread, and signals for the end of play, a failure and a change of the
// audio output route.
#pragma once

#include "sys/Error.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

namespace sys {

class Timer;

class StreamingAudioPlayer : public QObject {
    Q_OBJECT
public:
    static inline const QString kErrorDomain = QStringLiteral("sys.stream");
    enum ErrorCode : qint64 { kLoadFailed = 1, kDecodeFailed = 2, kNoOutputDevice = 3 };
    // Why the output route changed (the numbering the app's callers log).
    enum RouteChangeReason : qint64 {
        kRouteChangeUnknown = 0,
        kRouteChangeNewDeviceAvailable = 1,
        kRouteChangeOldDeviceUnavailable = 2,
    };
    // Fetched sounds larger than this fail rather than fill the memory.
    static constexpr qint64 kMaxBytes = 32 * 1024 * 1024;

    using Factory = std::function<std::unique_ptr<StreamingAudioPlayer>(const QUrl &url)>;
    using TimeBlock = std::function<void(double seconds)>;

    // Only http and https addresses play (https with its certificate verified); any other
    // address answers nothing.
    static bool isPlayableUrl(const QUrl &url);
    static std::unique_ptr<StreamingAudioPlayer> create(const QUrl &url);
    // A local file the app wrote (a recording); nothing when it cannot be read. Kept apart from
    // create, so that an address from a server never reaches a local file.
    static std::unique_ptr<StreamingAudioPlayer> createForFile(const QString &path);
    // Test hook: players come from `factory` (empty: the real player again).
    static void setFactory(Factory factory);
    ~StreamingAudioPlayer() override;

    QUrl url() const { return _url; }
    virtual void play() = 0;
    virtual void pause() = 0;
    [[nodiscard]] virtual bool isPlaying() const = 0;
    [[nodiscard]] virtual double currentTime() const = 0;
    // Whether the sound is loaded and its length known; the length in seconds (0 while unknown,
    // infinity for an endless stream).
    [[nodiscard]] virtual bool isReadyToPlay() const = 0;
    [[nodiscard]] virtual double duration() const = 0;

    // Calls `block` every `interval` seconds while playing, on the main thread, as long as
    // `context` lives; answers the token that removes it.
    int addPeriodicTimeObserver(double interval, QObject *context, TimeBlock block);
    void removeTimeObserver(int token);
    [[nodiscard]] int timeObserverCount() const { return int(_observers.size()); }

Q_SIGNALS:
    void didPlayToEndTime();
    void failedToPlay(const sys::Error &error);

protected:
    explicit StreamingAudioPlayer(const QUrl &url);
    // Subclasses report their state changes through these.
    void playbackStarted();
    void playbackStopped();
    void reportEnd();
    void reportFailure(const Error &error);

private:
    struct Observer {
        double interval = 0;
        QPointer<QObject> context;
        TimeBlock block;
        std::shared_ptr<Timer> timer;
    };
    void startObserver(Observer &observer);

    QUrl _url;
    bool _running = false;
    int _nextToken = 1;
    std::map<int, Observer> _observers;
};

// Tells of changes of the audio output devices (headphones plugged in or pulled out).
class AudioRouteMonitor : public QObject {
    Q_OBJECT
public:
    static AudioRouteMonitor *shared();
    explicit AudioRouteMonitor(QObject *parent = nullptr);

    // Test hook: reports a change as the system would.
    void simulateRouteChange(qint64 reason);

Q_SIGNALS:
    void routeChanged(qint64 reason);

private:
    void outputsChanged();
    QByteArray _defaultOutputId;
    int _outputCount = 0;
};

}  // namespace sys

// The voice message player: plays one local file on the loudspeaker with the audio session on
// playback, ticks its progress every 0.1 s and reports the end or a decode error once.
#pragma once

#include "sys/media/AudioPlayer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class ZQTimer;

class ZQAudioPlayer final : public QObject, public sys::AudioPlayerDelegate {
    Q_OBJECT
public:
    // (a null text, true) when playing ended well; (the reason, false) when it did not.
    using Callback = std::function<void(const QString &message, bool finished)>;
    // (seconds played, the file's length).
    using ProgressCallback = std::function<void(double currentTime, double duration)>;

    ZQAudioPlayer();
    ~ZQAudioPlayer() override;

    // False for a null URL (nothing else happens) or a file that cannot be played.
    [[nodiscard]] bool startPlayWithUrl(const QUrl &url);
    void stopPlay();
    [[nodiscard]] bool isPlayerWithUrl(const QUrl &url) const;
    void timerAction();

    void audioPlayerDidFinishPlaying(sys::AudioPlayer &player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(sys::AudioPlayer &player, const sys::Error &error) override;

    bool playStatu() const { return _playStatu; }
    bool isActive() const { return _isActive; }
    Callback callback() const { return _callback; }
    void setCallback(Callback callback) { _callback = std::move(callback); }
    ProgressCallback proressCallback() const { return _proressCallback; }
    void setProressCallback(ProgressCallback callback) { _proressCallback = std::move(callback); }
    sys::AudioPlayer *avPlayer() const { return _avPlayer; }
    const std::shared_ptr<ZQTimer> &timer() const { return _timer; }
    QString originAudioCategory() const { return _originAudioCategory; }

private:
    bool _playStatu = false;
    bool _isActive = false;
    Callback _callback;
    ProgressCallback _proressCallback;
    // A child of this player; a replaced one is deleted later, never inside its own event.
    QPointer<sys::AudioPlayer> _avPlayer;
    QUrl _url;
    std::shared_ptr<ZQTimer> _timer;
    QString _originAudioCategory;
};

// The one voice player of all chats: knows the current voice message, plays its local copy or
// downloads it into the chat cache first, and tells one callback when playing has ended.
#pragma once

#include "im/core/IMMessage.h"
#include "sys/Error.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class ZQAudioPlayer;

namespace sys {
template <class T> class Singleton;
}

class ZQChatAudioPlayerHelper final : public QObject {
    Q_OBJECT
public:
    // A null error after a normal end or a stop.
    using Callback = std::function<void(const sys::Error &error)>;
    // Playing failures: the player's reason as failure reason.
    static inline const QString kErrorDomain = QStringLiteral("ZQChat");
    static constexpr qint64 kPlayErrorCode = 100;

    static ZQChatAudioPlayerHelper *sharedInstance();

    // Voice messages only; replaces the current message and callback (the earlier callback is
    // dropped without a call).
    void startPlayerWithMessage(const IMMessagePtr &message, Callback callback);
    // Stops and clears the current message when it is `message`; no callback.
    void stopPlayerWithMessage(const IMMessagePtr &message);
    // Stops, clears the current message, then calls the callback with no error.
    void stopPlayer();
    // True for the current message, also while its file downloads.
    [[nodiscard]] bool isPlayerWithMessage(const IMMessagePtr &message) const;
    [[nodiscard]] bool isPlayerWithMessage(const IMMessage &message) const;
    void downLoadAudioWithMessage(const IMMessagePtr &message);

    // The row id printed with "%ld"; the voice folder's "<key>.mp3".
    static QString downKeyStrWithMessage(const IMMessagePtr &message);
    static QString localFilePathWithMessage(const IMMessagePtr &message);

    ZQAudioPlayer *player();
    const IMMessagePtr &message() const { return _message; }
    const Callback &callback() const { return _callback; }
    const QHash<QString, IMMessagePtr> &downloadAudioDic() const { return _downloadAudioDic; }

private:
    friend class sys::Singleton<ZQChatAudioPlayerHelper>;
    ZQChatAudioPlayerHelper();
    ~ZQChatAudioPlayerHelper() override;

    static bool sameMessage(const IMMessage *a, const IMMessage *b);
    void playFile(const QString &path);
    // The message stops being current before the callback hears the error, so its bubble
    // stops animating at the reload the callback makes.
    void failCurrent(const sys::Error &error);
    void playerEnded(const QString &reason, bool finished);

    std::unique_ptr<ZQAudioPlayer> _player;
    IMMessagePtr _message;
    Callback _callback;
    QHash<QString, IMMessagePtr> _downloadAudioDic;
    QSet<QString> _inFlight;  // keys whose download has not ended
};

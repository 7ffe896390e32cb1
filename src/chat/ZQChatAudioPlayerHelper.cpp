/*
 * Starting a message makes it current, then tries its sources in turn: a local file address, a
 * copy already in the cache, or a download that starts the message again when it succeeds. One
 * message and one callback are held at a time, and the end of a download acts on them just when
 * its message is still current. When playing ends or fails, the message is cleared before the
 * callback runs. A query installed at construction lets display code ask whether a given message
 * is the current one.
 */
#include "chat/ZQChatAudioPlayerHelper.h"

#include "chat/core/IMMessageChatDisplay.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "common/ZQCNNetworkUtil.h"
#include "common/ZQCNRequestParams.h"
#include "im/core/NSErrorZQIM.h"
#include "kit/ZQAudioPlayer.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"

#include <QFileInfo>
#include <QPointer>

namespace {
const char *const kZQChatAudioPlayerHelperLog = "ZQChatAudioPlayerHelper";
const QString kZQChatAudioPlayerHelperNoFile = QStringLiteral("文件不存在");
}  // namespace

ZQChatAudioPlayerHelper *ZQChatAudioPlayerHelper::sharedInstance()
{
    return sys::Singleton<ZQChatAudioPlayerHelper>::instance();
}

ZQChatAudioPlayerHelper::ZQChatAudioPlayerHelper()
{
    // The messages' display values ask the player which message plays.
    IMMessageChatDisplay::setPlayingQuery(
        [this](const IMMessage &message) { return isPlayerWithMessage(message); });
}

ZQChatAudioPlayerHelper::~ZQChatAudioPlayerHelper()
{
    // The installed query captures this, so it has to be removed before the object goes; a later
    // lookup would otherwise call into a destroyed helper.
    IMMessageChatDisplay::setPlayingQuery(nullptr);
    if (_player)
        _player->stopPlay();
}

ZQAudioPlayer *ZQChatAudioPlayerHelper::player()
{
    // The player is made on first use and its callback is set once, so an ending is reported
    // against whatever message and callback are current at that moment, not those of the start.
    if (!_player) {
        _player = std::make_unique<ZQAudioPlayer>();
        QPointer<ZQChatAudioPlayerHelper> self(this);
        _player->setCallback([self](const QString &reason, bool finished) {
            if (self)
                self->playerEnded(reason, finished);
        });
    }
    return _player.get();
}

QString ZQChatAudioPlayerHelper::downKeyStrWithMessage(const IMMessagePtr &message)
{
    // Row id 42 gives the key "42", and so the cache file "42.mp3".
    return message ? QString::number(message->rowid) : QString();
}

QString ZQChatAudioPlayerHelper::localFilePathWithMessage(const IMMessagePtr &message)
{
    if (!message)
        return QString();
    return ZQChatFileCacheManager::audioCachePathWithName(
        downKeyStrWithMessage(message) + QStringLiteral(".mp3"));
}

bool ZQChatAudioPlayerHelper::sameMessage(const IMMessage *a, const IMMessage *b)
{
    // Two nulls do not match: asking about a null message while nothing is current answers false.
    if (!a || !b)
        return false;
    // Messages are copied between the IM queues and the screens: a stored row is the same
    // message whatever object carries it.
    return a == b || (a->rowid != 0 && a->rowid == b->rowid);
}

bool ZQChatAudioPlayerHelper::isPlayerWithMessage(const IMMessagePtr &message) const
{
    return sameMessage(_message.get(), message.get());
}

bool ZQChatAudioPlayerHelper::isPlayerWithMessage(const IMMessage &message) const
{
    return sameMessage(_message.get(), &message);
}

void ZQChatAudioPlayerHelper::startPlayerWithMessage(const IMMessagePtr &message, Callback callback)
{
    if (!message || message->msg_t != 2)
        return;
    // Callback and message are both set before a source is tried, because the failure paths below
    // report through them.
    _callback = std::move(callback);
    _message = message;
    const QUrl url = IMMessageChatDisplay::audioURL(*message);
    if (url.isLocalFile()) {
        playFile(url.toLocalFile());
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (url.isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Voice files come only over http or https; any other address is as good as none.
        failCurrent(NSErrorZQIM::zqim_errorWithReason(kZQChatAudioPlayerHelperNoFile));
        return;
    }
    // The start made after a successful download comes through here again and now finds the file.
    const QString local = localFilePathWithMessage(message);
    if (QFileInfo(local).isFile()) {
        playFile(local);
        return;
    }
    // What was playing ends now: its end must not clear the message now waiting for its file.
    if (_player)
        _player->stopPlay();
    downLoadAudioWithMessage(message);
}

void ZQChatAudioPlayerHelper::playFile(const QString &path)
{
    if (!player()->startPlayWithUrl(QUrl::fromLocalFile(path))) {
        sys::logWarning(kZQChatAudioPlayerHelperLog, "cannot play %@", path);
        failCurrent(sys::Error(kErrorDomain, kPlayErrorCode, QStringLiteral("语音无法播放"),
            QStringLiteral("语音无法播放")));
    }
}

void ZQChatAudioPlayerHelper::failCurrent(const sys::Error &error)
{
    _message.reset();
    if (_callback) {
        // A copy is called because the callback may start another message, which would replace
        // _callback while it is still running.
        const Callback callback = _callback;
        callback(error);
    }
}

void ZQChatAudioPlayerHelper::stopPlayerWithMessage(const IMMessagePtr &message)
{
    // Asking to stop a message that is not current leaves the current one playing. A download
    // under way is not cancelled: its handler finds the message no longer current and leaves it
    // unplayed.
    if (!isPlayerWithMessage(message))
        return;
    if (_player)
        _player->stopPlay();
    _message.reset();
}

void ZQChatAudioPlayerHelper::stopPlayer()
{
    if (_player)
        _player->stopPlay();
    _message.reset();
    if (_callback) {
        const Callback callback = _callback;
        callback(sys::Error());
    }
}

void ZQChatAudioPlayerHelper::playerEnded(const QString &reason, bool finished)
{
    _message.reset();
    if (!_callback)
        return;
    const Callback callback = _callback;
    if (finished)
        callback(sys::Error());
    else
        callback(sys::Error(kErrorDomain, kPlayErrorCode, reason, reason));
}

void ZQChatAudioPlayerHelper::downLoadAudioWithMessage(const IMMessagePtr &message)
{
    if (!message || message->msg_t != 2)
        return;
    const QString key = downKeyStrWithMessage(message);
    // A second tap while the file is loading has already put its new callback in place and stops
    // here; the first download then plays the message with that callback.
    if (_downloadAudioDic.contains(key)) {
        // A download in flight is not started twice; a finished one whose file has since gone
        // from the cache is fetched again.
        if (_inFlight.contains(key) || QFileInfo(localFilePathWithMessage(message)).isFile())
            return;
    }
    const QUrl url = IMMessageChatDisplay::audioURL(*message);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return;
    _downloadAudioDic.insert(key, message);
    _inFlight.insert(key);
    QPointer<ZQChatAudioPlayerHelper> self(this);
    ZQCNNetworkUtil::sharedInstance()->doDownloadResource(
        ZQCNRequestParams::initWithUrl(url.toString(QUrl::FullyEncoded)),
        localFilePathWithMessage(message),
        [self, key, message](
            const sys::Value &, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &) {
            if (!self)
                return;
            self->_inFlight.remove(key);
            // Another message may have been started, or this one stopped, while the file was
            // loading. The callback parameter is taken by value, so its copy exists before
            // _callback is overwritten.
            if (self->isPlayerWithMessage(message))
                self->startPlayerWithMessage(message, self->_callback);
        },
        [self, key, message](const sys::Error &error, const ZQCNRequestParamsPtr &) {
            if (!self)
                return;
            self->_inFlight.remove(key);
            // A failed download is forgotten, so a later tap downloads again.
            self->_downloadAudioDic.remove(key);
            if (self->isPlayerWithMessage(message))
                self->failCurrent(error);
        },
        nullptr, nullptr, this);
}

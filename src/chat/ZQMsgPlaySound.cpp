/*
 * Plays short sounds by two routes: a player made from a file and owned by the object, or a sound
 * number handed to playSystemSound, which acts on the new-message sound and the vibration. The
 * init functions return an object even when the sound could not be made; it then has number 0 and
 * no player, and play() is silent. The new-message player is shared by the whole process and made
 * on first use.
 */
#include "chat/ZQMsgPlaySound.h"

#include "sys/Bundle.h"
#include "sys/Error.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/media/AudioPlayer.h"

#include <QCoreApplication>

namespace {

// Sounds made from files get ids above the system's own, as the platform hands them out.
quint32 zqMsgPlaySoundNextId = 4096;

// The pointer does not own the player and turns null when it is deleted, which makes the next use
// create another.
QPointer<sys::AudioPlayer> &zqMsgPlaySoundNewMessagePlayer()
{
    static QPointer<sys::AudioPlayer> player;
    return player;
}

}  // namespace

ZQMsgPlaySound::ZQMsgPlaySound() = default;

ZQMsgPlaySound::~ZQMsgPlaySound() = default;

std::unique_ptr<ZQMsgPlaySound> ZQMsgPlaySound::initSystemShake()
{
    auto player = std::make_unique<ZQMsgPlaySound>();
    // No player is made, so play() falls through to playSystemSound with this number.
    player->_sound = kVibrationSound;
    return player;
}

std::unique_ptr<ZQMsgPlaySound> ZQMsgPlaySound::initForPlayingSystemSoundEffectWith(
    const QString &name, const QString &type)
{
    auto player = std::make_unique<ZQMsgPlaySound>();
    // A name of "Tock" and a type of "caf" give "/System/Library/Audio/UISounds/Tock.caf".
    player->createSound(sys::format(kSystemSoundPathFormat, name, type));
    return player;
}

std::unique_ptr<ZQMsgPlaySound> ZQMsgPlaySound::initForPlayingSoundEffectWith(
    const QString &fileName)
{
    auto player = std::make_unique<ZQMsgPlaySound>();
    // The type is passed empty, so the file name is expected to carry its extension.
    const QString path = sys::Bundle::pathForResource(fileName, QString());
    if (path.isEmpty())
        sys::logError("chat", "%@%@", kFailedLog, fileName);
    else
        player->createSound(path);
    return player;
}

void ZQMsgPlaySound::createSound(const QString &path)
{
    sys::Error error;
    _player = sys::AudioPlayer::create(path, &error);
    if (!_player) {
        sys::logError("chat", "%@%@", kFailedLog, path);
        return;
    }
    // Raised before use, so the first file sound gets 4097, clear of 1007 and 4095. A failed load
    // returns earlier and uses up no number.
    _sound = ++zqMsgPlaySoundNextId;
}

void ZQMsgPlaySound::play()
{
    if (_player) {
        // Stopping first lets a call made while the sound is still running begin it again.
        _player->stop();
        _player->play();
        return;
    }
    playSystemSound(_sound);
}

void ZQMsgPlaySound::playSound()
{
    playSystemSound(kNewMessageSound);
}

void ZQMsgPlaySound::playSystemSound(quint32 sound)
{
    if (sound == kVibrationSound) {
        // A desktop has nothing to vibrate.
        sys::logInfo("chat", "vibration (system sound %lld) is not available here", qint64(sound));
        return;
    }
    if (sound != kNewMessageSound)
        return;  // 0: a sound that could not be made plays nothing
    QPointer<sys::AudioPlayer> &player = zqMsgPlaySoundNewMessagePlayer();
    if (!player) {
        sys::Error error;
        std::unique_ptr<sys::AudioPlayer> made = sys::AudioPlayer::create(
            sys::Bundle::pathForResource(kNewMessageSoundName, kNewMessageSoundType), &error);
        // The shared pointer stays null on failure, so each later call tries again and logs again.
        if (!made) {
            sys::logError("chat", "%@%@.%@: %@", kFailedLog, kNewMessageSoundName,
                kNewMessageSoundType, error.message);
            return;
        }
        // Kept for the process and released with the application.
        made->setParent(QCoreApplication::instance());
        // The application already owns the player as its parent, so the unique_ptr must let go
        // here or the player would be deleted on return.
        player = made.release();
    }
    player->stop();
    player->play();
}

void ZQMsgPlaySound::resetForTesting()
{
    // Deleting also clears the shared pointer; with no player made yet this does nothing.
    delete zqMsgPlaySoundNewMessagePlayer().data();
}

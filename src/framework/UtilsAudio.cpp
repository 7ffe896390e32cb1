/*
 * Resolves a bundled sound's path and opens a player on it; the delegate is attached only once the
 * player exists, so a failed open is logged and returns null without touching the delegate.
 */
#include "framework/UtilsAudio.h"

#include "sys/Bundle.h"
#include "sys/Logger.h"
#include "sys/media/AudioPlayer.h"

namespace UtilsAudio {

std::unique_ptr<sys::AudioPlayer> createAudioPlayer(const QString &name, const QString &extension,
    sys::AudioPlayerDelegate *delegate, QObject *context)
{
    sys::Error error;
    std::unique_ptr<sys::AudioPlayer> player
        = sys::AudioPlayer::create(sys::Bundle::pathForResource(name, extension), &error);
    if (!player) {
        sys::logError("app", "Create Audio Error=%@, name=%@.%@", error.message, name, extension);
        return nullptr;
    }
    player->setDelegate(delegate, context);
    return player;
}

}  // namespace UtilsAudio

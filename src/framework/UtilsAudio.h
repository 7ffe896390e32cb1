// The audio half of the app's small helpers (`Utils`): players of the bundle's sounds. It lives
// above the request layer so that src/api links no Qt Multimedia.
#pragma once

#include <QString>

#include <memory>

class QObject;
namespace sys {
class AudioPlayer;
class AudioPlayerDelegate;
}  // namespace sys

namespace UtilsAudio {

// A player of the bundle's sound "name.extension" with the delegate set (held weakly through
// `context`); nothing, and a logged error, when the sound cannot be opened.
std::unique_ptr<sys::AudioPlayer> createAudioPlayer(const QString &name, const QString &extension,
    sys::AudioPlayerDelegate *delegate, QObject *context);

}  // namespace UtilsAudio

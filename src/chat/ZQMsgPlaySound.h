// The player of short chat sounds: the new-message sound, the vibration and sound files made into
// system sounds. A sound that cannot be made leaves a player that plays nothing.
#pragma once

#include <QPointer>
#include <QString>

#include <memory>

namespace sys {
class AudioPlayer;
}

class ZQMsgPlaySound final {
public:
    static constexpr quint32 kNewMessageSound = 1007;
    static constexpr quint32 kVibrationSound = 4095;
    static inline const QString kSystemSoundPathFormat
        = QStringLiteral("/System/Library/Audio/UISounds/%@.%@");
    static inline const QString kFailedLog = QStringLiteral("Failed to create sound ");
    // The desktop has no system sounds: 1007 is the bundled "new_message.wav".
    static inline const QString kNewMessageSoundName = QStringLiteral("new_message");
    static inline const QString kNewMessageSoundType = QStringLiteral("wav");

    ZQMsgPlaySound();
    ~ZQMsgPlaySound();
    ZQMsgPlaySound(const ZQMsgPlaySound &) = delete;
    ZQMsgPlaySound &operator=(const ZQMsgPlaySound &) = delete;

    static std::unique_ptr<ZQMsgPlaySound> initSystemShake();
    static std::unique_ptr<ZQMsgPlaySound> initForPlayingSystemSoundEffectWith(
        const QString &name, const QString &type);
    static std::unique_ptr<ZQMsgPlaySound> initForPlayingSoundEffectWith(const QString &fileName);

    [[nodiscard]] quint32 sound() const { return _sound; }
    void play();

    // Plays the new-message sound (system sound 1007) at once.
    static void playSound();

    // Test hook: the shared new-message player is made again on next use.
    static void resetForTesting();

private:
    // Makes `_sound` a sound of the file; logs the failure and keeps 0 otherwise.
    void createSound(const QString &path);
    static void playSystemSound(quint32 sound);

    quint32 _sound = 0;
    std::unique_ptr<sys::AudioPlayer> _player;
};

// The app's audio session: category, output override, active flag and record permission, kept
// and read back. On the desktop nothing routes audio by them; the recorder and the player set
// them and restore them as they would on the phone.
#pragma once

#include "vendor/Permissions.h"

#include <QObject>
#include <QString>

namespace vendor {

class AudioSession {
public:
    static inline const QString kCategoryAmbient = QStringLiteral("AVAudioSessionCategoryAmbient");
    static inline const QString kCategorySoloAmbient
        = QStringLiteral("AVAudioSessionCategorySoloAmbient");
    static inline const QString kCategoryPlayback
        = QStringLiteral("AVAudioSessionCategoryPlayback");
    static inline const QString kCategoryRecord = QStringLiteral("AVAudioSessionCategoryRecord");
    static inline const QString kCategoryPlayAndRecord
        = QStringLiteral("AVAudioSessionCategoryPlayAndRecord");

    enum class OutputOverride { None, Speaker };
    enum class RecordPermission { Undetermined, Denied, Granted };

    static AudioSession &shared();

    QString category() const { return _category; }
    void setCategory(const QString &category) { _category = category; }
    OutputOverride outputOverride() const { return _override; }
    void setOutputOverride(OutputOverride value) { _override = value; }
    bool isActive() const { return _active; }
    void setActive(bool active) { _active = active; }

    // The microphone permission, in the session's own three values.
    RecordPermission recordPermission() const;
    // Asks through the permissions service; the answer arrives once on the main thread.
    void requestRecordPermission(QObject *context, std::function<void(bool granted)> completion);

    // Test hook: the session of a fresh launch.
    void reset();

private:
    QString _category = kCategorySoloAmbient;
    OutputOverride _override = OutputOverride::None;
    bool _active = false;
};

}  // namespace vendor

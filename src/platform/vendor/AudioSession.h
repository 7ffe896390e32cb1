// The app's audio session: category, output override, active flag and record permission, kept
// and read back. On the desktop nothing routes audio by them; the recorder and the player set
// them and restore them as they would on the phone.
#pragma once

#include "vendor/Permissions.h"

#include <QObject>
#include <QString>

#include <memory>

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

    virtual ~AudioSession() = default;
    // The installed session; this desktop one unless a test installed another.
    static AudioSession &shared();
    static void setShared(std::unique_ptr<AudioSession> session);

    QString category() const { return _category; }
    virtual void setCategory(const QString &category) { _category = category; }
    OutputOverride outputOverride() const { return _override; }
    virtual void setOutputOverride(OutputOverride value) { _override = value; }
    bool isActive() const { return _active; }
    // False when the session could not change (the desktop one always can).
    virtual bool setActive(bool active)
    {
        _active = active;
        return true;
    }

    // Whether the system can say the record permission without asking (older systems cannot:
    // there only a request answers it).
    virtual bool canQueryRecordPermission() const { return true; }
    // The microphone permission, in the session's own three values.
    virtual RecordPermission recordPermission() const;
    // Asks through the permissions service; the answer arrives once on the main thread.
    virtual void requestRecordPermission(
        QObject *context, std::function<void(bool granted)> completion);

    // Test hook: the session of a fresh launch.
    void reset();

private:
    QString _category = kCategorySoloAmbient;
    OutputOverride _override = OutputOverride::None;
    bool _active = false;
};

}  // namespace vendor

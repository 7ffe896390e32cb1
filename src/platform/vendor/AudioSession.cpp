#include "vendor/AudioSession.h"

namespace vendor {

AudioSession &AudioSession::shared()
{
    static AudioSession session;
    return session;
}

AudioSession::RecordPermission AudioSession::recordPermission() const
{
    switch (Permissions::shared().status(PermissionKind::Microphone)) {
    case PermissionStatus::NotDetermined:
        return RecordPermission::Undetermined;
    case PermissionStatus::Authorized:
        return RecordPermission::Granted;
    default:
        return RecordPermission::Denied;
    }
}

void AudioSession::requestRecordPermission(
    QObject *context, std::function<void(bool granted)> completion)
{
    Permissions::shared().request(PermissionKind::Microphone, context, std::move(completion));
}

void AudioSession::reset()
{
    *this = AudioSession();
}

}  // namespace vendor

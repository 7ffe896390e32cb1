/*
 * Keeps one session in a service slot and takes its record permission from the permissions
 * service, both when reading and when asking. The session stores no permission itself, so reset()
 * restores only the category, output override and active flag.
 */
#include "vendor/AudioSession.h"

#include "vendor/ServiceSlot.h"

namespace vendor {

AudioSession &AudioSession::shared()
{
    std::unique_ptr<AudioSession> &session = serviceSlot<AudioSession>();
    if (!session)
        session = std::make_unique<AudioSession>();
    return *session;
}

void AudioSession::setShared(std::unique_ptr<AudioSession> session)
{
    serviceSlot<AudioSession>() = std::move(session);
}

AudioSession::RecordPermission AudioSession::recordPermission() const
{
    switch (Permissions::shared().status(PermissionKind::Microphone)) {
    case PermissionStatus::NotDetermined:
        return RecordPermission::Undetermined;
    case PermissionStatus::Authorized:
        return RecordPermission::Granted;
    // Any status other than the two above counts as denied.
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

// The microphone requester: the app's pre-prompt, then the system's record permission. Where
// the system cannot say the record permission, the app remembers that it asked.
#pragma once

#include "kit/VQPermissionsCore.h"
#include "sys/Singleton.h"

class VQMicrophonePermission final : public VQBoolPermission {
    Q_OBJECT
public:
    static inline const QString kAskedKey = QStringLiteral("VQAskedForMicrophonePermission");

    static VQMicrophonePermission *sharedInstance();

    qint64 permissionType() const override { return VQPermissionTypeMicrophone; }
    // Without the record-permission query, once asked, the status is a new request whose
    // answer is awaited: on the main thread (which that answer needs) the event loop runs on
    // meanwhile; elsewhere the calling thread waits.
    qint64 authorizationStatus() const override;
    // Without the record-permission query there is no pre-prompt: the system asks at once.
    void authorizeWithTitle(const QString &title, const QString &message,
        const QString &cancelTitle, const QString &grantTitle, Completion completion) override;
    // Play-and-record, then the record permission; (granted, null) on the main thread.
    void actuallyAuthorize() override;

private:
    friend class sys::Singleton<VQMicrophonePermission>;
    VQMicrophonePermission() { liveOnMainThread(); }
    static bool awaitRecordPermission();
};

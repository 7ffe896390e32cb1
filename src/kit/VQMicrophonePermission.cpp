/*
 * Reads and requests the record permission in two ways, depending on whether the audio session can
 * be queried. With the query, the status is read directly and the pre-prompt of VQBoolPermission
 * is used; without it, the asked flag in the user defaults decides between "not determined" and a
 * fresh request whose answer is awaited.
 */
#include "kit/VQMicrophonePermission.h"

#include "sys/Dispatch.h"
#include "sys/UserDefaults.h"
#include "vendor/AudioSession.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <future>
#include <optional>

VQMicrophonePermission *VQMicrophonePermission::sharedInstance()
{
    return sys::Singleton<VQMicrophonePermission>::instance();
}

// Blocks until the session answers. Off the main thread, the main thread must stay free to run the
// queued request, so it must not itself be waiting for the caller.
bool VQMicrophonePermission::awaitRecordPermission()
{
    if (sys::isMainThread()) {
        QEventLoop loop;
        std::optional<bool> answer;
        vendor::AudioSession::shared().requestRecordPermission(
            &loop, [&answer, &loop](bool granted) {
                answer = granted;
                loop.quit();
            });
        // The answer may come during the request itself; the quit would then precede exec and have
        // no effect, leaving the loop running.
        if (!answer)
            loop.exec();
        // If the loop ends without an answer, the permission counts as refused.
        return answer.value_or(false);
    }
    // Shared by the nested callbacks, so the promise lives until the answer is set, whichever
    // thread finishes first.
    auto promise = std::make_shared<std::promise<bool>>();
    std::future<bool> future = promise->get_future();
    sys::dispatchMain(nullptr, [promise] {
        vendor::AudioSession::shared().requestRecordPermission(
            qApp, [promise](bool granted) { promise->set_value(granted); });
    });
    return future.get();
}

qint64 VQMicrophonePermission::authorizationStatus() const
{
    vendor::AudioSession &session = vendor::AudioSession::shared();
    if (session.canQueryRecordPermission()) {
        switch (session.recordPermission()) {
        case vendor::AudioSession::RecordPermission::Undetermined:
            return VQAuthorizationStatusNotDetermined;
        case vendor::AudioSession::RecordPermission::Denied:
            return VQAuthorizationStatusDenied;
        default:
            return VQAuthorizationStatusAuthorized;
        }
    }
    // Never asked: answering here avoids raising the system's question from a mere status read.
    if (!sys::UserDefaults::standard().boolForKey(kAskedKey))
        return VQAuthorizationStatusNotDetermined;
    return awaitRecordPermission() ? VQAuthorizationStatusAuthorized : VQAuthorizationStatusDenied;
}

void VQMicrophonePermission::authorizeWithTitle(const QString &title, const QString &message,
    const QString &cancelTitle, const QString &grantTitle, Completion completion)
{
    if (vendor::AudioSession::shared().canQueryRecordPermission()) {
        VQBoolPermission::authorizeWithTitle(
            title, message, cancelTitle, grantTitle, std::move(completion));
        return;
    }
    // Stored before the request, so an early answer finds it.
    keepCompletion(std::move(completion));
    vendor::AudioSession::shared().requestRecordPermission(this, [this](bool granted) {
        sys::UserDefaults &defaults = sys::UserDefaults::standard();
        // Written before completing, so a status read inside the completion already sees that the
        // question was asked.
        defaults.setBool(true, kAskedKey);
        defaults.synchronize();
        sys::dispatchMain(this, [this, granted] { complete(granted); });
    });
}

// The asked flag is not written here: authorizeWithTitle leads to this step only where the
// permission can be queried, and there the status does not use the flag.
void VQMicrophonePermission::actuallyAuthorize()
{
    vendor::AudioSession &session = vendor::AudioSession::shared();
    // A category the session refuses changes nothing here: the permission is asked anyway.
    session.setCategory(vendor::AudioSession::kCategoryPlayAndRecord);
    session.requestRecordPermission(this,
        [this](bool granted) { sys::dispatchMain(this, [this, granted] { complete(granted); }); });
}

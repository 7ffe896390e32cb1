/*
 * Plays the vendor services from state that a test sets beforehand. A call records what was asked
 * where the fake keeps such a list, works out its result from the script at that moment, and
 * passes the completion to later(), which runs it from the main loop. Results are captured by
 * value, so changing the script afterwards affects only later calls. Location differs: its queued
 * reports check the live listener and a run number as they go. The install functions put a fake
 * into its service slot, and uninstallFakes clears those slots and several others.
 */
#include "vendor/testing/Fakes.h"

#include "vendor/PayApps.h"

#include "vendor/CallCenter.h"
#include "vendor/CameraSource.h"
#include "vendor/PaymentQueue.h"

#include "sys/Dispatch.h"
#include "vendor/Microphone.h"
#include "vendor/PhotoLibrary.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/FakeMicrophone.h"

#include <QFileInfo>
#include <QPointer>

namespace vendor::testing {

namespace {
// The context travels as a guarded pointer, which reads null once the object is destroyed.
template <class Fn> void later(QObject *context, Fn fn)
{
    sys::dispatchMain(QPointer<QObject>(context), std::function<void()>(std::move(fn)));
}
}  // namespace

// A status already decided is answered as it stands, and the script is not consulted. Only a
// NotDetermined kind uses the scripted answer; without a script that is Never, so the request is
// recorded, the status stays NotDetermined and the completion is not called.
void FakePermissions::request(PermissionKind kind, QObject *context, Completion completion)
{
    _requests.append(kind);
    const PermissionStatus current = status(kind);
    if (current != PermissionStatus::NotDetermined) {
        later(context, [completion, current] {
            if (completion)
                completion(isGranted(current));
        });
        return;
    }
    const Answer answer = _answers.value(kind, Answer::Never);
    if (answer == Answer::Never)
        return;
    const bool granted = answer == Answer::Grant;
    // Stored before the completion runs: status() shows the decision as soon as request returns,
    // and a second request takes the branch above.
    setStatus(kind, granted ? PermissionStatus::Authorized : PermissionStatus::Denied);
    later(context, [completion, granted] {
        if (completion)
            completion(granted);
    });
}

void FakePhotoPicker::pickImages(
    QWidget *, int maximum, QObject *context, Completion completion, const PickerTexts &texts)
{
    _maximums.append(maximum);
    _texts = texts;
    PickResult result;
    result.cancelled = _cancel;
    // At most `maximum` pictures are taken from the front: five fixtures with a maximum of 3 give
    // the first three, two fixtures give both. A cancelled pick carries none.
    if (!_cancel)
        result.images = _fixtures.mid(0, maximum);
    later(context, [completion, result] {
        if (completion)
            completion(result);
    });
}

void FakePhotoPicker::pickMedia(QWidget *, SourceType source, bool allowEditing, bool frontCamera,
    QObject *context, MediaCompletion completion)
{
    // Recorded before the outcome is chosen, so failed and cancelled picks are listed too. A
    // missing camera wins over a scripted cancel, but only for the Camera source.
    _mediaRequests.append({source, allowEditing, frontCamera});
    MediaResult result;
    if (source == SourceType::Camera && !_camera)
        result.error = sys::Error(kErrorDomain, CameraUnavailable, QStringLiteral("no camera"));
    else if (_cancel)
        result.cancelled = true;
    else
        result.info = _media;
    later(context, [completion, result] {
        if (completion)
            completion(result);
    });
}

void FakePhotoPicker::pickMediaWithMovies(
    QWidget *parent, SourceType source, QObject *context, MediaCompletion completion)
{
    pickMedia(parent, source, false, false, context, std::move(completion));
    // pickMedia has just appended this request, so the last entry is the one to mark. Movies count
    // only for the photo library.
    _mediaRequests.last().movies = source == SourceType::PhotoLibrary;
}

// A missing file or a directory is refused and not recorded. Path and rectangle are appended
// together, so equal indexes in the two lists belong to one call.
bool FakeOpenInMenu::presentOptionsMenu(const QString &filePath, QWidget *, const QRect &rect)
{
    if (!QFileInfo(filePath).isFile())
        return false;
    _files.append(filePath);
    _rects.append(rect);
    return true;
}

// Answers the first fixture as the shot; with no fixtures the result has no images, yet is neither
// cancelled nor an error. The call is not added to the recorded requests.
void FakePhotoPicker::takePhoto(QWidget *, bool, QObject *context, Completion completion)
{
    PickResult result;
    if (!_camera)
        result.error = sys::Error(kErrorDomain, CameraUnavailable, QStringLiteral("no camera"));
    else if (_cancel)
        result.cancelled = true;
    else
        result.images = _fixtures.mid(0, 1);
    later(context, [completion, result] {
        if (completion)
            completion(result);
    });
}

void FakePushClient::setIds(const QString &appId, const QString &userId, const QString &channelId)
{
    _ids.appId = appId;
    _ids.userId = userId;
    _ids.channelId = channelId;
}

void FakePushClient::registerWithKey(const QString &apiKey, Mode)
{
    _keys.append(apiKey);
}

void FakePushClient::bind(QObject *context, BindCompletion completion)
{
    // On an error the scripted ids are left out and the binding carries just the code and the
    // request id.
    PushBinding binding = _bindError ? PushBinding() : _ids;
    binding.errorCode = _bindError;
    // Failed binds count as well: the first bind has id "1", the next "2".
    binding.requestId = QString::number(++_binds);
    // Changes before the completion runs, and a failed bind also clears an earlier successful one.
    _bound = _bindError == 0;
    later(context, [completion, binding] {
        if (completion)
            completion(binding);
    });
}

void FakePushClient::unbind(QObject *context, UnbindCompletion completion)
{
    const int code = _unbindError;
    // A failed unbind leaves the bound state as it was.
    if (code == 0)
        _bound = false;
    later(context, [completion, code, id = QString::number(++_unbinds)] {
        if (completion)
            completion(code, id);
    });
}

void FakeShareKit::setOutcome(ShareState state, const QString &errorMessage)
{
    _state = state;
    _message = errorMessage;
}

void FakeShareKit::registerApp(
    const QString &appKey, const QList<int> &platforms, ImportHook, ConfigurationHook)
{
    _appKey = appKey;
    _platforms = platforms;
}

void FakeShareKit::share(
    int platform, const ShareParameters &parameters, QObject *context, StateHandler handler)
{
    _shares.append(Share{platform, parameters});
    const sys::Value entity(parameters.contentFor(platform));
    const ShareState state = _state;
    // The message is used for Fail alone; other states answer an empty error.
    const sys::Error error = state == ShareState::Fail ? failure(_message) : sys::Error();
    later(context, [handler, entity, state, error] {
        if (!handler)
            return;
        // Both calls happen in the same turn, Begin first, with the same entity.
        handler(ShareState::Begin, sys::Value(), entity, sys::Error());
        handler(state, sys::Value(), entity, error);
    });
}

bool FakeShareKit::handleOpenUrl(const QUrl &url)
{
    // The stored scheme is already lower case. While it is empty no URL matches, not even one
    // without a scheme.
    return !_returnScheme.isEmpty() && url.scheme().toLower() == _returnScheme;
}

void FakeLocationService::setListener(QObject *owner, LocationListener *listener)
{
    _owner = owner;
    // The listener is a raw pointer, so it is kept only with an owner whose lifetime can be
    // watched.
    _listener = owner ? listener : nullptr;
}

void FakeLocationService::setLocations(const QList<Coordinate> &locations)
{
    _reports.clear();
    for (const Coordinate &c : locations)
        _reports.append(c);
}

void FakeLocationService::startUpdates()
{
    ++_starts;
    _updating = true;
    // Each start and stop takes a new number, which makes reports queued earlier stale. Start,
    // stop, start gives 1, 2, 3: the block queued with 1 finds 3 and delivers nothing.
    const quint64 run = ++_run;
    const QList<std::optional<Coordinate>> reports = _reports;
    const sys::Error failure = _failure;
    // The context is a member, so it is destroyed together with the fake that the block points to.
    later(&_context, [this, run, reports, failure] {
        for (const std::optional<Coordinate> &c : reports) {
            // Checked before each report, because the listener may stop the updates, start again
            // or be replaced from within the previous callback.
            if (run != _run || !_owner || !_listener)
                return;
            if (c)
                _listener->didUpdateLocation(*c);
            else
                _listener->didUpdateWithoutLocation();
        }
        // Comes after the reports in the same turn. Updating stays true until stopUpdates is
        // called.
        if (failure && run == _run && _owner && _listener)
            _listener->didFailWithError(failure);
    });
}

void FakeLocationService::stopUpdates()
{
    _updating = false;
    ++_run;
}

FakePermissions *installFakePermissions()
{
    auto fake = std::make_unique<FakePermissions>();
    // Taken before the move, which leaves `fake` null; the caller's pointer does not own the
    // object.
    FakePermissions *raw = fake.get();
    Permissions::setShared(std::move(fake));
    return raw;
}

FakePhotoPicker *installFakePhotoPicker()
{
    auto fake = std::make_unique<FakePhotoPicker>();
    FakePhotoPicker *raw = fake.get();
    PhotoPicker::setShared(std::move(fake));
    return raw;
}

FakePushClient *installFakePushClient()
{
    auto fake = std::make_unique<FakePushClient>();
    FakePushClient *raw = fake.get();
    PushClient::setShared(std::move(fake));
    return raw;
}

FakeShareKit *installFakeShareKit()
{
    auto fake = std::make_unique<FakeShareKit>();
    FakeShareKit *raw = fake.get();
    ShareKit::setShared(std::move(fake));
    return raw;
}

FakeOpenInMenu *installFakeOpenInMenu()
{
    auto fake = std::make_unique<FakeOpenInMenu>();
    FakeOpenInMenu *raw = fake.get();
    OpenInMenu::setShared(std::move(fake));
    return raw;
}

FakeLocationService *installFakeLocationService()
{
    auto fake = std::make_unique<FakeLocationService>();
    FakeLocationService *raw = fake.get();
    LocationService::setShared(std::move(fake));
    return raw;
}

FakeMicrophone *installFakeMicrophone()
{
    auto fake = std::make_unique<FakeMicrophone>();
    FakeMicrophone *raw = fake.get();
    Microphone::setShared(std::move(fake));
    return raw;
}

// Also resets the slots for the camera, call centre, payment queue and pay apps, which no
// installer here fills.
void uninstallFakes()
{
    Permissions::setShared(nullptr);
    PhotoPicker::setShared(nullptr);
    OpenInMenu::setShared(nullptr);
    PushClient::setShared(nullptr);
    ShareKit::setShared(nullptr);
    LocationService::setShared(nullptr);
    Microphone::setShared(nullptr);
    CameraSource::setFactory(nullptr);
    CallCenter::setShared(nullptr);
    uninstallDeviceServiceFakes();
    PaymentQueue::setDefaultQueue(nullptr);
    WeChatApi::setShared(nullptr);
    AlipayService::setShared(nullptr);
    UPPayPlugin::setShared(nullptr);
    setPayConfirm(nullptr);
}

}  // namespace vendor::testing

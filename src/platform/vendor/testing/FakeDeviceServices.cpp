/*
 * Replaces device services with in-memory fakes that tests script through setters and inspect
 * through recorded calls. Asynchronous answers share one path, fakeDeviceLater(), while map
 * searches, album enumeration and notification firing answer within the call. Some overrides
 * record and then run the base class, so its behaviour stays in play. The install functions hand
 * the fake to the service's shared slot and return a plain pointer for scripting; uninstalling
 * clears a slot only if it holds the matching fake.
 */
#include "vendor/testing/FakeDeviceServices.h"

#include "sys/Dispatch.h"
#include "ui/Application.h"

#include <QPointer>

namespace vendor::testing {

namespace {
// Answers are posted to the main queue with the context held weakly, so a pending answer does not
// keep the context alive. The function must be copyable, since std::function stores it.
template <class Fn> void fakeDeviceLater(QObject *context, Fn fn)
{
    sys::dispatchMain(QPointer<QObject>(context), std::function<void()>(std::move(fn)));
}

// Ownership moves into the shared slot; the returned pointer is for scripting only and must not be
// deleted.
template <class Fake, class Service> Fake *installFakeService()
{
    auto fake = std::make_unique<Fake>();
    Fake *raw = fake.get();
    Service::setShared(std::move(fake));
    return raw;
}

template <class Fake, class Service> void uninstallFakeService()
{
    // Casting the address gives null for another type, where casting the reference would throw.
    if (dynamic_cast<Fake *>(&Service::shared()))
        Service::setShared(nullptr);
}
}  // namespace

void FakeAudioSession::setCategory(const QString &category)
{
    _categories.append(category);
    AudioSession::setCategory(category);
}

bool FakeAudioSession::setActive(bool active)
{
    // Recorded before the scripted failure is checked, so refused attempts show up in
    // activations() too; the base class does not see them.
    _activations.append(active);
    if (_activationFails)
        return false;
    return AudioSession::setActive(active);
}

void FakeAudioSession::requestRecordPermission(
    QObject *context, std::function<void(bool granted)> completion)
{
    ++_requests;
    // Only an undetermined permission uses the scripted answer. With none set, the completion is
    // dropped and never runs. With an answer of true, the permission becomes Granted and later
    // requests get that directly.
    if (_permission == RecordPermission::Undetermined) {
        if (!_answer)
            return;
        _permission = *_answer ? RecordPermission::Granted : RecordPermission::Denied;
    }
    const bool granted = _permission == RecordPermission::Granted;
    fakeDeviceLater(context, [completion, granted] {
        if (completion)
            completion(granted);
    });
}

void FakeNotifications::registerForRemoteNotifications()
{
    ++_registrations;
    setRemoteRegistered(true);
    // Token and failure are copied now, so changing the script afterwards does not alter an answer
    // already queued. A non-empty failure wins over the token.
    const QByteArray token = _failure.isEmpty() ? _token : QByteArray();
    const QString failure = _failure;
    fakeDeviceLater(this, [token, failure] {
        if (failure.isEmpty())
            ui::Application::shared().registerDeviceToken(token);
        else
            ui::Application::shared().failToRegister(failure);
    });
}

QString FakeNotifications::scheduleLocalNotification(LocalNotification notification)
{
    // A caller's own identifier is kept, and the counter moves only for generated ones, which
    // start at "fake-1".
    if (notification.identifier.isEmpty())
        notification.identifier = QStringLiteral("fake-%1").arg(++_next);
    _scheduled.append(notification);
    return notification.identifier;
}

void FakeNotifications::cancelAllLocalNotifications()
{
    ++_cancels;
    _scheduled.clear();
}

bool FakeNotifications::fire(const QString &identifier)
{
    for (qsizetype i = 0; i < _scheduled.size(); ++i) {
        if (_scheduled.at(i).identifier != identifier)
            continue;
        // Taken off the list before delivery, so a receiver that looks at the schedule no longer
        // finds it and a second fire() with a unique id returns false.
        const LocalNotification notification = _scheduled.takeAt(i);
        ui::Application::shared().receiveLocalNotification(sys::Value(notification.toDictionary()));
        return true;
    }
    return false;
}

void FakePhotoLibrary::saveImage(const QImage &image, QObject *context, SaveCompletion completion)
{
    // The image is recorded even when the save is scripted to fail; only a successful save gets an
    // id and becomes an asset that assetForUrl() can find.
    _saved.append(image);
    QUrl url;
    sys::Error error;
    if (_saveError) {
        error = sys::Error(kErrorDomain, _saveError, QStringLiteral("scripted failure"));
    } else {
        const QString id = QStringLiteral("fake-%1").arg(++_next);
        _assets.insert(id, image);
        url = assetUrlFor(id);
    }
    fakeDeviceLater(context, [completion, url, error] {
        if (completion)
            completion(url, error);
    });
}

sys::Error FakePhotoLibrary::enumerateAlbumAssets(const AlbumAssetVisitor &visit)
{
    // Atomic, so a test can poll enumerationCount() from one thread while the enumeration is held
    // on another.
    _enumerations.fetchAndAddOrdered(1);
    if (_enumerationError)
        return sys::Error(kErrorDomain, _enumerationError, QStringLiteral("scripted failure"));
    int visited = 0;
    for (const auto &[album, asset] : _albumAssets) {
        // With a hold after 2 and three assets, the first two are visited and the wait comes
        // before the third. A hold equal to the list's length never waits, as the loop ends first.
        // A release made earlier leaves a permit, and the wait then passes at once.
        if (visited++ == _holdAfter)
            _release.acquire();
        if (visit)
            visit(album, asset);
    }
    return sys::Error();
}

void FakePhotoLibrary::assetForUrl(
    const QUrl &url, QObject *context, AssetResult result, AssetFailure failure)
{
    _lookups.append(url);
    const QString id = assetIdOf(url);
    // Either the failure or the result is posted, never both, and an unknown id takes the same
    // later turn as a found one.
    if (id.isEmpty() || !_assets.contains(id)) {
        fakeDeviceLater(context, [failure] {
            if (failure)
                failure(sys::Error(kErrorDomain, AssetNotFound, QStringLiteral("no such asset")));
        });
        return;
    }
    PhotoAsset asset;
    asset.url = url;
    // The fixture has no file: a path names where it would be.
    asset.path = folder() + QLatin1Char('/') + id + QStringLiteral(".JPG");
    fakeDeviceLater(context, [result, asset] {
        if (result)
            result(asset);
    });
}

void FakeMapSearch::setGeoCode(const QString &address, const GeoCodeResult &result)
{
    _geo.insert(address, result);
}

void FakeMapSearch::setReverseGeoCode(int errorCode, const ReverseGeoCodeResult &result)
{
    _reverse = std::make_pair(errorCode, result);
}

void FakeMapSearch::setSuggestions(const QString &keyword, const SuggestionResult &result)
{
    _suggestions.insert(keyword, result);
}

int FakeMapSearch::geoCode(const QString &address, GeoCodeResult *result)
{
    _queries.append(QStringLiteral("geo:") + address);
    const auto it = _geo.constFind(address);
    // An unscripted address leaves the caller's result untouched.
    if (it == _geo.constEnd())
        return MapSearchNotFound;
    *result = *it;
    return MapSearchNoError;
}

int FakeMapSearch::reverseGeoCode(const Coordinate &point, ReverseGeoCodeResult *result)
{
    _queries.append(QStringLiteral("reverse:%1,%2").arg(point.latitude).arg(point.longitude));
    // The queried point is filled in even when nothing is scripted. A scripted result then
    // overwrites the whole structure, location included, and is copied out even if its error code
    // reports a failure.
    result->location = point;
    if (!_reverse)
        return MapSearchNotFound;
    *result = _reverse->second;
    return _reverse->first;
}

int FakeMapSearch::suggestionSearch(const QString &keyword, SuggestionResult *result)
{
    _queries.append(QStringLiteral("suggest:") + keyword);
    const auto it = _suggestions.constFind(keyword);
    // A scripted result with an empty keyList counts as not found, just like an unknown keyword.
    if (it == _suggestions.constEnd() || it->keyList.isEmpty())
        return MapSearchNotFound;
    *result = *it;
    return MapSearchNoError;
}

void FakeAnalytics::event(const QString &eventId)
{
    // A missing label is stored as nullopt, so tests can tell it from an empty one.
    _events.append({eventId, std::nullopt});
    Analytics::event(eventId);
}

void FakeAnalytics::event(const QString &eventId, const QString &label)
{
    _events.append({eventId, label});
    Analytics::event(eventId, label);
}

QStringList FakeAnalytics::eventIds() const
{
    QStringList ids;
    for (const Event &event : _events)
        ids.append(event.id);
    return ids;
}

void FakeCrashReporter::startWithAppId(const QString &appId, const Config &config)
{
    setConfig(config);
    // An empty app id keeps the configuration but leaves the reporter not started.
    setStarted(!appId.isEmpty());
}

QString FakeCrashReporter::writeRecord(const QString &reason) const
{
    _records.append(reason);
    // The number is the count after appending, so the first record is "memory:1".
    return QStringLiteral("memory:%1").arg(_records.size());
}

FakeAudioSession *installFakeAudioSession()
{
    return installFakeService<FakeAudioSession, AudioSession>();
}

FakeNotifications *installFakeNotifications()
{
    return installFakeService<FakeNotifications, Notifications>();
}

FakePhotoLibrary *installFakePhotoLibrary()
{
    return installFakeService<FakePhotoLibrary, PhotoLibrary>();
}

FakeMapSearch *installFakeMapSearch()
{
    return installFakeService<FakeMapSearch, MapSearchEngine>();
}

FakeAnalytics *installFakeAnalytics()
{
    return installFakeService<FakeAnalytics, Analytics>();
}

FakeCrashReporter *installFakeCrashReporter()
{
    return installFakeService<FakeCrashReporter, CrashReporter>();
}

FakeAccelerationKit *installFakeAccelerationKit()
{
    return installFakeService<FakeAccelerationKit, AccelerationKit>();
}

void uninstallDeviceServiceFakes()
{
    // Only a fake goes: a desktop service in place stays (with whatever refers to it).
    uninstallFakeService<FakeAudioSession, AudioSession>();
    uninstallFakeService<FakeNotifications, Notifications>();
    uninstallFakeService<FakePhotoLibrary, PhotoLibrary>();
    uninstallFakeService<FakeMapSearch, MapSearchEngine>();
    uninstallFakeService<FakeAnalytics, Analytics>();
    uninstallFakeService<FakeCrashReporter, CrashReporter>();
    uninstallFakeService<FakeAccelerationKit, AccelerationKit>();
}

}  // namespace vendor::testing

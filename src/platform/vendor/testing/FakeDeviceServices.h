// Scripted fakes of the audio session, notifications, photo library, map searches, analytics,
// crash reporter and acceleration kit, with the hooks that install them. Like the other fakes
// they answer on a later turn where the service does, and record what they were told.
#pragma once

#include "vendor/AccelerationKit.h"
#include "vendor/Analytics.h"
#include "vendor/AudioSession.h"
#include "vendor/CrashReporter.h"
#include "vendor/MapSearch.h"
#include "vendor/Notifications.h"
#include "vendor/PhotoLibrary.h"

#include <QAtomicInt>
#include <QPair>
#include <QSemaphore>

#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>

#include <optional>

namespace vendor::testing {

class FakeAudioSession final : public AudioSession {
public:
    // The answer of recordPermission and of a request (Undetermined: the request never ends).
    void setRecordPermission(RecordPermission permission) { _permission = permission; }
    // How the user answers a request made while the permission is undetermined (the permission
    // then takes the answer); unset, such a request never ends.
    void setRequestAnswer(std::optional<bool> granted) { _answer = granted; }
    // An older system without the record-permission query.
    void setCanQueryRecordPermission(bool can) { _canQuery = can; }
    bool canQueryRecordPermission() const override { return _canQuery; }
    // The next activations (or deactivations) fail.
    void setActivationFails(bool fails) { _activationFails = fails; }

    void setCategory(const QString &category) override;
    bool setActive(bool active) override;
    RecordPermission recordPermission() const override { return _permission; }
    void requestRecordPermission(
        QObject *context, std::function<void(bool granted)> completion) override;

    // Every category set, oldest first; every setActive asked, with its answer.
    QStringList categories() const { return _categories; }
    QList<bool> activations() const { return _activations; }
    int permissionRequests() const { return _requests; }

private:
    RecordPermission _permission = RecordPermission::Granted;
    bool _activationFails = false;
    bool _canQuery = true;
    std::optional<bool> _answer;
    QStringList _categories;
    QList<bool> _activations;
    int _requests = 0;
};

class FakeNotifications final : public Notifications {
public:
    // What remote registration answers: this token, or the failure when it is empty.
    void setRemoteToken(const QByteArray &token) { _token = token; }
    void setRemoteFailure(const QString &error) { _failure = error; }
    void setAllowedTypes(int types) { _types = types; }

    void registerForRemoteNotifications() override;
    int allowedTypes() const override { return _types; }
    QString scheduleLocalNotification(LocalNotification notification) override;
    QList<LocalNotification> scheduledLocalNotifications() const override { return _scheduled; }
    void cancelAllLocalNotifications() override;
    void restore() override { }

    // Delivers a scheduled notification now, as its fire date would; false for an unknown id.
    bool fire(const QString &identifier);
    int registrations() const { return _registrations; }
    int cancelAllCount() const { return _cancels; }

private:
    QByteArray _token = QByteArray(32, '\x5a');
    QString _failure;
    int _types = Badge | Sound | Alert;
    QList<LocalNotification> _scheduled;
    int _registrations = 0;
    int _cancels = 0;
    int _next = 0;
};

class FakePhotoLibrary final : public PhotoLibrary {
public:
    // Saves fail with this code (0: they succeed).
    void setSaveError(int code) { _saveError = code; }
    // An asset the library holds.
    void addAsset(const QString &id, const QImage &image) { _assets.insert(id, image); }

    // What album enumerations visit, in order; the error code they fail with instead (0: none).
    void setAlbumAssets(const QList<QPair<QString, PhotoAsset>> &assets) { _albumAssets = assets; }
    void setEnumerationError(int code) { _enumerationError = code; }
    // The enumeration waits after `count` assets until releaseEnumeration() (-1: never waits).
    void holdEnumerationAfter(int count) { _holdAfter = count; }
    void releaseEnumeration() { _release.release(); }

    void saveImage(const QImage &image, QObject *context, SaveCompletion completion) override;
    void assetForUrl(
        const QUrl &url, QObject *context, AssetResult result, AssetFailure failure) override;
    sys::Error enumerateAlbumAssets(const AlbumAssetVisitor &visit) override;

    QList<QImage> savedImages() const { return _saved; }
    QList<QUrl> lookedUp() const { return _lookups; }
    int enumerationCount() const { return _enumerations.loadAcquire(); }

private:
    QList<QPair<QString, PhotoAsset>> _albumAssets;
    int _enumerationError = 0;
    int _holdAfter = -1;
    QSemaphore _release;
    QAtomicInt _enumerations;
    int _saveError = 0;
    QHash<QString, QImage> _assets;
    QList<QImage> _saved;
    QList<QUrl> _lookups;
    int _next = 0;
};

class FakeMapSearch final : public MapSearchEngine {
public:
    // Scripted answers by query text (addresses and keywords) and for every reverse search;
    // anything unscripted answers MapSearchNotFound.
    void setGeoCode(const QString &address, const GeoCodeResult &result);
    void setReverseGeoCode(int errorCode, const ReverseGeoCodeResult &result);
    void setSuggestions(const QString &keyword, const SuggestionResult &result);

    int geoCode(const QString &address, GeoCodeResult *result) override;
    int reverseGeoCode(const Coordinate &point, ReverseGeoCodeResult *result) override;
    int suggestionSearch(const QString &keyword, SuggestionResult *result) override;

    // Every query, oldest first: "geo:<address>", "reverse:<lat>,<lon>", "suggest:<keyword>".
    QStringList queries() const { return _queries; }

private:
    QHash<QString, GeoCodeResult> _geo;
    std::optional<std::pair<int, ReverseGeoCodeResult>> _reverse;
    QHash<QString, SuggestionResult> _suggestions;
    QStringList _queries;
};

class FakeAnalytics final : public Analytics {
public:
    struct Event {
        QString id;
        std::optional<QString> label;
    };
    void setOnlineConfigValue(const QString &key, const QString &value) { _online[key] = value; }

    void event(const QString &eventId) override;
    void event(const QString &eventId, const QString &label) override;
    QString onlineConfigValue(const QString &key) const override { return _online.value(key); }

    QList<Event> events() const { return _events; }
    QStringList eventIds() const;

protected:
    // Kept in memory only.
    void persist(const sys::DictionaryPtr &) override { }

private:
    QMap<QString, QString> _online;
    QList<Event> _events;
};

class FakeCrashReporter final : public CrashReporter {
public:
    // Starts without installing the process's crash handlers.
    void startWithAppId(const QString &appId, const Config &config) override;
    // Kept in memory: answers "memory:<n>".
    QString writeRecord(const QString &reason) const override;
    QStringList records() const { return _records; }

private:
    mutable QStringList _records;
};

class FakeAccelerationKit final : public AccelerationKit {
public:
    void setAccelerating(bool accelerating) { _accelerating = accelerating; }
    bool isAccelerating() const override { return isRunning() && _accelerating; }

private:
    bool _accelerating = false;
};

FakeAudioSession *installFakeAudioSession();
FakeNotifications *installFakeNotifications();
FakePhotoLibrary *installFakePhotoLibrary();
FakeMapSearch *installFakeMapSearch();
FakeAnalytics *installFakeAnalytics();
FakeCrashReporter *installFakeCrashReporter();
FakeAccelerationKit *installFakeAccelerationKit();
// Puts the desktop ones of these seven back (uninstallFakes does it too).
void uninstallDeviceServiceFakes();

}  // namespace vendor::testing

// Scripted fakes of the vendor services and the hook that installs them. Each fake answers
// on a later turn of the event loop, as the real services do, and records what it was asked.
#pragma once

#include "vendor/Location.h"
#include "vendor/OpenInMenu.h"
#include "vendor/Permissions.h"
#include "vendor/PhotoPicker.h"
#include "vendor/PushClient.h"
#include "vendor/ShareKit.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

namespace vendor::testing {

class FakePermissions final : public Permissions {
public:
    enum class Answer { Grant, Deny, Never };

    PermissionStatus status(PermissionKind kind) const override
    {
        return _statuses.value(kind, PermissionStatus::NotDetermined);
    }
    void request(PermissionKind kind, QObject *context, Completion completion) override;
    void setStatus(PermissionKind kind, PermissionStatus status) override
    {
        _statuses.insert(kind, status);
    }
    // How the user answers a not-determined request (Never: the dialogue stays open).
    void setAnswer(PermissionKind kind, Answer answer) { _answers.insert(kind, answer); }
    QList<PermissionKind> requests() const { return _requests; }

private:
    QHash<PermissionKind, PermissionStatus> _statuses;
    QHash<PermissionKind, Answer> _answers;
    QList<PermissionKind> _requests;
};

class FakePhotoPicker final : public PhotoPicker {
public:
    // The next picks answer these pictures; cancel() makes them cancel instead.
    void setFixtures(const QList<QImage> &images)
    {
        _fixtures = images;
        _cancel = false;
    }
    void setCancels() { _cancel = true; }
    void setCameraAvailable(bool available)
    {
        _camera = available;
        _frontCamera = available;
    }
    void setFrontCameraAvailable(bool available) { _frontCamera = available; }
    // What the next single-picture picks answer (a shot with the orientation it was taken in).
    void setMedia(const MediaInfo &media)
    {
        _media = media;
        _cancel = false;
    }

    void pickImages(QWidget *parent, int maximum, QObject *context, Completion completion,
        const PickerTexts &texts = {}) override;
    void pickMedia(QWidget *parent, SourceType source, bool allowEditing, bool frontCamera,
        QObject *context, MediaCompletion completion) override;
    bool isCameraAvailable() const override { return _camera; }
    bool isFrontCameraAvailable() const override { return _camera && _frontCamera; }
    void takePhoto(
        QWidget *parent, bool frontCamera, QObject *context, Completion completion) override;
    QList<int> maximums() const { return _maximums; }
    // The texts of the latest multi-picture pick.
    PickerTexts lastTexts() const { return _texts; }
    void pickMediaWithMovies(
        QWidget *parent, SourceType source, QObject *context, MediaCompletion completion) override;
    struct MediaRequest {
        SourceType source;
        bool allowEditing;
        bool frontCamera;
        bool movies = false;
    };
    QList<MediaRequest> mediaRequests() const { return _mediaRequests; }

private:
    QList<QImage> _fixtures;
    MediaInfo _media;
    bool _cancel = false;
    bool _camera = false;
    bool _frontCamera = false;
    QList<int> _maximums;
    PickerTexts _texts;
    QList<MediaRequest> _mediaRequests;
};

// Records each file the menu was shown for; shows nothing.
class FakeOpenInMenu final : public OpenInMenu {
public:
    bool presentOptionsMenu(const QString &filePath, QWidget *parent, const QRect &rect) override;
    QStringList presentedFiles() const { return _files; }
    QList<QRect> presentedRects() const { return _rects; }

private:
    QStringList _files;
    QList<QRect> _rects;
};

class FakePushClient final : public PushClient {
public:
    // The next binds answer this error code (0: success with the scripted ids).
    void setBindErrorCode(int code) { _bindError = code; }
    void setUnbindErrorCode(int code) { _unbindError = code; }
    void setIds(const QString &appId, const QString &userId, const QString &channelId);

    void registerWithKey(const QString &apiKey, Mode mode) override;
    void registerDeviceToken(const QByteArray &token) override { _tokens.append(token); }
    void bind(QObject *context, BindCompletion completion) override;
    void unbind(QObject *context, UnbindCompletion completion) override;
    bool isBound() const override { return _bound; }
    void handleNotification(const sys::Value &userInfo) override { _handled.append(userInfo); }
    QList<sys::Value> handledNotifications() const override { return _handled; }
    QByteArray deviceToken() override { return QByteArray(32, '\x5a'); }

    QStringList keys() const { return _keys; }
    QList<QByteArray> registeredTokens() const { return _tokens; }
    int bindCount() const { return _binds; }
    int unbindCount() const { return _unbinds; }

private:
    int _bindError = 0;
    int _unbindError = 0;
    PushBinding _ids{QStringLiteral("fake-app"), QStringLiteral("fake-user"),
        QStringLiteral("fake-channel"), 0, QString()};
    QStringList _keys;
    QList<QByteArray> _tokens;
    QList<sys::Value> _handled;
    bool _bound = false;
    int _binds = 0;
    int _unbinds = 0;
};

class FakeShareKit final : public ShareKit {
public:
    struct Share {
        int platform;
        ShareParameters parameters;
    };

    // Every share answers Begin then this state (with the message for a failure).
    void setOutcome(ShareState state, const QString &errorMessage = QString());
    // Return URLs with this scheme count as the kit's.
    void setReturnScheme(const QString &scheme) { _returnScheme = scheme.toLower(); }

    void registerApp(const QString &appKey, const QList<int> &platforms, ImportHook importHook,
        ConfigurationHook configurationHook) override;
    QList<int> activePlatforms() const override { return _platforms; }
    void share(int platform, const ShareParameters &parameters, QObject *context,
        StateHandler handler) override;
    bool handleOpenUrl(const QUrl &url) override;

    QList<Share> shares() const { return _shares; }
    QString appKey() const { return _appKey; }

private:
    ShareState _state = ShareState::Success;
    QString _message;
    QString _returnScheme;
    QString _appKey;
    QList<int> _platforms;
    QList<Share> _shares;
};

class FakeLocationService final : public LocationService {
public:
    // What each start reports: these places in order, then the failure if one is set.
    void setLocations(const QList<Coordinate> &locations);
    // The same with updates that carry no location (nullopt) among them.
    void setReports(const QList<std::optional<Coordinate>> &reports) { _reports = reports; }
    void setFailure(const sys::Error &error) { _failure = error; }

    void setListener(QObject *owner, LocationListener *listener) override;
    void startUpdates() override;
    void stopUpdates() override;
    bool isUpdating() const override { return _updating; }
    int startCount() const { return _starts; }

private:
    QList<std::optional<Coordinate>> _reports;
    sys::Error _failure;
    QPointer<QObject> _owner;
    LocationListener *_listener = nullptr;
    bool _updating = false;
    int _starts = 0;
    quint64 _run = 0;
    QObject _context;
};

class FakeMicrophone;

// Installs a fresh fake in place of the service and answers it (owned by the service slot).
FakePermissions *installFakePermissions();
FakePhotoPicker *installFakePhotoPicker();
FakePushClient *installFakePushClient();
FakeOpenInMenu *installFakeOpenInMenu();
FakeShareKit *installFakeShareKit();
FakeLocationService *installFakeLocationService();
FakeMicrophone *installFakeMicrophone();
// Puts every desktop service back (also those of FakeDeviceServices.h).
void uninstallFakes();

}  // namespace vendor::testing

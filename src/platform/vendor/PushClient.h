// The push service client: registration with the service key, the device token, binding this
// installation to a channel, unbinding, and notifications handed over to it. The service is
// local: the token is 32 random bytes kept in Library, the bind answers this installation's ids,
// and payloads arrive through PushInbox.
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vendor {

struct PushBinding {
    QString appId;
    QString userId;
    QString channelId;
    int errorCode = 0;  // 0 on success
    QString requestId;
};

class PushClient {
public:
    enum ErrorCode { NotRegistered = 10001, NoDeviceToken = 10002, NotBound = 10003 };
    enum class Mode { Development = 0, Production = 1 };

    using BindCompletion = std::function<void(const PushBinding &binding)>;
    using UnbindCompletion = std::function<void(int errorCode, const QString &requestId)>;

    virtual ~PushClient() = default;
    static PushClient &shared();
    static void setShared(std::unique_ptr<PushClient> client);

    // The service key is a setting: kept, never logged.
    virtual void registerWithKey(const QString &apiKey, Mode mode) = 0;
    virtual void registerDeviceToken(const QByteArray &token) = 0;
    // Completes once, on a later turn, while `context` lives.
    virtual void bind(QObject *context, BindCompletion completion) = 0;
    virtual void unbind(QObject *context, UnbindCompletion completion) = 0;
    virtual bool isBound() const = 0;
    // A notification the app received, handed over to the service (which counts it as opened).
    virtual void handleNotification(const sys::Value &userInfo) = 0;
    virtual QList<sys::Value> handledNotifications() const = 0;
    // This installation's device token.
    virtual QByteArray deviceToken() = 0;
};

class LocalPushClient final : public PushClient {
public:
    static inline const QString kTokenFileName = QStringLiteral("PushToken");
    static constexpr int kTokenSize = 32;

    void registerWithKey(const QString &apiKey, Mode mode) override;
    void registerDeviceToken(const QByteArray &token) override { _registeredToken = token; }
    void bind(QObject *context, BindCompletion completion) override;
    void unbind(QObject *context, UnbindCompletion completion) override;
    bool isBound() const override { return _bound; }
    void handleNotification(const sys::Value &userInfo) override { _handled.append(userInfo); }
    QList<sys::Value> handledNotifications() const override { return _handled; }
    QByteArray deviceToken() override;

    Mode mode() const { return _mode; }

private:
    QString nextRequestId();

    QString _apiKey;
    Mode _mode = Mode::Production;
    QByteArray _registeredToken;
    bool _bound = false;
    qint64 _requests = 0;
    QList<sys::Value> _handled;
};

}  // namespace vendor

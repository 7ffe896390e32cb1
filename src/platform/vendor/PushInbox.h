// Where push payloads enter the app on the desktop: the launch payload of `--push '<json>'`, and
// a user-only local socket in the app home (started by `--push-socket`; scripts/push.sh sends
// to it). A payload is one JSON object of at most 4 KB, ended by a line break; it is parsed and
// handed to ui::Application as a remote notification, never run.
#pragma once

#include "sys/Value.h"

#include <QObject>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace vendor {

class PushInbox final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPayloadBytes = 4096;
    static inline const QString kSocketName = QStringLiteral("push.sock");
    static inline const QString kPushArgument = QStringLiteral("--push");
    static inline const QString kSocketArgument = QStringLiteral("--push-socket");

    explicit PushInbox(QObject *parent = nullptr);
    ~PushInbox() override;

    // A JSON object within the size limit, or nothing with the reason in `error`.
    static std::optional<sys::Value> parsePayload(
        const QByteArray &bytes, QString *error = nullptr);
    // The payload of `--push '<json>'` or `--push=<json>`; nothing when absent or refused
    // (`error` says which).
    static std::optional<sys::Value> launchPayload(
        const QStringList &arguments, QString *error = nullptr);
    // The launch options the delegate's launch receives: the payload under
    // kRemoteNotificationLaunchKey, or nil when there is none (or it was refused, logged).
    static inline const QString kRemoteNotificationLaunchKey
        = QStringLiteral("UIApplicationLaunchOptionsRemoteNotificationKey");
    static sys::Value launchOptions(const QStringList &arguments);
    static bool wantsSocket(const QStringList &arguments);
    // The socket's path: the app home's "push.sock".
    static QString socketPath();

    // Listens on the socket (user-only); false with the reason on failure.
    bool listen(QString *error = nullptr);
    bool isListening() const;

Q_SIGNALS:
    // After each payload: delivered, or refused with the reason (also sent back to the peer).
    void payloadDelivered(const sys::Value &payload);
    void payloadRefused(const QString &reason);

private:
    void accept();
    void read(QLocalSocket *socket);

    QLocalServer *_server = nullptr;
};

}  // namespace vendor

/*
 * Turns push payloads from the command line or a local socket into remote notifications. Both
 * routes go through parsePayload(), which sets the size and shape rules. A launch payload is
 * wrapped into launch options and returned, while a socket payload passes from accept() to read(),
 * is answered on the same connection, and is then delivered through the application and announced
 * by a signal. listen() has to succeed before any socket traffic arrives.
 */
#include "vendor/PushInbox.h"

#include "sys/AppHome.h"
#include "sys/Json.h"
#include "sys/Logger.h"
#include "ui/Application.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

namespace vendor {

PushInbox::PushInbox(QObject *parent) : QObject(parent) { }

PushInbox::~PushInbox()
{
    if (_server)
        _server->close();
}

std::optional<sys::Value> PushInbox::parsePayload(const QByteArray &bytes, QString *error)
{
    // The size is checked before parsing, so an oversized payload never reaches the parser.
    // Exactly 4096 bytes still pass.
    if (bytes.size() > kMaxPayloadBytes) {
        if (error)
            *error = QStringLiteral("payload over %1 bytes").arg(kMaxPayloadBytes);
        return std::nullopt;
    }
    QString parseError;
    sys::Value value = sys::Json::parse(bytes, {}, &parseError);
    // Valid JSON of another kind, such as an array, also lands here; an empty parse error tells it
    // apart from malformed text.
    if (!value.isDictionary()) {
        if (error)
            *error = parseError.isEmpty()
                ? QStringLiteral("payload is not a JSON object")
                : QStringLiteral("payload is not JSON: %1").arg(parseError);
        return std::nullopt;
    }
    return value;
}

std::optional<sys::Value> PushInbox::launchPayload(const QStringList &arguments, QString *error)
{
    // With the "=" included, "--push-socket" matches neither form and is not mistaken for a
    // payload.
    const QString prefix = kPushArgument + QLatin1Char('=');
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // The first match decides, even when its payload is refused; later arguments are not
        // tried.
        if (arguments[i] == kPushArgument) {
            if (i + 1 >= arguments.size()) {
                if (error)
                    *error = QStringLiteral("--push needs a JSON payload");
                return std::nullopt;
            }
            return parsePayload(arguments[i + 1].toUtf8(), error);
        }
        if (arguments[i].startsWith(prefix))
            return parsePayload(arguments[i].mid(prefix.size()).toUtf8(), error);
    }
    return std::nullopt;
}

sys::Value PushInbox::launchOptions(const QStringList &arguments)
{
    QString error;
    const std::optional<sys::Value> payload = launchPayload(arguments, &error);
    // An empty error means no push argument was given, which is normal and not logged.
    if (!payload) {
        if (!error.isEmpty())
            sys::logWarning("vendor", "launch push payload refused: %@", error);
        return sys::Value();
    }
    return sys::Value(sys::Dictionary::create({{kRemoteNotificationLaunchKey, *payload}}, false));
}

bool PushInbox::wantsSocket(const QStringList &arguments)
{
    return arguments.contains(kSocketArgument);
}

QString PushInbox::socketPath()
{
    return sys::AppHome::root() + QLatin1Char('/') + kSocketName;
}

bool PushInbox::listen(QString *error)
{
    if (isListening())
        return true;
    const QString path = socketPath();
    // A socket left by a crashed run would block the name.
    QLocalServer::removeServer(path);
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!_server->listen(path)) {
        if (error)
            *error = _server->errorString();
        // Resetting the pointer keeps isListening() false, so listen() can be called again after a
        // failure.
        delete _server;
        _server = nullptr;
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    connect(_server, &QLocalServer::newConnection, this, [this] { accept(); });
    return true;
}

bool PushInbox::isListening() const
{
    return _server && _server->isListening();
}

void PushInbox::accept()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QLocalSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may have arrived before readyRead was connected, and no further signal is certain
        // for them.
        read(socket);
    }
}

void PushInbox::read(QLocalSocket *socket)
{
    // One payload per line; a line longer than the limit is refused without waiting for its end.
    while (socket->bytesAvailable() > 0) {
        const bool hasLine = socket->canReadLine();
        // An unfinished line within the limit stays buffered until the next readyRead brings more.
        if (!hasLine && socket->bytesAvailable() <= kMaxPayloadBytes)
            return;
        QString reason;
        std::optional<sys::Value> payload;
        if (hasLine) {
            // The two extra bytes leave room for "\r\n": a 4096-byte payload with that ending is
            // 4098 bytes and is read whole.
            const QByteArray line = socket->readLine(kMaxPayloadBytes + 2).trimmed();
            payload = parsePayload(line, &reason);
            // The read stopped inside an overlong line, so its tail is dropped along with anything
            // else buffered, lest it be parsed as a new payload.
            if (!payload && line.size() > kMaxPayloadBytes)
                socket->readAll();
        } else {
            reason = QStringLiteral("payload over %1 bytes").arg(kMaxPayloadBytes);
            socket->readAll();
        }
        if (payload) {
            socket->write("ok\n");
            // A notification the user taps opens the app: it is delivered while not active.
            const sys::Value delivered = *payload;
            ui::Application::shared().deliverWhileOpening(
                [delivered] { ui::Application::shared().receiveRemoteNotification(delivered); });
            Q_EMIT payloadDelivered(*payload);
        } else {
            sys::logWarning("vendor", "push payload refused: %@", reason);
            socket->write("refused: " + reason.toUtf8() + '\n');
            Q_EMIT payloadRefused(reason);
            // Without a line break there is no point at which to resume, so the connection ends,
            // with the refusal flushed first. After a refused complete line the loop goes on.
            if (!hasLine) {
                socket->flush();
                socket->disconnectFromServer();
                return;
            }
        }
    }
}

}  // namespace vendor

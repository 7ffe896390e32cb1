#include "sys/SingleInstance.h"

#include "sys/AppHome.h"
#include "sys/Logger.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>

namespace sys {

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent), _path(socketPath.isEmpty() ? defaultSocketPath() : socketPath)
{ }

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    return AppHome::root() + QLatin1Char('/') + kSocketName;
}

bool SingleInstance::sendToRunning(const QByteArray &message, int timeoutMs) const
{
    if (message.size() > kMaxMessageBytes || message.contains('\n') || message.contains('\r'))
        return false;
    // No socket, no running instance: nothing to connect to.
    if (!socketFileExists())
        return false;
    QLocalSocket socket;
    socket.connectToServer(_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running instance answers once it has the whole line.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

bool SingleInstance::listen(QString *error)
{
    if (isListening())
        return true;
    if (socketFileExists()) {
        QLocalSocket probe;
        probe.connectToServer(_path);
        if (probe.waitForConnected(200)) {
            if (error)
                *error = QStringLiteral("another instance is running");
            return false;
        }
    }
    QLocalServer::removeServer(_path);
    _server = new QLocalServer(this);
    // The socket is user-only from the moment it is bound: made under a user-only file mode
    // creation mask. (Qt's own option binds it in a fresh private folder and moves it, which
    // costs every start a folder made and removed.) Files other threads make meanwhile only
    // come out more private.
    const mode_t previousMask = ::umask(S_IRWXG | S_IRWXO);
    const bool listening = _server->listen(_path);
    ::umask(previousMask);
    if (!listening) {
        if (error)
            *error = _server->errorString();
        delete _server;
        _server = nullptr;
        return false;
    }
    QFile::setPermissions(_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            read(socket);
        }
    });
    return true;
}

bool SingleInstance::socketFileExists() const
{
    // The socket itself, not what a link there would name.
    struct stat status { };
    return ::lstat(QFile::encodeName(_path).constData(), &status) == 0;
}

bool SingleInstance::isListening() const
{
    return _server && _server->isListening();
}

void SingleInstance::read(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kMaxMessageBytes + 2);
        if (!line.endsWith('\n')) {
            logWarning("sys", "instance message over %ld bytes refused", qint64(kMaxMessageBytes));
            socket->abort();
            return;
        }
        socket->write("ok\n");
        socket->flush();
        Q_EMIT messageReceived(line.trimmed());
    }
    if (!socket->canReadLine() && socket->bytesAvailable() > kMaxMessageBytes) {
        logWarning("sys", "instance message over %ld bytes refused", qint64(kMaxMessageBytes));
        socket->abort();
    }
}

}  // namespace sys

// One running copy of the app per home folder: the first instance listens on a user-only local
// socket in the app home; a later one hands its message (the link it was started with) to the
// running one instead of starting a second app.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace sys {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    static inline const QString kSocketName = QStringLiteral("instance.sock");
    // A message is one line of at most this many bytes (a link, not a file).
    static constexpr int kMaxMessageBytes = 4096;

    // The socket's path defaults to the app home's "instance.sock".
    explicit SingleInstance(const QString &socketPath = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketPath();
    QString socketPath() const { return _path; }

    // True when a running instance took the message (the caller then ends); false when none
    // answers within `timeoutMs` or the message is too long or holds a line break.
    bool sendToRunning(const QByteArray &message, int timeoutMs = 1000) const;
    // Becomes the running instance. A socket left by a crashed run is replaced, one that an
    // instance still answers on is not. False with the reason on failure.
    bool listen(QString *error = nullptr);
    bool isListening() const;

Q_SIGNALS:
    // Each message a later instance handed over, in the order they came.
    void messageReceived(const QByteArray &message);

private:
    void read(QLocalSocket *socket);
    bool socketFileExists() const;

    QString _path;
    QLocalServer *_server = nullptr;
};

}  // namespace sys

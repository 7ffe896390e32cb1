// Whether the device reaches the internet, over Wi-Fi (or any non-cellular link) or cellular
// data, read from the system layer's reachability; posts a notification on changes once started.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

namespace sys {
class Reachability;
}

class NetWorkReachable : public QObject {
    Q_OBJECT
public:
    enum Status : qint32 { kNotReachable = 0, kReachableViaWiFi = 1, kReachableViaWWAN = 2 };

    // Posted on the default centre with this object as sender on every change of the status
    // while the notifier runs.
    static inline const QString kChangedNotification
        = QStringLiteral("NOTIFICATION_NETWORK_REACHABILITY_CHANGED");

    // Watches any route to the internet and the local link.
    static std::unique_ptr<NetWorkReachable> reachableDefault();
    // Null for a name that is not a valid host name. A loopback host is always reachable.
    static std::unique_ptr<NetWorkReachable> reachableWithHostName(const QString &hostName);
    // Null for a null address. A loopback address is always reachable.
    static std::unique_ptr<NetWorkReachable> reachableWithAddress(const QHostAddress &address);

    // Destroying the object stops its notifier.
    ~NetWorkReachable() override;

    // Starts posting changes; true when the notifier runs.
    bool startNotifier();
    void stopNotifier();
    // True when the system sees a network that is up but reaches neither the internet nor the
    // site asked for yet: a connection would first have to be established.
    bool connectionRequired() const;
    qint32 currentReachableStatus() const;

private:
    NetWorkReachable(bool watchesLocalLink, bool loopback);
    void onStatusChanged();

    sys::Reachability *_source;
    bool _watchesLocalLink;
    bool _loopback;
    bool _notifying = false;
    qint32 _lastStatus = kNotReachable;
};

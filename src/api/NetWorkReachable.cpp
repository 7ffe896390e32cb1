/*
 * Maps the state of the shared reachability source to one of three status numbers and, while
 * started, posts a notification when that number changes. The host name or address given to a
 * factory is checked and used to spot loopback, but it is neither stored nor probed, so objects
 * for different remote hosts report the same status. startNotifier records a starting status,
 * onStatusChanged compares each signal with it, and stopNotifier or destruction ends the
 * connection.
 */
#include "api/NetWorkReachable.h"

#include "sys/NotificationCenter.h"
#include "sys/Reachability.h"

#include <QNetworkInformation>
#include <QUrl>

NetWorkReachable::NetWorkReachable(bool watchesLocalLink, bool loopback)
    : _source(sys::Reachability::shared()), _watchesLocalLink(watchesLocalLink), _loopback(loopback)
{ }

NetWorkReachable::~NetWorkReachable()
{
    stopNotifier();
}

std::unique_ptr<NetWorkReachable> NetWorkReachable::reachableDefault()
{
    return std::unique_ptr<NetWorkReachable>(new NetWorkReachable(true, false));
}

std::unique_ptr<NetWorkReachable> NetWorkReachable::reachableWithHostName(const QString &hostName)
{
    if (hostName.trimmed().isEmpty())
        return nullptr;
    // QUrl does the validation: in strict mode a name with characters a host cannot hold leaves
    // the host empty, which gives null below.
    QUrl url;
    url.setHost(hostName, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return nullptr;
    // An ordinary name parses to a null address, so loopback means "localhost" in any letter case
    // or a literal such as 127.0.0.1.
    const QHostAddress literal(url.host());
    const bool loopback = url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || (!literal.isNull() && literal.isLoopback());
    return std::unique_ptr<NetWorkReachable>(new NetWorkReachable(false, loopback));
}

std::unique_ptr<NetWorkReachable> NetWorkReachable::reachableWithAddress(
    const QHostAddress &address)
{
    if (address.isNull())
        return nullptr;
    return std::unique_ptr<NetWorkReachable>(new NetWorkReachable(false, address.isLoopback()));
}

bool NetWorkReachable::startNotifier()
{
    if (_notifying)
        return true;
    // Recorded before connecting, so the first signal is compared with the status at the start
    // rather than with kNotReachable.
    _lastStatus = currentReachableStatus();
    connect(_source, &sys::Reachability::statusChanged, this, &NetWorkReachable::onStatusChanged);
    _notifying = true;
    return true;
}

void NetWorkReachable::stopNotifier()
{
    if (!_notifying)
        return;
    disconnect(_source, &sys::Reachability::statusChanged, this, nullptr);
    _notifying = false;
}

void NetWorkReachable::onStatusChanged()
{
    const qint32 status = currentReachableStatus();
    // Source changes that map to the same number are dropped here, so observers hear only of real
    // transitions.
    if (status == _lastStatus)
        return;
    _lastStatus = status;
    sys::NotificationCenter::defaultCenter().post(kChangedNotification, this);
}

bool NetWorkReachable::connectionRequired() const
{
    // These tests come first because the instance below is dereferenced without a null check and
    // exists only once a backend is loaded.
    if (_loopback || _source->forcedStatus() || !_source->hasSystemBackend())
        return false;
    const auto reach = QNetworkInformation::instance()->reachability();
    return reach == QNetworkInformation::Reachability::Local
        || reach == QNetworkInformation::Reachability::Site;
}

qint32 NetWorkReachable::currentReachableStatus() const
{
    const sys::Reachability::Status status = _source->currentStatus();
    // The tests run in the same order as the platform's flags: a direct local link first.
    if (_watchesLocalLink && status == sys::Reachability::Status::ReachableViaWiFi)
        return kReachableViaWiFi;
    // Decided before the switch, so a loopback target stays reachable even when the source says
    // NotReachable.
    if (_loopback)
        return kReachableViaWiFi;
    switch (status) {
    case sys::Reachability::Status::NotReachable:
        return kNotReachable;
    case sys::Reachability::Status::ReachableViaWWAN:
        return kReachableViaWWAN;
    case sys::Reachability::Status::ReachableViaWiFi:
        break;
    }
    return kReachableViaWiFi;
}

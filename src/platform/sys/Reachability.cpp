#include "sys/Reachability.h"

#include "sys/HttpClient.h"
#include "sys/NotificationCenter.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QPointer>

namespace sys {

namespace {

QPointer<Reachability> g_sharedReachability;

}  // namespace

Reachability::Reachability(QObject *parent) : QObject(parent)
{
    // The system's answer costs a plug-in and, on Linux, a conversation with the network
    // manager over D-Bus: a start that holds its connections until its first frame asks once
    // it lets them go. Until then the network counts as reachable, as without a backend, and
    // nothing connects meanwhile anyway.
    HttpClient::whenConnectionPreparationReleased(
        this, [this] { loadSystemBackend(_constructed); });
    _constructed = true;
}

void Reachability::loadSystemBackend(bool announceChange)
{
    // Loading is idempotent and the instance is process-wide; every monitor listens to it.
    _hasBackend = QNetworkInformation::loadDefaultBackend()
        && QNetworkInformation::instance()->supports(QNetworkInformation::Feature::Reachability);
    if (_hasBackend) {
        QNetworkInformation *info = QNetworkInformation::instance();
        connect(info, &QNetworkInformation::reachabilityChanged, this, &Reachability::reevaluate);
        connect(
            info, &QNetworkInformation::transportMediumChanged, this, &Reachability::reevaluate);
    }
    if (announceChange)
        reevaluate();
    else
        _last = systemStatus();
}

Reachability::~Reachability() = default;

Reachability *Reachability::shared()
{
    if (!g_sharedReachability)
        g_sharedReachability = new Reachability(QCoreApplication::instance());
    return g_sharedReachability;
}

Reachability::Status Reachability::systemStatus() const
{
    if (!_hasBackend)
        return Status::ReachableViaWiFi;
    const QNetworkInformation *info = QNetworkInformation::instance();
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        return Status::NotReachable;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        break;
    }
    // An unknown state counts as online, like the app expects of its reachability checks.
    return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular
        ? Status::ReachableViaWWAN
        : Status::ReachableViaWiFi;
}

Reachability::Status Reachability::currentStatus() const
{
    return _forced ? *_forced : _last;
}

void Reachability::setForcedStatus(std::optional<Status> status)
{
    const Status before = currentStatus();
    _forced = status;
    _last = systemStatus();
    if (currentStatus() != before)
        announce();
}

void Reachability::reevaluate()
{
    const Status before = currentStatus();
    _last = systemStatus();
    if (currentStatus() != before)
        announce();
}

void Reachability::announce()
{
    const Status now = currentStatus();
    emit statusChanged(now);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kReachabilityChangedNotification),
        this, Value(Dictionary::create({{QStringLiteral("status"), Value(int(now))}})));
}

QString Reachability::statusName(Status status)
{
    switch (status) {
    case Status::NotReachable:
        return QStringLiteral("Not Reachable");
    case Status::ReachableViaWiFi:
        return QStringLiteral("Reachable via WiFi");
    case Status::ReachableViaWWAN:
        return QStringLiteral("Reachable via WWAN");
    }
    return {};
}

}  // namespace sys

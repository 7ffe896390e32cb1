// Network reachability: not reachable, reachable via Wi-Fi (or any non-cellular link), or via
// cellular ("WWAN"), from the system's network information where a backend answers.
#pragma once

#include <QObject>

#include <optional>

namespace sys {

class Reachability : public QObject {
    Q_OBJECT
public:
    enum class Status { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };
    Q_ENUM(Status)

    // Name of the notification posted on the default centre on every change, with this object
    // as sender and the new status under "status" in the user info.
    static constexpr const char *kReachabilityChangedNotification
        = "kReachabilityChangedNotification";

    explicit Reachability(QObject *parent = nullptr);
    ~Reachability() override;

    // The process-wide monitor, made on first use and owned by the application object.
    static Reachability *shared();

    Status currentStatus() const;
    bool isReachable() const { return currentStatus() != Status::NotReachable; }
    bool isReachableViaWiFi() const { return currentStatus() == Status::ReachableViaWiFi; }
    bool isReachableViaWWAN() const { return currentStatus() == Status::ReachableViaWWAN; }
    // Whether a system backend reports the state; without one (or before it is asked, see
    // loadSystemBackend) the network counts as Wi-Fi.
    bool hasSystemBackend() const { return _hasBackend; }

    // Overrides the real state (tests, offline mode); nothing returns to the real one.
    void setForcedStatus(std::optional<Status> status);
    std::optional<Status> forcedStatus() const { return _forced; }

    static QString statusName(Status status);

signals:
    void statusChanged(sys::Reachability::Status status);

private:
    // Asks the system's backend, once the start lets its connections go (sys::HttpClient's
    // hold); a change from the assumed state is announced unless the monitor is being made.
    void loadSystemBackend(bool announceChange);
    Status systemStatus() const;
    void reevaluate();
    void announce();

    bool _hasBackend = false;
    std::optional<Status> _forced;
    Status _last = Status::ReachableViaWiFi;
    bool _constructed = false;
};

}  // namespace sys

// The network module's optimisation switch: a flag set once a configuration is given. The
// executor's behaviour does not depend on it.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>

namespace sys {
template <class T> class Singleton;
}

// What the switch is given: the device's identifier.
class ZQCNOptimizeConfiguration {
public:
    explicit ZQCNOptimizeConfiguration(QString deviceIdentifier)
        : _deviceIdentifier(std::move(deviceIdentifier))
    { }
    static ZQCNOptimizeConfiguration initWithDeviceIdentifier(const QString &deviceIdentifier)
    {
        return ZQCNOptimizeConfiguration(deviceIdentifier);
    }
    QString deviceIdentifier() const { return _deviceIdentifier; }

private:
    QString _deviceIdentifier;
};

class ZQCNOptimizeManager : public QObject {
public:
    static constexpr const char *kWillEnterForegroundNotification
        = "UIApplicationWillEnterForegroundNotification";
    static constexpr const char *kWillTerminateNotification
        = "UIApplicationWillTerminateNotification";

    static ZQCNOptimizeManager *sharedInstance();
    ~ZQCNOptimizeManager() override;

    void enableOptimizeWithConfiguration(const ZQCNOptimizeConfiguration &configuration);
    // Nothing is registered anywhere: the switch has no service behind it.
    void registerConfiguration() { }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

    // Observed life-cycle moments; no optimisation service stands behind the switch, so there
    // is nothing to resume or to stop whatever the flag says.
    void applicationWillEnterForeground() { }
    void applicationWillTerminate() { }

private:
    friend class sys::Singleton<ZQCNOptimizeManager>;
    ZQCNOptimizeManager();

    std::atomic<bool> _enabled{false};
};

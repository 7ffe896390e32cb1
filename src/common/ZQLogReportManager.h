// Decides when stored statistics records go to the statistics service and sends them in
// batches of individually enciphered records, one request at a time, only over Wi-Fi.
#pragma once

#include "common/ZQLogMessage.h"
#include "common/ZQLogReportTransport.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sys {
class SerialQueue;
class Timer;
template <class T> class Singleton;
}  // namespace sys
class QSemaphore;

class ZQLogReportManager : public QObject {
public:
    // Names of the application's life-cycle notifications (posted on the default centre by the
    // application object).
    static constexpr const char *kDidFinishLaunchingNotification
        = "UIApplicationDidFinishLaunchingNotification";
    static constexpr const char *kDidEnterBackgroundNotification
        = "UIApplicationDidEnterBackgroundNotification";
    // Info dictionary keys of the settings: the service's base URL ("https://host") and the
    // 16-character key it shares with the app.
    static constexpr const char *kServiceUrlInfoKey = "ZQLogStatServiceURL";
    static constexpr const char *kAesKeyInfoKey = "ZQLogStatAESKey";
    static constexpr const char *kBatchPath = "/batch_event.gif";
    static constexpr int kRequestTimeoutSeconds = 20;
    static constexpr qint64 kInvalidBackgroundTask = 0;

    enum NetworkStatus { StatusUnknown = -1, StatusNone = 0, StatusCellular = 1, StatusWiFi = 2 };

    static ZQLogReportManager *shareInstance();
    ~ZQLogReportManager() override;

    // The "LogReport" queue and its one-permit semaphore, shared by the whole process.
    static sys::SerialQueue &reportQueue();
    static QSemaphore &reportSemaphore();

    unsigned reportPolicy() const { return _reportPolicy; }
    void setReportPolicy(unsigned policy) { _reportPolicy = policy; }
    unsigned batchSize() const { return _batchSize; }
    void setBatchSize(unsigned size) { _batchSize = size; }
    double reportTimeInterval() const { return _reportTimeInterval; }
    void setReportTimeInterval(double seconds) { _reportTimeInterval = seconds; }
    int status() const { return _status; }
    bool started() const { return _started; }
    bool isReporting() const { return _isReporting; }
    qint64 backgroundTaskId() const { return _backgroundTaskId; }

    // Settings; by default read from the bundle's info dictionary. No URL or key: nothing is
    // sent and records wait.
    QString serviceUrl() const;
    void setServiceUrl(const QString &url);
    QString aesKey() const;
    void setAesKey(const QString &key);
    // The network road: a ZQLogReportHttpTransport over the shared HTTP client unless set;
    // none: a send fails and records wait.
    void setTransport(std::shared_ptr<ZQLogReportTransport> transport);
    // How the app keeps running in the background: begin takes the expiration handler and
    // answers a task id (kInvalidBackgroundTask when it cannot); end takes the id.
    struct BackgroundTasks {
        std::function<qint64(std::function<void()>)> begin;
        std::function<void(qint64)> end;
    };
    void setBackgroundTasks(BackgroundTasks tasks);

    // Once: opens the store, observes the life-cycle notifications, starts the timer and
    // follows sys::Reachability::shared() (its current status arrives from the event loop).
    void startNotifier();
    // From any thread: stores the record and lets the policy decide.
    void reportMessage(const ZQLogMessagePtr &message);
    void triggerNextReportAsyn(bool force);
    void timerFired();
    void appDidFinishLaunchingNotification();
    void appDidEnterBackgroundNotification();
    // Each report of the network status monitor (main thread).
    void reachabilityStatusChanged(int status);

    // The request body for these records: a JSON array of Base64 texts of each record's
    // enciphered compact JSON, in order; empty when the key is missing or a record fails.
    QByteArray batchBody(const std::vector<ZQLogMessagePtr> &messages) const;
    // The batch endpoint of the service URL (a bare host means https); empty when no URL is
    // set or it names another scheme than https.
    QUrl batchUrl() const;

private:
    friend class sys::Singleton<ZQLogReportManager>;
    ZQLogReportManager();

    // On the "LogReport" queue.
    void triggerNextReport(bool force);
    void sendLogMsg(const std::vector<ZQLogMessagePtr> &messages);
    void sendFinished(const std::vector<ZQLogMessagePtr> &messages, bool ok);
    void endBackgroundTask();
    // On the main thread: hands the transport's answer to the queue.
    void queueSendFinished(const std::vector<ZQLogMessagePtr> &messages, bool ok);

    std::atomic<unsigned> _reportPolicy{1};
    std::atomic<unsigned> _batchSize{10};
    std::atomic<double> _reportTimeInterval{300};
    std::atomic<int> _status{StatusNone};
    std::atomic<bool> _started{false};
    std::atomic<bool> _isReporting{false};
    std::atomic<qint64> _backgroundTaskId{kInvalidBackgroundTask};
    std::atomic<bool> _launchFlag{false};
    std::shared_ptr<sys::Timer> _timer;
    // Taken on the main thread when the manager is made; the queue's work passes copies of it
    // to sys::dispatchMain and never reads it.
    const QPointer<ZQLogReportManager> _guard;

    mutable std::mutex _settingsMutex;
    QString _serviceUrl;
    QString _aesKey;
    std::shared_ptr<ZQLogReportTransport> _transport;
    BackgroundTasks _backgroundTasks;
};

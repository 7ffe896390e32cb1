// Asks the maker's upgrade service whether a newer version of the app exists, and hands the
// caller the answer only when one does.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace sys {
class HttpClient;
template <class T> class Singleton;
}  // namespace sys

class ZQUpdateManager : public QObject {
public:
    static constexpr const char *kUpgradePath = "/apk/upgrade";
    static constexpr const char *kPlatform = "IOS";
    // Info dictionary key of the main web station's base URL ("https://host" or a bare host).
    static constexpr const char *kServiceUrlInfoKey = "ZQUpdateServiceURL";

    // (forced, new version, download URL, notice); texts null where the service gave none.
    using UpdateHandle
        = std::function<void(bool, const QString &, const QString &, const QString &)>;

    static ZQUpdateManager *shareInstance();
    ~ZQUpdateManager() override;

    // Main thread. The handler runs at most once, on the main thread, and only when the service
    // reports an update; any failure ends silently (logged). A null channel is not sent. With a
    // context, the check is dropped when the context is destroyed first.
    void checkUpdate(unsigned appType, const QString &channel, UpdateHandle updateHandle,
        QObject *context = nullptr);

    // True when `a` sorts before `b`, digit runs compared as numbers ("1.9" before "1.10").
    static bool version(const QString &a, const QString &b);

    // Read from the info dictionary until set; a bare host means https.
    QString serviceUrl() const { return _serviceUrl; }
    void setServiceUrl(const QString &url) { _serviceUrl = url; }
    // The shared HTTP client unless set (tests give one that trusts their certificate).
    void setHttpClient(sys::HttpClient *client) { _client = client; }
    sys::HttpClient *httpClient() const;

private:
    friend class sys::Singleton<ZQUpdateManager>;
    ZQUpdateManager();

    QString _serviceUrl;
    QPointer<sys::HttpClient> _client;
};

// The class operation the app calls.
class ZQUpdate {
public:
    static void checkUpdate(unsigned appType, const QString &channel,
        ZQUpdateManager::UpdateHandle updateHandle, QObject *context = nullptr)
    {
        ZQUpdateManager::shareInstance()->checkUpdate(
            appType, channel, std::move(updateHandle), context);
    }
};

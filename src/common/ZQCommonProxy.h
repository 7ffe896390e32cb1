// The common module's link to the application: its data source for user id, role and app type,
// a version text and the module's cache tool.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class ZQCacheManagerTool;

namespace sys {
template <class T> class Singleton;
}

// The application's answers to the common module. The object that implements it must be a
// QObject, so that the proxy can hold it weakly.
class ZQCommonProxying {
public:
    virtual ~ZQCommonProxying();
    // The signed-in user's number as decimal text ("0" while nobody is signed in).
    virtual QString userId() = 0;
    virtual qint64 userRole() = 0;
    virtual QString appType() = 0;
};

class ZQCommonProxy {
public:
    static constexpr const char *kDefaultVersion = "1.0.0";

    static ZQCommonProxy *sharedInstance();

    // Held weakly: a delegate that is destroyed reads as null. One that is not a QObject cannot
    // be held weakly and is refused (the delegate becomes null).
    void setDelegate(ZQCommonProxying *delegate);
    ZQCommonProxying *delegate() const;

    // kDefaultVersion until set.
    QString version() const;
    void setVersion(const QString &version);

    // Made on first use and kept.
    ZQCacheManagerTool *fileCacheManager();

    // Kept for whoever filters request statistics by URL; the module itself filters nothing.
    void addLogStatisticFilterUrls(const QStringList &urls);
    QStringList logStatisticFilterUrls() const { return _filterUrls; }

    ~ZQCommonProxy();

private:
    ZQCommonProxy();
    template <class T> friend class sys::Singleton;

    QPointer<QObject> _delegateObject;
    ZQCommonProxying *_delegate = nullptr;
    QString _version;
    std::unique_ptr<ZQCacheManagerTool> _fileCacheManager;
    QStringList _filterUrls;
};

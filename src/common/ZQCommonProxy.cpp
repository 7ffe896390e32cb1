/*
 * Holds the application's delegate, a version text, a list of URLs and a cache tool made on
 * demand, all behind one shared instance. The delegate is kept twice: as a weak QObject pointer
 * that tells whether it still lives, and as the interface pointer that callers use.
 */
#include "common/ZQCommonProxy.h"

#include "common/ZQCacheManagerTool.h"

#include "sys/Logger.h"
#include "sys/Singleton.h"

#include <QObject>

ZQCommonProxying::~ZQCommonProxying() = default;

ZQCommonProxy::ZQCommonProxy() = default;

ZQCommonProxy::~ZQCommonProxy() = default;

ZQCommonProxy *ZQCommonProxy::sharedInstance()
{
    return sys::Singleton<ZQCommonProxy>::instance();
}

void ZQCommonProxy::setDelegate(ZQCommonProxying *delegate)
{
    QObject *object = dynamic_cast<QObject *>(delegate);
    if (delegate && !object)
        sys::logError("common", "the common proxy's delegate must be a QObject; refused");
    _delegateObject = object;
    _delegate = object ? delegate : nullptr;
}

ZQCommonProxying *ZQCommonProxy::delegate() const
{
    // Only the weak pointer is cleared when the delegate dies; _delegate would still hold the old
    // address, so it is handed out only after this check.
    return _delegateObject ? _delegate : nullptr;
}

QString ZQCommonProxy::version() const
{
    // The test is for null, so an empty but non-null text that was set is returned as it is.
    return _version.isNull() ? QString::fromLatin1(kDefaultVersion) : _version;
}

void ZQCommonProxy::setVersion(const QString &version)
{
    _version = version;
}

ZQCacheManagerTool *ZQCommonProxy::fileCacheManager()
{
    if (!_fileCacheManager)
        _fileCacheManager = std::make_unique<ZQCacheManagerTool>();
    return _fileCacheManager.get();
}

void ZQCommonProxy::addLogStatisticFilterUrls(const QStringList &urls)
{
    _filterUrls += urls;
}

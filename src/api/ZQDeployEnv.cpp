#include "api/ZQDeployEnv.h"

#include "api/DeployConfig.h"
#include "api/NSDictionaryJsonObject.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"
#include "sys/HttpClient.h"
#include "sys/Logger.h"
#include "sys/PropertyList.h"
#include "sys/Singleton.h"

#include <QDir>

namespace {

bool isKnownEnv(qint64 env)
{
    return env >= ZQDeployEnv::kEnvTest && env <= ZQDeployEnv::kEnvDevelopment;
}

}  // namespace

ZQDeployEnv *ZQDeployEnv::sharedInstance()
{
    return sys::Singleton<ZQDeployEnv>::instance();
}

ZQDeployEnv::ZQDeployEnv()
{
    QDir().mkpath(sys::AppHome::documents());
    _filePath = sys::AppHome::documents() + QLatin1Char('/') + QString::fromLatin1(kFileName);
    QByteArray bytes;
    // Through the write queue, so a change still on its way to the disk is what is read.
    if (sys::FileWriteQueue::shared().read(_filePath, &bytes)) {
        QString error;
        const sys::Value read = sys::PropertyList::read(bytes, &error);
        if (read.isDictionary()) {
            _data = read.dictionary();
        } else {
            // An unreadable file is replaced, as a missing one is, rather than left to fail on
            // every launch.
            sys::logWarning("app", "env.plist unreadable (%@); written again", error);
        }
    }
    if (!_data) {
        _data = sys::Dictionary::create();
        _data->set(QString::fromLatin1(kDeployEnvKey), qint64(kEnvProduction));
        writeFile();
    }
    updateURLs();
}

qint64 ZQDeployEnv::envType() const
{
    const qint64 env = NSDictionaryJsonObject::integerValueForKey(
        sys::Value(_data), QString::fromLatin1(kDeployEnvKey), kEnvProduction);
    return isKnownEnv(env) ? env : qint64(kEnvProduction);
}

void ZQDeployEnv::setEnvType(qint64 envType)
{
    if (!isKnownEnv(envType))
        envType = kEnvProduction;
    _data->set(QString::fromLatin1(kDeployEnvKey), envType);
    writeFile();
    updateURLs();
}

void ZQDeployEnv::updateURLs()
{
    _hostIApi = DeployConfig::string(QString::fromLatin1(DeployConfig::kHostIApiKey));
    _hostTApi = DeployConfig::string(QString::fromLatin1(DeployConfig::kHostTApiKey));
    _hostOrgApi = DeployConfig::string(QString::fromLatin1(DeployConfig::kHostOrgApiKey));
    _hostMainStation = DeployConfig::string(QString::fromLatin1(DeployConfig::kHostMainStationKey));
    _hostMobileStation
        = DeployConfig::string(QString::fromLatin1(DeployConfig::kHostMobileStationKey));
    _hostCouponApi = DeployConfig::string(QString::fromLatin1(DeployConfig::kHostCouponApiKey));
    if (_hostIApi.isEmpty() || _hostOrgApi.isEmpty())
        sys::logError("app", "DeployConfig holds no institution API host");
    // The deployment's certificate authority is read before the first connection, not while
    // the app starts.
    sys::HttpClient::setConnectionPreparation(&DeployConfig::installTrustedCertificates);
}

void ZQDeployEnv::writeFile()
{
    QString error;
    const QByteArray bytes = sys::PropertyList::write(sys::Value(_data), &error);
    // The disk write happens on the file queue, off the main thread.
    if (bytes.isEmpty())
        sys::logError("app", "env.plist not written: %@", error);
    else
        sys::FileWriteQueue::shared().write(_filePath, bytes);
}

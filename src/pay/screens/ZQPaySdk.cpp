#include "pay/screens/ZQPaySdk.h"

#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPCustomData.h"

void ZQPaySdk::registerWeixinAppId(const QString &appId, const QString &description)
{
    ZQPCustomData *data = ZQPCustomData::shareInstance();
    data->setWeixinAppId(appId);
    data->setWeixinDescription(description);
}

void ZQPaySdk::registerAlipayScheme(const QString &scheme)
{
    ZQPCustomData::shareInstance()->setAlipayScheme(scheme);
}

void ZQPaySdk::registerUPPayMode(const QString &mode)
{
    ZQPCustomData::shareInstance()->setUPPayMode(mode);
}

void ZQPaySdk::registerSandBox(bool sandBox)
{
    ZQPCustomData::shareInstance()->setSandBox(sandBox);
}

bool ZQPaySdk::registerUserId(const QString &userId, qint64 userRole, const QString &authToken)
{
    return ZQPCustomData::shareInstance()->registerUserId(userId, userRole, authToken);
}

bool ZQPaySdk::registerAppType(qint64 appType, const QString &appKey)
{
    return ZQPCustomData::shareInstance()->registerAppType(appType, appKey);
}

bool ZQPaySdk::registerAppType(
    qint64 appType, const QString &appKey, const QString &deviceId, const QString &platform)
{
    return ZQPCustomData::shareInstance()->registerAppType(appType, appKey, deviceId, platform);
}

void ZQPaySdk::setPayDeploy(qint64 envType)
{
    ZQPAPIUrlDeploy::setDeployEnvType(envType);
}

QString ZQPaySdk::paySdkVersion()
{
    return ZQPCustomData::kPaySdkVersion;
}

ZQPError ZQPaySdk::customInfoNoCompleteError()
{
    return ZQPCustomData::customInfoNoCompleteError();
}

void ZQPaySdk::payWithPath(const QString &path, const sys::DictionaryPtr &param,
    ZQPAPIManager::PayCallback callback, QObject *context)
{
    ZQPAPIManager::payWithPath(path, param, std::move(callback), context);
}

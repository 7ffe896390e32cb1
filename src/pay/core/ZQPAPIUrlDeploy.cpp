/*
 * Picks the configured payment host for the stored environment and maps the app's environment
 * numbers to the payment API's. Nothing is cached, so a newly set environment counts from the next
 * hostApiStr call.
 */
#include "pay/core/ZQPAPIUrlDeploy.h"

#include "api/DeployConfig.h"
#include "pay/core/NSUserDefaultszqp.h"
#include "pay/core/ZQPLog.h"

#include <QUrl>

qint64 ZQPAPIUrlDeploy::deployEnvType()
{
    return NSUserDefaultszqp::zqp_deployEnvType();
}

void ZQPAPIUrlDeploy::setDeployEnvType(qint64 envType)
{
    NSUserDefaultszqp::zqp_setDeployEnvType(envType);
}

QString ZQPAPIUrlDeploy::hostApiStr()
{
    const char *key = DeployConfig::kPayHostProductionKey;
    switch (deployEnvType()) {
    case Test:
        key = DeployConfig::kPayHostTestKey;
        break;
    case Dev:
        key = DeployConfig::kPayHostDevKey;
        break;
    case Beta:
        key = DeployConfig::kPayHostBetaKey;
        break;
    default:
        break;
    }
    QString host = DeployConfig::string(QString::fromLatin1(key));
    // Callers add "/" and a path themselves; a slash left here would double it.
    while (host.endsWith(u'/'))
        host.chop(1);
    const QUrl url(host, QUrl::StrictMode);
    // ZQPAPIManager refuses every URL while this base is empty, so a bad setting stops requests
    // before they are sent.
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) {
        ZQPLog::error("支付服务器地址不合法 %s", key);
        return QString("");
    }
    return host;
}

qint64 ZQPAPIUrlDeploy::deployEnvTypeForAppEnvType(qint64 appEnvType)
{
    // The two numberings differ: 2 is production for the app but Dev in DeployEnvType, so the
    // value cannot be passed through unchanged. No app environment leads to Dev.
    switch (appEnvType) {
    case 2:
        return Production;
    case 1:
        return Beta;
    case 0:
    case 3:
        return Test;
    default:
        return Production;
    }
}

QString ZQPAPIUrlDeploy::upPayModeForDeployEnvType(qint64 envType)
{
    return envType == Test ? QStringLiteral("01") : QStringLiteral("00");
}

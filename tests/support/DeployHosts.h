// Points every host of the deployment at one local test server, so a test's requests reach it
// whatever wrapper sends them. Header-only: only binaries that link the request layer include it.
#pragma once

#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "sys/Value.h"

#include <QString>
#include <QUrl>

namespace testsupport {

// The institution API answers under "/app" unless `iApiPath` says otherwise; `extra` entries
// (other settings, or a host of their own) are set on top.
inline void pointDeployHostsAt(const QUrl &serverUrl, const sys::DictionaryPtr &extra = nullptr,
    const QString &iApiPath = QStringLiteral("/app"))
{
    QString base = serverUrl.toString();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const sys::DictionaryPtr hosts = sys::Dictionary::create({
        {DeployConfig::kHostIApiKey, base + iApiPath},
        {DeployConfig::kHostTApiKey, base},
        {DeployConfig::kHostOrgApiKey, base},
        {DeployConfig::kHostMainStationKey, base},
        {DeployConfig::kHostMobileStationKey, base},
        {DeployConfig::kHostCouponApiKey, base},
    });
    if (extra)
        hosts->addEntries(*extra);
    DeployConfig::setOverridesForTesting(hosts);
    ZQDeployEnv::sharedInstance()->updateURLs();
}

}  // namespace testsupport

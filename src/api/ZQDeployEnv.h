// The deployment environment kept in "env.plist" in Documents, and the base URLs of the six
// server endpoints from the deployment's configuration (DeployConfig).
#pragma once

#include "sys/Singleton.h"
#include "sys/Value.h"

#include <QString>

class ZQDeployEnv {
public:
    static constexpr const char *kFileName = "env.plist";
    static constexpr const char *kDeployEnvKey = "deploy_env";

    enum EnvType : qint64 {
        kEnvTest = 0,
        kEnvBeta = 1,
        kEnvProduction = 2,
        kEnvDevelopment = 3,
    };

    static ZQDeployEnv *sharedInstance();

    // 0..3; anything else stored (or nothing) reads as 2.
    qint64 envType() const;
    // A value outside 0..3 is stored as 2; the file is rewritten and the hosts recomputed.
    void setEnvType(qint64 envType);
    // The six hosts from the configuration; the environment does not select them.
    void updateURLs();

    const QString &hostIApi() const { return _hostIApi; }
    const QString &hostTApi() const { return _hostTApi; }
    const QString &hostOrgApi() const { return _hostOrgApi; }
    const QString &hostMainStation() const { return _hostMainStation; }
    const QString &hostMobileStation() const { return _hostMobileStation; }
    const QString &hostCouponApi() const { return _hostCouponApi; }
    const sys::DictionaryPtr &data() const { return _data; }
    const QString &filePath() const { return _filePath; }

private:
    ZQDeployEnv();
    template <class> friend class sys::Singleton;
    void writeFile();

    QString _hostIApi;
    QString _hostTApi;
    QString _hostOrgApi;
    QString _hostMainStation;
    QString _hostMobileStation;
    QString _hostCouponApi;
    sys::DictionaryPtr _data;
    QString _filePath;
};

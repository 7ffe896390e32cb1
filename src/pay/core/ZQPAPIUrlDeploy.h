// The payment API's environment (kept in the standard defaults across restarts) and its base
// URL from the deployment's settings.
#pragma once

#include <QString>

class ZQPAPIUrlDeploy {
public:
    enum DeployEnvType : qint64 { Production = 0, Test = 1, Dev = 2, Beta = 3 };

    // The stored environment; 0 (production) when never set.
    static qint64 deployEnvType();
    static void setDeployEnvType(qint64 envType);
    // The https base URL (no trailing slash) of the stored environment: 1 test, 2 dev, 3 beta,
    // any other value production. A configured value that is not an https URL with a host is
    // refused (logged): the empty text, so that no request carries a token in the clear.
    static QString hostApiStr();

    // The payment environment that goes with the app's own server environment: 2 gives 0, 1
    // gives 3, 0 and 3 give 1, any other value 0.
    static qint64 deployEnvTypeForAppEnvType(qint64 appEnvType);
    // The UnionPay plug-in's mode for a payment environment: "01" in test, else "00".
    static QString upPayModeForDeployEnvType(qint64 envType);
};

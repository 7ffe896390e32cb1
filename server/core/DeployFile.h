// The deployment configuration that points the app at a running local server.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace platformserver {

// The request-signing key of the app's own deployment configuration (the file named by
// $ORBILO_DEPLOY_CONFIG, else the bundle's "DeployConfig"); empty when it has none.
QString appKeyOfDeployment();
// The payment application key ("payAppKey") of the same configuration; empty when it has none.
QString payAppKeyOfDeployment();

// Writes a deployment property list whose six hosts are under `baseUrl`, with the key and the
// CA the app must trust for it ("trustedCAFile"), and the entries of `extra` (the IM service's).
bool writeDeployConfig(const QString &path, const QString &baseUrl, const QString &appKey,
    const QString &caFile, QString *error, const sys::DictionaryPtr &extra = nullptr);

}  // namespace platformserver

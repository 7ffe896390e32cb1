// The local platform server as fuzz targets meet it: opened (not listening) on a store in a
// folder in memory, the demo master and its employee signed in, and requests signed as the app
// signs them.
#pragma once

#include "fuzz/FuzzSupport.h"
#include "server/core/PlatformServer.h"
#include "sys/Crypto.h"

#include <QDateTime>

#include <memory>

namespace platformfuzz {

inline const QString kAppKey = QStringLiteral("fuzz-app-key");

struct Platform {
    std::unique_ptr<QTemporaryDir> data;
    platformserver::PlatformServer server;
    QString masterToken;
    QString employeeToken;
};

inline Platform *openPlatform()
{
    auto *platform = new Platform;
    platform->data = fuzzsupport::memoryFolder();
    platformserver::PlatformServer::Options options;
    options.dataFolder = platform->data->path();
    options.appKey = kAppKey;
    QString error;
    if (!platform->server.open(options, &error)) {
        std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(error));
        std::abort();
    }
    platformserver::Store &store = platform->server.store();
    platform->masterToken = store.issueToken(store.accountByMobile("13800000001")->id);
    platform->employeeToken = store.issueToken(store.accountByUserName("100000002#01")->id);
    return platform;
}

// The form fields the app adds to every request (time, signature, and the token when signed
// in), as it makes them.
inline void signRequest(platformserver::HttpRequest &request, const QString &token)
{
    const QString stamp = QString::number(QDateTime::currentSecsSinceEpoch());
    QString joined = request.path;
    joined.remove(u'/');
    request.form.append({QStringLiteral("timestamp"), stamp});
    request.form.append({QStringLiteral("signature"),
        sys::Crypto::md5Hex((token + joined + stamp + kAppKey).toUtf8())});
    if (!token.isEmpty())
        request.form.append({QStringLiteral("auth_token"), token});
}

}  // namespace platformfuzz

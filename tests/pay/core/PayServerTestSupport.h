// The payment module against a real local payment host: the platform's store (its seeded
// accounts sign in to the app) and the payment host on a temporary folder, with the app's
// deployment pointed at it and two app sign-ins to register with.
#pragma once

#include "pay/core/PayCoreTestSupport.h"
#include "pay/core/ZQPAPIManager.h"
#include "server/core/CodeGuard.h"
#include "server/core/Store.h"
#include "server/pay/PayHost.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace paytest {

// What one request's block was given, and how often it was called.
struct PayOutcome {
    int calls = 0;
    sys::Value data;
    std::optional<ZQPError> error;
};

class PayServerTest : public PayCoreTest {
protected:
    // A path of the test host that needs a pay token and answers the account and the fields it
    // was sent.
    static inline const QString kEchoPath = QStringLiteral("test/echo");

    void SetUp() override;
    void TearDown() override;

    // Starts (or, with the same store folder and port, restarts) the payment host.
    void startHost();
    void stopHost();
    QString url(const QString &path) const;
    // The paths the host received that equal `path`.
    int received(const QString &path) const;

    // POSTHttps with a block that records into `outcome`.
    static void post(const QString &url, const sys::DictionaryPtr &params, PayOutcome *outcome);
    static bool wait(const PayOutcome &outcome, int timeoutMs = 15000);

    // Routes a test adds to (or replaces on) the host at its next start.
    std::function<void(platformserver::PayHost &)> _extraRoutes;

    QTemporaryDir _folder;
    std::unique_ptr<platformserver::Store> _store;
    std::unique_ptr<platformserver::PayHost> _host;
    // The code limits of the host's sends; each send comes after the app's count-down.
    platformserver::CodeGuard _codes;
    platformserver::TlsFiles _tls;
    quint16 _port = 0;
    qint64 _timeWindow = 300;
    QString _appTokenA;  // the seed's master
    QString _appTokenB;  // another account
    qint64 _accountA = 0;
    qint64 _accountB = 0;
};

}  // namespace paytest

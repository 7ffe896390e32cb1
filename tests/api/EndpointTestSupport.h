// Fixture of the endpoint tests: a fresh install whose hosts point at a local server, an
// account provider with a token, and recorders of the two blocks.
#pragma once

#include "api/APIAccount.h"
#include "api/APIWrapperFrame.h"
#include "api/ApiTestSupport.h"
#include "support/HttpTestServer.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace apitest {

// An account whose token and host the test sets; counts its sign-outs.
class EndpointAccount : public APIAccount {
public:
    QString token;
    QString host;
    int logouts = 0;

    QString authToken() const override { return token; }
    QString hostUrl() const override { return host; }
    QString appKey() const override { return QStringLiteral("ab12CD34"); }
    bool isLogin() const override { return !token.isNull(); }
    bool isMasterLogin() const override { return true; }
    void logoutWithOperation(qint64) override
    {
        token = QString();
        ++logouts;
    }
};

// What one call's blocks received.
struct BlockRecord {
    int successes = 0;
    int failures = 0;
    sys::Value data;
    sys::Error error;
    // The URL the request left with (the signed URL; a POST's without query).
    QString url;
    // The id of the request that carried the call.
    quint64 taskID = 0;
    int calls() const { return successes + failures; }
};

class EndpointTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The server's root without a trailing "/".
    QString base() const;
    APISuccessBlock successInto(BlockRecord *record);
    APIFailureBlock failureInto(BlockRecord *record);
    // Runs the event loop until the record holds a call.
    bool waitFor(const BlockRecord &record, int timeoutMs = 5000);

    testsupport::HttpTestServer _server;
    std::shared_ptr<EndpointAccount> _account = std::make_shared<EndpointAccount>();
    QObject _context;
};

// The common parameters every request carries besides its own.
bool isCommonKey(const QString &key);

}  // namespace apitest

/*
 * Runs each endpoint test against a local HTTP server with its own account and fixed common
 * values. Setup installs process-wide providers that teardown removes again, and the blocks made
 * here write each outcome into a caller's record, which the wait then polls.
 */
#include "api/EndpointTestSupport.h"

#include "api/APIManager.h"
#include "support/TestSupport.h"

namespace apitest {

void EndpointTest::SetUp()
{
    resetAppState();
    ASSERT_TRUE(_server.start());
    // The port in base() comes from the server, so the start must come first.
    useHosts(base());
    _account->token = QStringLiteral("tok");
    _account->host = base() + QStringLiteral("/app");
    // The lambda shares ownership of the account, so later changes to its token or host show up in
    // the provider, but pointing _account at another object does not.
    APIAccountSource::setAccountProvider([account = _account] { return account; });
    APIAccountSource::setCommonValuesProvider([] {
        return APICommonValues{"2.3.0", "4", "iOSiPhone8,1", "iOS9.3", "UUID-1", "appstore"};
    });
    _server.setFallback([](const testsupport::RecordedRequest &) {
        return testsupport::Reply::json(R"({"code": 0, "data": {"ok": 1, "info": {"ok": 1}}})");
    });
}

void EndpointTest::TearDown()
{
    // Nothing of this test may still be queued when the next one starts.
    APIManager *manager = APIManager::shareInstance();
    // Ids are gathered before cancelling, so neither loop walks a queue that cancelRequest may be
    // changing.
    std::vector<qint64> ids;
    for (const auto &item : manager->connectionQueue())
        ids.push_back(item->taskID);
    for (const auto &item : manager->waitConnectionQueue())
        ids.push_back(item->taskID);
    for (qint64 id : ids)
        manager->cancelRequest(id);
    APIWrapperFrame::setAuthorityChangedHandler(nullptr);
    APIAccountSource::setAccountProvider(nullptr);
    APIAccountSource::setCommonValuesProvider(nullptr);
    resetAppState();
}

QString EndpointTest::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_server.port());
}

APISuccessBlock EndpointTest::successInto(BlockRecord *record)
{
    // The record is held by raw pointer and must outlive every call of the block.
    return [record](const HTTPRequestPtr &request, const sys::Value &data) {
        ++record->successes;
        record->url = request->url();
        record->taskID = request->taskID();
        record->data = data;
    };
}

APIFailureBlock EndpointTest::failureInto(BlockRecord *record)
{
    return [record](const HTTPRequestPtr &request, const sys::Error &error) {
        ++record->failures;
        record->url = request->url();
        record->taskID = request->taskID();
        record->error = error;
    };
}

bool EndpointTest::waitFor(const BlockRecord &record, int timeoutMs)
{
    // A failure also ends the wait, and a record that already holds a call satisfies it.
    return testsupport::waitUntil([&record] { return record.calls() > 0; }, timeoutMs);
}

bool isCommonKey(const QString &key)
{
    // Matching is exact and case-sensitive: "api" is common, "API" is not.
    static const QStringList keys = {"timestamp", "signature", "version", "api", "platform", "os",
        "uuid", "channel", "auth_token"};
    return keys.contains(key);
}

}  // namespace apitest

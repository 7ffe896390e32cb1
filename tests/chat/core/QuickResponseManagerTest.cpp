// The quick-reply client against the fake IM server: the four requests field by field, the host
// of each debug mode, the envelope's code read as success or refusal, the list's models, and
// nothing sent without an IM login.
#include "chat/core/FastReplyModel.h"
#include "chat/core/ZQIMQuickResponseManager.h"
#include "im/core/IMEnvironment.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/User.h"

#include "api/DeployConfig.h"
#include "common/ZQCNNetworkUtil.h"
#include "sys/Json.h"
#include "sys/Singleton.h"

#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::FakeIMFault;
using testsupport::FakeIMServer;

namespace {

// SetUp registers this token and owner with the fake server and logs in with the same pair; the
// form checks then expect the token as the first field of each request.
const QString kQuickToken = QStringLiteral("im-token-quick-01");
constexpr qint64 kQuickOwner = 100000110;

// Collects the outcome of one request. The callbacks capture this, so the probe has to stay in
// place and outlive the request. It counts calls instead of setting a flag, so a callback that
// runs twice shows up as 2.
struct QuickProbe {
    int successes = 0;
    int failures = 0;
    sys::Value reply;
    sys::Error error;
    ZQCNRequestParamsPtr request;
    bool finished() const { return successes + failures > 0; }
    ZQIMQuickResponseManager::Success succ()
    {
        return
            [this](const sys::Value &r, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &p) {
                ++successes;
                reply = r;
                request = p;
            };
    }
    ZQIMQuickResponseManager::Failure fail()
    {
        return [this](const sys::Error &e, const ZQCNRequestParamsPtr &p) {
            ++failures;
            error = e;
            request = p;
        };
    }
};

sys::DictionaryPtr quickHosts(const QString &dev, const QString &beta, const QString &live)
{
    return sys::Dictionary::create({{DeployConfig::kHostIMDevelopmentKey, dev},
        {DeployConfig::kHostIMBetaKey, beta}, {DeployConfig::kHostIMProductionKey, live}});
}

class QuickResponseManagerTest : public ::testing::Test {
protected:
    // The server has to start first, because its base URL goes into the host overrides. The
    // singleton is reset before the login, so no environment from an earlier test carries over.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.store().addAccount({kQuickOwner, 6, kQuickToken, QStringLiteral("机构"), {}});
        // The fake server's certificate is made at run time; accepted in tests only.
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(true);
        const QString base = server.httpsBaseUrl();
        // All three hosts point to the fake server, so a request reaches it in any debug mode.
        DeployConfig::setOverridesForTesting(quickHosts(base, base, base));
        sys::Singleton<IMEnvironment>::reset();
        auto owner = std::make_shared<User>();
        owner->userId = kQuickOwner;
        owner->userRole = 6;
        IMEnvironment::shareInstance()->loginWithOauthToken(kQuickToken, owner);
        IMEnvironment::shareInstance()->setDebugMode(2);
    }
    // The overrides, the environment and the certificate setting belong to the whole process, so
    // they are put back here or later tests would inherit them.
    void TearDown() override
    {
        DeployConfig::setOverridesForTesting(nullptr);
        sys::Singleton<IMEnvironment>::reset();
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(false);
    }
    static bool waitFor(QuickProbe &probe)
    {
        // Either outcome ends the wait, so an unexpected failure is reported at once instead of
        // after a time-out.
        return testsupport::waitUntil([&] { return probe.finished(); });
    }
    // Runs one of the four operations; `which` 0 list, 1 add, 2 update, 3 delete.
    static void call(int which, QuickProbe &probe, const QString &id = QStringLiteral("12"))
    {
        // Only update and delete use the id. The default id serves the signed-out test, where no
        // request may leave and no reply has to exist.
        switch (which) {
        case 0:
            ZQIMQuickResponseManager::getQuickResponseList(probe.succ(), probe.fail());
            break;
        case 1:
            ZQIMQuickResponseManager::addQuickResponseWithContent(
                QStringLiteral(" 你好 & 再见"), probe.succ(), probe.fail());
            break;
        case 2:
            ZQIMQuickResponseManager::updateQuickResponseId(
                id, QStringLiteral("新的"), probe.succ(), probe.fail());
            break;
        default:
            ZQIMQuickResponseManager::deleteQuickResponseId(id, probe.succ(), probe.fail());
            break;
        }
    }
    // Writes straight into the server's store without using the client, so it leaves no request in
    // the records. The id is returned as text, the form in which the client takes it.
    QString addReply(const QString &content)
    {
        testsupport::FakeIMQuickReply r;
        r.ownerNumber = kQuickOwner;
        r.ownerRole = 6;
        r.content = content;
        return QString::number(server.store().addQuickReply(r).id);
    }

    FakeIMServer server;
};

// Indexed by the same number as the switch in call, so both must keep one order: list, add,
// update, delete. The expected table in the next test follows it too.
const QString kQuickPaths[]
    = {ZQIMQuickResponseManager::kListPath, ZQIMQuickResponseManager::kAddPath,
        ZQIMQuickResponseManager::kUpdatePath, ZQIMQuickResponseManager::kDeletePath};

TEST_F(QuickResponseManagerTest, FourRequestsCarryExactlyTheirFieldsInOrder)
{
    // Update and delete need a reply that exists. Update runs before delete in the loop, so both
    // find it.
    const QString id = addReply(QStringLiteral("旧的"));
    // The added text starts with a space and contains an ampersand, which would be lost or would
    // split the field if the form were not encoded properly.
    const QList<QList<QPair<QString, QString>>> expected = {
        {{"auth_token", kQuickToken}, {"im_version", "4.3.0"}},
        {{"auth_token", kQuickToken}, {"content", " 你好 & 再见"}, {"im_version", "4.3.0"}},
        {{"auth_token", kQuickToken}, {"id", id}, {"content", "新的"}, {"im_version", "4.3.0"}},
        {{"auth_token", kQuickToken}, {"id", id}, {"im_version", "4.3.0"}},
    };
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(kQuickPaths[which].toStdString());
        // Drops the records of the previous round, so the count of one below covers this operation
        // alone.
        server.clearRecords();
        QuickProbe probe;
        call(which, probe, id);
        ASSERT_TRUE(waitFor(probe));
        EXPECT_EQ(probe.successes, 1);
        // With -1 as the default, a reply without a code cannot pass for the 0 of success.
        EXPECT_EQ(probe.reply["code"].toInt(-1), 0);
        const auto sent = server.requestsTo(kQuickPaths[which]);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, QByteArray("POST"));
        // The executor keeps form fields by name: the token leads and the version closes
        // (as the server expects), the endpoint's own fields lie between.
        const auto form = sent[0].form;
        // Equal size together with the contains checks rules out extra fields. Only the first and
        // last positions are fixed, so in the update request id and content may come in either
        // order.
        ASSERT_EQ(form.size(), expected[which].size());
        EXPECT_EQ(form.first(), expected[which].first());
        EXPECT_EQ(form.last(), expected[which].last());
        for (const auto &field : expected[which])
            EXPECT_TRUE(form.contains(field)) << field.first.toStdString();
        EXPECT_TRUE(sent[0].query.isEmpty());
        EXPECT_EQ(probe.request->requestTimeOut(), 60u);
        EXPECT_EQ(probe.request->maxRetryCount(), 0u);
    }
}

TEST_F(QuickResponseManagerTest, EachDebugModeUsesItsOwnHost)
{
    // Names under .invalid never resolve, so a request sent to the host of the wrong mode fails
    // instead of reaching the server by chance.
    const QString none = QStringLiteral("https://im-unused.invalid");
    const QString base = server.httpsBaseUrl();
    for (qint64 mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Just one of the three hosts is real in each round: mode 1 gives none, base, none.
        DeployConfig::setOverridesForTesting(
            quickHosts(mode == 0 ? base : none, mode == 1 ? base : none, mode == 2 ? base : none));
        IMEnvironment::shareInstance()->setDebugMode(mode);
        server.clearRecords();
        QuickProbe probe;
        ZQIMQuickResponseManager::getQuickResponseList(probe.succ(), probe.fail());
        ASSERT_TRUE(waitFor(probe));
        EXPECT_EQ(probe.successes, 1);
        EXPECT_EQ(probe.request->url(), base + QStringLiteral("/tessel/getQuickResponseList"));
        EXPECT_EQ(server.requestsTo(QStringLiteral("/tessel/getQuickResponseList")).size(), 1u);
    }
}

TEST_F(QuickResponseManagerTest, EnvelopeCodeOtherThanZeroFailsWithTheServersMessage)
{
    const QString id = addReply(QStringLiteral("旧的"));
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(kQuickPaths[which].toStdString());
        // The server answers, but with code 1 in the envelope, so this tests the reading of the
        // reply and not a broken connection. The fault is tied to a path, so each round sets its
        // own.
        server.scriptFault(
            kQuickPaths[which], FakeIMFault::refuse(1, QStringLiteral("操作太频繁")));
        QuickProbe probe;
        call(which, probe, id);
        ASSERT_TRUE(waitFor(probe));
        EXPECT_EQ(probe.successes, 0);
        EXPECT_EQ(probe.failures, 1);
        EXPECT_EQ(probe.error.code, 1);
        EXPECT_EQ(NSErrorZQIM::zqim_Reason(probe.error), QStringLiteral("操作太频繁"));
    }
    // Nothing changed on the server either.
    ASSERT_EQ(server.store().quickRepliesOf({kQuickOwner, 6}).size(), 1u);
    // The single remaining reply rules out an add or a delete, and its old text rules out the
    // update.
    EXPECT_EQ(server.store().quickRepliesOf({kQuickOwner, 6})[0].content, QStringLiteral("旧的"));
}

TEST_F(QuickResponseManagerTest, AddWithoutAnIdInTheReplyCountsAsFailed)
{
    server.scriptFault(
        ZQIMQuickResponseManager::kAddPath, FakeIMFault::of(FakeIMFault::Kind::TextPayload));
    QuickProbe probe;
    ZQIMQuickResponseManager::addQuickResponseWithContent(
        QStringLiteral("你好"), probe.succ(), probe.fail());
    ASSERT_TRUE(waitFor(probe));
    EXPECT_EQ(probe.failures, 1);
    // The reason is the client's own constant, not a message from the server, since the client
    // itself turns the reply without an id into a failure.
    EXPECT_EQ(NSErrorZQIM::zqim_Reason(probe.error), ZQIMQuickResponseManager::kNoIdReason);
}

TEST_F(QuickResponseManagerTest, SignedOutSendsNothingAndFailsAtOnce)
{
    IMEnvironment::shareInstance()->logout();
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        QuickProbe probe;
        // There is no waitFor after this call on purpose: the failure callback has to run inside
        // the call itself.
        call(which, probe);
        // At once, before the event loop runs.
        EXPECT_EQ(probe.failures, 1);
        EXPECT_TRUE(probe.error.is(NSErrorZQIM::kErrorDomain, NSErrorZQIM::kLoginErrorCode));
        EXPECT_EQ(NSErrorZQIM::zqim_Reason(probe.error), QStringLiteral("未登录"));
    }
    // Lets queued work run first, so a request that was posted in spite of the failure would show
    // up in the records.
    testsupport::processEvents();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(QuickResponseManagerTest, ListRepliesBecomeModelsInOrder)
{
    const QString older = addReply(QStringLiteral("第一条"));
    const QString newer = addReply(QStringLiteral("第二条"));
    QuickProbe probe;
    ZQIMQuickResponseManager::getQuickResponseList(probe.succ(), probe.fail());
    ASSERT_TRUE(waitFor(probe));
    // The model takes the list value itself, so the caller has to step through data and list in
    // the reply.
    const auto models = FastReplyModel::initWithNSArrayDic(probe.reply["data"]["list"]);
    ASSERT_EQ(models.size(), 2u);
    // The fake writes ids as JSON numbers: read as their decimal text.
    EXPECT_EQ(models[0]->r_id, newer);
    // The reply added last comes first, so the order is newest to oldest, as the server returned
    // it.
    EXPECT_EQ(models[0]->content, QStringLiteral("第二条"));
    EXPECT_EQ(models[0]->user_number, QString::number(kQuickOwner));
    EXPECT_EQ(models[0]->user_role, QStringLiteral("6"));
    EXPECT_EQ(models[1]->r_id, older);
}

TEST(FastReplyModelTest, ListShapesGiveTheExpectedModels)
{
    struct Case {
        const char *name;
        QByteArray reply;
        QStringList ids;
    };
    // Missing or misshapen lists give no models instead of an error. Elements that are not objects
    // are skipped and the rest keep their order, so a, 3, x, b leaves a and b. An object without
    // an id still becomes a model.
    const Case cases[] = {
        {"no data", R"({"code":0,"msg":"ok"})", {}},
        {"no list", R"({"code":0,"data":{}})", {}},
        {"empty list", R"({"code":0,"data":{"list":[]}})", {}},
        {"list not an array", R"({"code":0,"data":{"list":{"id":1}}})", {}},
        {"non-object element skipped",
            R"({"code":0,"data":{"list":[{"id":"a"},3,"x",{"id":"b"}]}})", {"a", "b"}},
        {"numeric id", R"({"code":0,"data":{"list":[{"id":12,"content":"好"}]}})", {"12"}},
        {"missing id stays null", R"({"code":0,"data":{"list":[{"content":"好"}]}})", {QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const sys::Value reply = sys::Json::parse(c.reply);
        // In the first two rows data or list is absent, so both the lookups and the model builder
        // have to accept a missing value.
        const auto models = FastReplyModel::initWithNSArrayDic(reply["data"]["list"]);
        QStringList ids;
        for (const auto &m : models)
            ids << m->r_id;
        EXPECT_EQ(ids, c.ids);
        // The list comparison above takes a null and an empty string as equal, so the missing id
        // is checked for null separately.
        if (!models.empty() && c.ids[0].isNull()) {
            EXPECT_TRUE(models[0]->r_id.isNull());
        }
    }
}

}  // namespace

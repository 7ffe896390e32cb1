// The automatic-reply operations read their own replies: raw replies from an HTTPS test
// server, then a round trip through the fake IM server.
#include "im/core/BaseResponse.h"
#include "im/core/NSErrorZQIM.h"

#include "im/core/NetWorkToolTestSupport.h"

#include "support/HttpTestServer.h"
#include "support/TestCertificate.h"

using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using imtest::Probe;

namespace {

// Each test scripts one reply and looks at what the client makes of it. The server has no handlers
// but its fallback, so the path an operation uses does not matter here.
class AutoResponseReplies : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order counts: the server must be started before its address is read, the hosts must
        // be set before the environment is reset, and the login comes last so that it applies to
        // the new environment.
        const testsupport::TestCertificate certificate = testsupport::makeSelfSignedCertificate();
        ASSERT_FALSE(certificate.isNull());
        ASSERT_TRUE(_server.startTls(certificate.certificate, certificate.key));
        // The reply is read from the fixture at each request, so answer() can change it between
        // calls without registering a new handler.
        _server.setFallback([this](const testsupport::RecordedRequest &) { return _reply; });
        // The server's certificate is self-signed, so the client would refuse the connection
        // without this. The setting lives on a shared instance, which is why TearDown turns it off
        // again.
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(true);
        QString base = _server.url().toString();
        base.chop(1);  // no trailing "/"
        // The same address fills all three host slots, so the debug mode in force makes no
        // difference.
        DeployConfig::setOverridesForTesting(imtest::imHosts(base, base, base));
        sys::Singleton<IMEnvironment>::reset();
        imtest::loginIM();
    }
    void TearDown() override
    {
        // The overrides and the environment outlive this fixture, so both are put back before
        // another test uses them.
        DeployConfig::setOverridesForTesting(nullptr);
        sys::Singleton<IMEnvironment>::reset();
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(false);
    }

    // Runs one call against the scripted reply and checks that exactly one block ran once.
    template <class Call> Probe answer(const QByteArray &json, Call call, int status = 200)
    {
        // Set before the call, because the server hands out whatever is stored when the request
        // arrives.
        _reply = testsupport::Reply::json(json, status);
        Probe probe;
        call(probe);
        // The blocks write into the local probe, so the function waits for one of them before
        // returning it.
        EXPECT_TRUE(testsupport::waitUntil([&] { return probe.finished(); }));
        // Gives a wrongly repeated block the chance to run, so that the count below would show 2
        // instead of 1.
        testsupport::processEvents();
        EXPECT_EQ(probe.successes + probe.failures, 1);
        return probe;
    }

    static void add(Probe &p)
    {
        NetWorkTool::tesselAddAutoResponseWithUserId(
            kOwnerNumber, kOwnerRole, QStringLiteral("在忙"), p.idSucc(), p.autoFail());
    }
    static void edit(Probe &p)
    {
        NetWorkTool::tesselEditAutoResponseWithUserId(
            kOwnerNumber, kOwnerRole, 17, QStringLiteral("在忙"), p.idSucc(), p.autoFail());
    }
    static void list(Probe &p)
    {
        NetWorkTool::tesselGetAllAutoResponseWithUserId(
            kOwnerNumber, kOwnerRole, p.listSucc(), p.autoFail());
    }

    testsupport::HttpTestServer _server;
    testsupport::Reply _reply;
};

TEST_F(AutoResponseReplies, AddAndEditHandOverTheIdOfData)
{
    struct Case {
        const char *reply;
        void (*call)(Probe &);
        qint64 id;
    };
    // The id is read from a text or a number alike: "17" and 17 both give 17. When data is
    // missing, has no id or is a list, the operation still succeeds, with id 0. The envelope may
    // lack msg or carry ts.
    const Case cases[] = {
        {R"({"code":0,"msg":"ok","data":{"id":"17"}})", &add, 17},
        {R"({"code":0,"msg":"ok","data":{"id":17}})", &add, 17},
        {R"({"code":0,"data":{}})", &add, 0},
        {R"({"code":0,"data":{"id":17},"ts":1700000000})", &edit, 17},
        {R"({"code":0})", &edit, 0},
        // Any other kind of data carries no id.
        {R"({"code":0,"data":[17]})", &edit, 0},
    };
    for (const Case &c : cases) {
        // Names the reply in the failure output, since the cases share the same checks.
        SCOPED_TRACE(c.reply);
        const Probe probe = answer(c.reply, c.call);
        EXPECT_EQ(probe.successes, 1);
        EXPECT_EQ(probe.contentId, c.id);
    }
}

TEST_F(AutoResponseReplies, RefusalsBadEnvelopesAndUnreadableListsFail)
{
    const Probe refused = answer(R"({"code":1,"msg":"自动回复未开通"})", [](Probe &p) {
        NetWorkTool::tesselSetAutoResponseWithUserId(
            kOwnerNumber, kOwnerRole, true, p.done(), p.autoFail());
    });
    EXPECT_EQ(refused.failures, 1);
    // The reply's own code and msg become the error's code and reason, in the IM domain.
    EXPECT_TRUE(refused.error.is(QStringLiteral("API_ZQIM_Error"), 1));
    EXPECT_EQ(NSErrorZQIM::zqim_Reason(refused.error), QStringLiteral("自动回复未开通"));

    // An envelope that cannot be built: its own error, not a success.
    const Probe broken = answer(R"({"code":0,"msg":"ok","extra":1})", [](Probe &p) {
        NetWorkTool::tesselDelAutoResponseWithUserId(
            kOwnerNumber, kOwnerRole, 17, p.done(), p.autoFail());
    });
    EXPECT_EQ(broken.failures, 1);
    EXPECT_EQ(broken.error.domain, BaseResponse::kErrorDomain);

    // The code says success, but the data cannot be read as a list. The failure must not look like
    // a refusal by the server, so its domain has to differ from the IM one.
    const Probe unreadable = answer(R"({"code":0,"data":"not a list"})", &list);
    EXPECT_EQ(unreadable.failures, 1);
    EXPECT_FALSE(unreadable.error.isNull());
    EXPECT_NE(unreadable.error.domain, NSErrorZQIM::kErrorDomain);

    // A transport failure hands over the network error.
    const Probe down = answer(R"({"code":0})", &add, 503);
    EXPECT_EQ(down.failures, 1);
    // The body alone would read as a success; the HTTP status takes precedence and becomes the
    // error code.
    EXPECT_EQ(down.error.code, 503);
}

TEST_F(AutoResponseReplies, TheListIsReadIntoItsModel)
{
    const Probe probe = answer(R"({"code":0,"data":{"setting":{"enable":1,"content_id":3},
        "list":[{"id":3,"selected":1,"content":"在忙","create_time":"2026-12-01 10:00:00"}],
        "vip_level":2}})",
        &list);
    // These assertions stop the test before a missing list or setting is dereferenced below.
    ASSERT_EQ(probe.successes, 1);
    ASSERT_TRUE(probe.list);
    ASSERT_TRUE(probe.list->setting);
    // The wire carries 1, which the model turns into true.
    EXPECT_TRUE(probe.list->setting->enable);
    EXPECT_EQ(probe.list->setting->contentId, 3);
    ASSERT_EQ(probe.list->list.size(), 1u);
    EXPECT_EQ(probe.list->list[0]->content, QStringLiteral("在忙"));
    EXPECT_EQ(probe.list->vipLevel, 2);
}

using AutoResponseRoundTrip = imtest::RestTest;

// The steps build on each other: the id from the first call is chosen, listed and deleted, so each
// one waits for the reply before the next starts.
TEST_F(AutoResponseRoundTrip, AddChooseListAndDeleteOnTheServer)
{
    Probe added;
    NetWorkTool::tesselAddAutoResponseWithUserId(kOwnerNumber, kOwnerRole,
        QStringLiteral("课程咨询请留言"), added.idSucc(), added.autoFail());
    ASSERT_TRUE(waitFor(added));
    ASSERT_EQ(added.successes, 1) << added.error.description().toStdString();
    // An id of 0 is what a reply without an id gives, so only a positive one proves that the
    // server's id was read.
    ASSERT_GT(added.contentId, 0);

    Probe chosen;
    NetWorkTool::tesselSetAutoResponseWithUserIdContentId(
        kOwnerNumber, kOwnerRole, added.contentId, chosen.done(), chosen.autoFail());
    ASSERT_TRUE(waitFor(chosen));
    EXPECT_EQ(chosen.successes, 1);

    Probe listed;
    NetWorkTool::tesselGetAllAutoResponseWithUserId(
        kOwnerNumber, kOwnerRole, listed.listSucc(), listed.autoFail());
    ASSERT_TRUE(waitFor(listed));
    ASSERT_TRUE(listed.list);
    // Also shows that the owner had no replies before this test added one.
    ASSERT_EQ(listed.list->list.size(), 1u);
    EXPECT_EQ(listed.list->list[0]->contentId, added.contentId);
    // Choosing a reply shows up twice in the list: on the entry itself and as the content id of
    // the setting.
    EXPECT_TRUE(listed.list->list[0]->selected);
    EXPECT_EQ(listed.list->setting->contentId, added.contentId);

    Probe deleted;
    NetWorkTool::tesselDelAutoResponseWithUserId(
        kOwnerNumber, kOwnerRole, added.contentId, deleted.done(), deleted.autoFail());
    ASSERT_TRUE(waitFor(deleted));
    EXPECT_EQ(deleted.successes, 1);

    // The server's refusal (no such reply any more) arrives as an IM error with its code.
    Probe again;
    NetWorkTool::tesselDelAutoResponseWithUserId(
        kOwnerNumber, kOwnerRole, added.contentId, again.done(), again.autoFail());
    ASSERT_TRUE(waitFor(again));
    EXPECT_TRUE(again.error.is(NSErrorZQIM::kErrorDomain, testsupport::FakeIMServer::kRefusedCode));
}

}  // namespace

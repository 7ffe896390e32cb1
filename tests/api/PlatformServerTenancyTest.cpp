// Two institutions on one local platform server: the demo institution and one registered in the
// test. Signed in as either, neither can read or change the other's leads, orders, settings,
// profile, groups, contacts, chats or files, over the platform's API or the IM service.
#include "api/PlatformServerTestSupport.h"
#include "server/core/Commands.h"
#include "server/core/IMBridge.h"

#include <future>

using namespace platformtest;

namespace {

// Puts two institutions into one server and sends the same requests under each one's tokens,
// expecting the demo institution to find its records and the other to get empty lists or a
// refusal. The set-up registers the second institution through the app's own calls, signs both in,
// and starts the IM bridge on the same store. The two kept sign-in answers carry the platform
// token for call() and the IM token for im(). Seeded records matter here: a list that is empty for
// one side proves something because the other side's is not.
const QString kOtherMobile = QStringLiteral("13700005555");
const QString kOtherPassword = QStringLiteral("other2026");

class PlatformServerTenancyTest : public PlatformServerFixture {
protected:
    // Registration comes before the sign-ins because the second one needs the new account, and
    // before the bridge so that it starts over a store holding both institutions. A missing token
    // stops the set-up here; later it would show up as refusals that look like proper separation.
    void SetUp() override
    {
        PlatformServerFixture::SetUp();
        registerOther();
        _demo = signInAnswer(kMasterMobile, kPassword);
        _other = signInAnswer(kOtherMobile, kOtherPassword);
        ASSERT_FALSE(_demo["auth_token"].toString().isEmpty());
        ASSERT_FALSE(_other["auth_token"].toString().isEmpty());
        // Started with both institutions in the store.
        _im = std::make_unique<IMBridge>(_server->store());
        QString error;
        ASSERT_TRUE(_im->start(_server->tlsFiles(), &error)) << qPrintable(error);
    }

    // Three steps in a fixed order: ask for a code, have it checked, then create the account with
    // a password. An ASSERT in here leaves only this helper, so SetUp carries on and its token
    // checks are what end it.
    void registerOther()
    {
        ASSERT_TRUE(requestCode(CodeFor::Registration, kOtherMobile).succeeded);
        ServerOutcome checked;
        APIInstitutionWrapper::registerVerifyCodeWithMobile(kOtherMobile, QStringLiteral("+86"),
            codeFor(kOtherMobile), serverSucceedInto(&checked), serverFailInto(&checked),
            &_context);
        ASSERT_TRUE(wait(checked) && checked.succeeded);
        ServerOutcome made;
        APIInstitutionWrapper::registerAccountWithPassWord(kOtherPassword, kOtherMobile,
            QStringLiteral("+86"), QString(), QString(), serverSucceedInto(&made),
            serverFailInto(&made), &_context);
        ASSERT_TRUE(wait(made) && made.succeeded) << qPrintable(made.error.message);
    }

    // An unanswered post gives an empty value, whose tokens read as empty text and so fail the
    // checks in SetUp.
    sys::Value signInAnswer(const QString &mobile, const QString &password)
    {
        const sys::DictionaryPtr answer = signedPost(QStringLiteral("/app/orgInfo/login.do"), "",
            {{"mobile", mobile.toStdString()}, {"password", password.toStdString()}});
        return answer ? answer->value("data") : sys::Value();
    }

    // A signed call as one of the two; answers its "data", or its "code" when that is not 0.
    sys::Value call(const sys::Value &who, const char *path, const httplib::Params &fields = {})
    {
        const sys::DictionaryPtr answer
            = signedPost(QString::fromLatin1(path), who["auth_token"].toString(), fields);
        if (!answer)
            return sys::Value();
        return answer->value("code").toInt() == 0 ? answer->value("data") : answer->value("code");
    }

    // An IM REST call with the account's IM token; the service answers on this thread, so the
    // event loop runs while the request is on its way.
    sys::Value im(const sys::Value &who, const char *path, httplib::Params fields = {},
        httplib::MultipartFormDataItems files = {})
    {
        // Port, certificate path and token are worked out before the worker starts. The lambda
        // then owns copies of all it uses, and being mutable it can add the token and version to
        // its own fields.
        const int port = QUrl(_im->server().httpsBaseUrl()).port();
        const std::string ca = _server->tlsFiles().caCertificate.toStdString();
        const std::string token = who["im_token"].toString().toStdString();
        auto answer = std::async(std::launch::async, [=]() mutable {
            httplib::SSLClient client("127.0.0.1", port);
            client.set_ca_cert_path(ca.c_str());
            fields.insert({{"auth_token", token}, {"im_version", "4.3.0"}});
            // Plain fields travel as multipart parts without a file name, next to any attachment,
            // so one request form serves both ordinary calls and uploads.
            for (const auto &[key, value] : fields)
                files.push_back({key, value, "", ""});
            const httplib::Result result = client.Post(path, files);
            return result ? result->body : std::string();
        });
        // This wait has to come before answer.get(). Calling get() first would block the thread
        // that must produce the answer, and the request could not finish; the zero wait_for merely
        // polls.
        EXPECT_TRUE(testsupport::waitUntil(
            [&answer] {
                return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            15000));
        return sys::Json::parse(QByteArray::fromStdString(answer.get()));
    }

    // Gives -1 where there is no array at all, so a refusal or a missing field can't be mistaken
    // for an empty list, which counts as 0.
    static qsizetype count(const sys::Value &list)
    {
        return list.array() ? list.array()->count() : -1;
    }

    sys::Value _demo;
    sys::Value _other;
    std::unique_ptr<IMBridge> _im;
};

TEST_F(PlatformServerTenancyTest, ANewInstitutionStartsEmptyAndSeesNothingOfTheOther)
{
    EXPECT_EQ(_other["short_name"].toString(), QString(""));
    EXPECT_EQ(call(_other, "/service/getBaseInfo.do")["short_name"].toString(), QString(""));
    EXPECT_EQ(call(_demo, "/service/getBaseInfo.do")["short_name"].toString(),
        QStringLiteral("晓林艺术培训中心"));

    const struct {
        const char *path;
        const char *list;
    } lists[] = {
        {"/app/recommend/opportunityList.do", "list"},
        {"/app/rtb/list.do", "list"},
        {"/app/recommend/list2.do", "items"},
        {"/app/recommend/pending2.do", "items"},
        {"/app/im/getSysMsg.do", "list"},
        {"/app/baoming/getOrgCourses.do", "courseInfos"},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.path);
        // One set of fields covers what the different lists page and filter by, so each path gets
        // the same request from both institutions and only the session differs.
        const httplib::Params fields
            = {{"page", "1"}, {"next_cursor", "1"}, {"type", "0"}, {"isAll", "1"}, {"eid", "0"}};
        EXPECT_GT(count(call(_demo, l.path, fields)[l.list]), 0);
        EXPECT_EQ(count(call(_other, l.path, fields)[l.list]), 0);
    }
    // L001001 is a lead of the demo institution. The other one gets not-found, the answer for a
    // key that doesn't exist, instead of a hint that someone else holds it.
    EXPECT_EQ(call(_other, "/app/recommend/opportunityDetail.do", {{"key", "L001001"}}).toInt(),
        kCodeNotFound);
    EXPECT_EQ(count(call(_other, "/app/recommend/getMobileList.do")), 0);
    EXPECT_EQ(call(_other, "/app/rtb/getHeader.do")["newOrderCount"].toInt(), 0);

    // The coupon page of the other's session lists none of the demo institution's coupons.
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    const std::string cookie = "ORG_AUTH_TOKEN=" + _other["auth_token"].toString().toStdString();
    const httplib::Result page = client.Get("/coupon-m/couponList.html", {{"Cookie", cookie}});
    ASSERT_TRUE(page);
    // The page's own "no coupons to send" text is looked for, which also shows that the page was
    // really built and not merely blank.
    EXPECT_NE(page->body.find("暂无可发送的优惠券"), std::string::npos);
}

TEST_F(PlatformServerTenancyTest, NeitherChangesTheOthersRecordsOrSettings)
{
    // Orders: the demo institution's pending order is no one else's to answer.
    EXPECT_EQ(call(_other, "/app/recommend/accept2.do", {{"dispatch_id", "5001"}}).toInt(),
        kCodeNotFound);
    // Both demo orders are still pending after the refused accept, so the refusal came before
    // anything was written.
    EXPECT_EQ(count(call(_demo, "/app/recommend/pending2.do")["items"]), 2);

    // Settings and profile: each institution's own.
    call(_other, "/app/im/setPermitChat.do", {{"org_permit", "0"}});
    // Each setting is read back by both sides after the other institution's write: its own value
    // must have changed while the demo institution's stays as it was.
    EXPECT_FALSE(call(_other, "/app/im/getPermitChat.do")["org_permit"].toBool());
    EXPECT_TRUE(call(_demo, "/app/im/getPermitChat.do")["org_permit"].toBool());
    call(_other, "/service/updateShortName.do", {{"shortName", "乙艺术中心"}});
    EXPECT_EQ(call(_other, "/service/getBaseInfo.do")["short_name"].toString(),
        QStringLiteral("乙艺术中心"));
    EXPECT_EQ(call(_demo, "/service/getBaseInfo.do")["short_name"].toString(),
        QStringLiteral("晓林艺术培训中心"));
    // Leads: a lead added for the demo institution shows in its list only.
    ASSERT_GT(addLead(_server->store(), QStringLiteral("贺雨桐"), QStringLiteral("139"), 3), 0);
    EXPECT_EQ(call(_demo, "/app/recommend/opportunityList.do")["list"].at(0)["name"].toString(),
        QStringLiteral("贺雨桐"));
    EXPECT_EQ(count(call(_other, "/app/recommend/opportunityList.do")["list"]), 0);
}

TEST_F(PlatformServerTenancyTest, TheIMServiceKeepsGroupsContactsChatsAndFilesApart)
{
    const auto code = [](const sys::Value &answer) { return answer["code"].toInt(); };
    const auto groupFields = httplib::Params{{"group_id", "300001"}};
    EXPECT_EQ(code(im(_demo, "/tessel/getGroupProfile", groupFields)), 0);
    EXPECT_EQ(code(im(_other, "/tessel/getGroupProfile", groupFields)), IMServer::kRefusedCode);
    EXPECT_EQ(code(im(_other, "/group/listFile", groupFields)), IMServer::kRefusedCode);
    EXPECT_EQ(
        code(im(_other, "/tessel/createGroupNotice", {{"group_id", "300001"}, {"content", "x"}})),
        IMServer::kRefusedCode);

    const sys::Value demoContacts = im(_demo, "/tessel/getMyContacts")["data"];
    const sys::Value otherContacts = im(_other, "/tessel/getMyContacts")["data"];
    EXPECT_GT(count(demoContacts["student_list"]), 0);
    EXPECT_GT(count(demoContacts["group_list"]), 0);
    for (const char *list : {"student_list", "teacher_list", "group_list", "black_list"})
        EXPECT_EQ(count(otherContacts[list]), 0) << list;

    // Both sides ask for the chat with the same user number. Here the other institution gets an
    // empty history, not a refusal code, hence a count of 0 instead of a code check.
    const httplib::Params history = {{"user_number", "200001"}, {"user_role", "2"}};
    EXPECT_GT(count(im(_demo, "/tessel/getMsg", history)["data"]["msgs"]), 0);
    EXPECT_EQ(count(im(_other, "/tessel/getMsg", history)["data"]["msgs"]), 0);

    // A file the demo institution shares in its group: listed to members, its address not
    // guessable from its id, and its storage id no one else's to attach.
    const sys::Value uploaded = im(_demo, "/storage/uploadFile", {},
        {{"attachment", "课程表", "plan.txt", "text/plain"}})["data"];
    const qint64 storage = uploaded["id"].toInt();
    ASSERT_GT(storage, 0);
    const QString url = uploaded["url"].toString();
    EXPECT_FALSE(url.endsWith(QStringLiteral("/") + QString::number(storage)));
    const sys::Value added = im(_demo, "/group/addFile",
        {{"group_id", "300001"}, {"storage_id", std::to_string(storage)},
            {"filename", "plan.txt"}});
    ASSERT_EQ(code(added), 0);
    EXPECT_EQ(count(im(_demo, "/group/listFile", groupFields)["data"]["list"]), 1);
    const httplib::Params preview = {
        {"group_id", "300001"}, {"file_id", std::to_string(added["data"]["file"]["id"].toInt())}};
    // The preview is the service's page of the file, not the file itself.
    EXPECT_TRUE(im(_demo, "/group/previewFile", preview)["data"]["url"].toString().startsWith(
        _im->server().httpsBaseUrl() + QStringLiteral("/preview/")));
    EXPECT_EQ(code(im(_other, "/group/previewFile", preview)), IMServer::kRefusedCode);
    httplib::SSLClient files("127.0.0.1", QUrl(_im->server().httpsBaseUrl()).port());
    files.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    // Fetches on a worker while this thread runs its event loop, as im() does. The client is
    // shared by reference, which works because each fetch is finished before the next begins. No
    // response at all reads as status 0.
    auto fetch = [&files](const std::string &path) {
        auto answer = std::async(std::launch::async, [&files, path] {
            const auto r = files.Get(path.c_str());
            return r ? r->status : 0;
        });
        testsupport::waitUntil([&answer] {
            return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        return answer.get();
    };
    // The same file is asked for twice: by its bare storage id, which must not work, and by the
    // path of the address the upload returned, which must.
    EXPECT_EQ(fetch("/files/" + std::to_string(storage)), 404);
    EXPECT_EQ(fetch(QUrl(url).path().toStdString()), 200);
}

}  // namespace

// The fake IM service's quick replies spoken to over HTTPS form posts: per owner by token, ids
// that only grow, newest first, and refusals for unknown ids, blank texts and scripted faults.
#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"
#include "sys/Json.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

#include <gtest/gtest.h>

using testsupport::FakeIMFault;
using testsupport::FakeIMServer;

namespace {

// GoogleTest builds a new fixture for each test, so every test has its own server and store and no
// replies carry over from another.
class FakeIMQuickReplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running against a server that did not
        // start.
        ASSERT_TRUE(server.start());
        // The two accounts share role 6 and differ in number and token, so the lists can be kept
        // apart only by who is asking.
        server.store().addAccount(
            {100, 6, QStringLiteral("org-token"), QStringLiteral("星光"), {}});
        server.store().addAccount(
            {101, 6, QStringLiteral("other-token"), QStringLiteral("月光"), {}});
    }

    // A form post with the token first and "im_version" last, as the app sends them.
    sys::Value post(const QString &path, const QString &token,
        const std::vector<std::pair<QString, QString>> &fields = {})
    {
        QStringList pairs{QStringLiteral("auth_token=") + token};
        // Values are percent-encoded so that an & or = in a text cannot split the form, and a
        // leading space reaches the server as %20. The token and the keys go as they are.
        for (const auto &[key, value] : fields)
            pairs << key + QLatin1Char('=') + QString::fromUtf8(QUrl::toPercentEncoding(value));
        pairs << QStringLiteral("im_version=4.3.0");
        QNetworkRequest request(QUrl(server.httpsBaseUrl() + path));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // This replaces the default authorities, so the handshake succeeds only against this
        // server's own certificate.
        tls.setCaCertificates({server.certificate()});
        request.setSslConfiguration(tls);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply *reply = network.post(request, pairs.join(QLatin1Char('&')).toUtf8());
        testsupport::waitUntil([reply] { return reply->isFinished(); }, 10000);
        const sys::Value json = sys::Json::parse(reply->readAll());
        // The body is read before this. Deletion waits for the event loop, since the reply may
        // still be finishing its own signals.
        reply->deleteLater();
        return json;
    }

    QStringList contents(const QString &token)
    {
        QStringList texts;
        const sys::Value answer = post(QStringLiteral("/tessel/getQuickResponseList"), token);
        // The default -1 makes an answer without a code fail instead of passing as 0. EXPECT is
        // used because ASSERT needs a function that returns void.
        EXPECT_EQ(answer["code"].toInt(-1), 0);
        if (const sys::ArrayPtr list = answer["data"]["list"].array()) {
            for (const sys::Value &item : list->items())
                texts << item["content"].toString();
        }
        return texts;
    }

    FakeIMServer server;
    QNetworkAccessManager network;
};

TEST_F(FakeIMQuickReplyTest, AddEditDeleteAndListPerOwner)
{
    const QString org = QStringLiteral("org-token");
    // The text starts with a space to show that the server does not trim it.
    const sys::Value first = post("/tessel/addQuickResponse", org, {{"content", " 您好，请稍等"}});
    ASSERT_EQ(first["code"].toInt(-1), 0);
    const qint64 firstId = first["data"]["id"].toInt();
    const qint64 secondId
        = post("/tessel/addQuickResponse", org, {{"content", "课程表已发您"}})["data"]["id"]
              .toInt();
    EXPECT_GT(secondId, firstId);
    post("/tessel/addQuickResponse", "other-token", {{"content", "别人的"}});

    // Newest first, texts exactly as sent, only the owner's own.
    EXPECT_EQ(contents(org), (QStringList{"课程表已发您", " 您好，请稍等"}));
    const sys::ArrayPtr list = post("/tessel/getQuickResponseList", org)["data"]["list"].array();
    ASSERT_TRUE(list);
    const sys::Value newest = list->at(0);
    EXPECT_EQ(newest["user_number"].toInt(), 100);
    EXPECT_EQ(newest["user_role"].toInt(), 6);
    EXPECT_FALSE(newest["create_time"].toString().isEmpty());

    EXPECT_EQ(post("/tessel/updateQuickResponse", org,
                  {{"id", QString::number(firstId)}, {"content", "改过的"}})["code"]
                  .toInt(-1),
        0);
    EXPECT_EQ(
        post("/tessel/deleteQuickResponse", org, {{"id", QString::number(secondId)}})["code"].toInt(
            -1),
        0);
    // One edit and one delete leave a single entry, which also shows that the edit changed the
    // first text in place and did not add a new one.
    EXPECT_EQ(contents(org), QStringList{"改过的"});

    // A deleted id is never given again.
    const qint64 third
        = post("/tessel/addQuickResponse", org, {{"content", "第三条"}})["data"]["id"].toInt();
    // After the deletion the highest id left is firstId, so a server that took the highest
    // remaining id plus one could hand out secondId again.
    EXPECT_GT(third, secondId);
}

TEST_F(FakeIMQuickReplyTest, RefusalsLeaveTheStoreAsItWas)
{
    const QString org = QStringLiteral("org-token");
    const qint64 mine
        = post("/tessel/addQuickResponse", org, {{"content", "保留"}})["data"]["id"].toInt();
    // A real id owned by the other account, so the refusals below come from ownership and not from
    // a missing entry.
    const qint64 others
        = post("/tessel/addQuickResponse", "other-token", {{"content", "别人的"}})["data"]["id"]
              .toInt();
    struct Case {
        const char *name;
        QString path;
        QString token;
        std::vector<std::pair<QString, QString>> fields;
    };
    // Each row breaks one condition of an otherwise well-formed request, so a failure points at
    // one check.
    const Case cases[] = {
        {"bad token", "/tessel/addQuickResponse", "nope", {{"content", "x"}}},
        {"empty text", "/tessel/addQuickResponse", org, {{"content", ""}}},
        {"unknown id", "/tessel/updateQuickResponse", org, {{"id", "9999"}, {"content", "x"}}},
        {"someone else's", "/tessel/updateQuickResponse", org,
            {{"id", QString::number(others)}, {"content", "x"}}},
        {"delete someone else's", "/tessel/deleteQuickResponse", org,
            {{"id", QString::number(others)}}},
        {"delete without id", "/tessel/deleteQuickResponse", org, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(post(c.path, c.token, c.fields)["code"].toInt(), FakeIMServer::kRefusedCode);
    }
    // The id is valid and belongs to the caller, so without the script this delete would succeed.
    // The refusal must carry the scripted code and message and leave the entry in place.
    server.scriptFault("/tessel/deleteQuickResponse", FakeIMFault::refuse(1, "删除失败"));
    const sys::Value refused
        = post("/tessel/deleteQuickResponse", org, {{"id", QString::number(mine)}});
    EXPECT_EQ(refused["code"].toInt(), 1);
    EXPECT_EQ(refused["msg"].toString(), QStringLiteral("删除失败"));
    // Checked once after all the refusals: a text changed, added or deleted by any of them would
    // show in one of the two lists.
    EXPECT_EQ(contents(org), QStringList{"保留"});
    EXPECT_EQ(contents("other-token"), QStringList{"别人的"});
}

}  // namespace

// The local platform's IM service: signed in with the token the platform's sign-in issues, filled
// from the platform's contacts, groups and conversations, and keeping every message in the
// platform's store across restarts. Requests go over TLS trusting only the platform's own CA.
#include "server/core/IMBridge.h"
#include "api/IMBridgeTestSupport.h"
#include "server/core/Commands.h"
#include "server/core/DeployFile.h"
#include "server/core/PlatformServer.h"
#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"
#include "sys/Json.h"
#include "sys/PropertyList.h"

#include <QUrl>

#include <future>

#include <httplib.h>

using namespace platformserver;

namespace {

// The platform knows the demo account by id 1, the IM service by number 100001. issueToken tells
// the two kinds of token apart by sign: -1 yields the account's IM token, 1 its platform session
// token.
constexpr qint64 kMasterAccountId = 1;
constexpr qint64 kMasterNumber = 100001;
constexpr qint64 kStudentNumber = 200001;

class IMBridgeTest : public apitest::IMBridgeFixture {
protected:
    // Sends a direct text from the demo account to the student and returns the whole answer, so
    // that callers can look at the code as well as at a body the service has changed.
    sys::Value sendText(const QString &token, const QString &text)
    {
        return post(QStringLiteral("/tessel/sendMsg"),
            {{"auth_token", token.toStdString()}, {"im_version", "1"},
                {"sender", std::to_string(kMasterNumber)}, {"sender_r", "6"},
                {"receiver", std::to_string(kStudentNumber)}, {"receiver_r", "2"}, {"chat_t", "0"},
                {"msg_t", "0"},
                {"body",
                    sys::Json::serialize(sys::Dictionary::create({{"content", text}}))
                        .toStdString()}});
    }

    // Looked up through _im at every call, so after a restart the checks read the store of the
    // service then running.
    const testsupport::FakeIMStore &im() const { return _im->server().store(); }
};

TEST_F(IMBridgeTest, AcceptsOnlyTheNewestTokenOfThePlatformSignIn)
{
    // Accepted once before it is replaced, so its later refusal is due to the newer sign-in and
    // not to a token that never worked.
    const QString first = _server->store().issueToken(-kMasterAccountId);
    EXPECT_EQ(post(QStringLiteral("/tessel/syncConfig"),
                  {{"auth_token", first.toStdString()}, {"im_version", "1"}})["code"]
                  .toInt(-1),
        0);

    // A new sign-in replaces the IM session; the platform's own session token is no IM token.
    const QString second = _server->store().issueToken(-kMasterAccountId);
    // Issued after the second IM token, which must still be accepted below: a platform session
    // token neither counts as an IM token nor replaces one.
    const QString platformToken = _server->store().issueToken(kMasterAccountId);
    for (const QString &token : {first, platformToken, QStringLiteral("made-up")}) {
        EXPECT_EQ(post(QStringLiteral("/tessel/syncConfig"),
                      {{"auth_token", token.toStdString()}, {"im_version", "1"}})["code"]
                      .toInt(),
            testsupport::FakeIMServer::kRefusedCode)
            << qPrintable(token);
    }
    EXPECT_EQ(post(QStringLiteral("/tessel/syncConfig"),
                  {{"auth_token", second.toStdString()}, {"im_version", "1"}})["code"]
                  .toInt(-1),
        0);
    const testsupport::FakeIMAccount *account = im().account(kMasterNumber, 6);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->imToken, second);
    EXPECT_EQ(account->name, QStringLiteral("林晓"));
}

TEST_F(IMBridgeTest, StartsWithThePlatformsContactsGroupsAndConversations)
{
    // Without a starting id, recordsAfter returns all the messages of the institution, which the
    // IM store must match one for one.
    const std::vector<sys::DictionaryPtr> records
        = _server->store().of(Store::kSeedInstitution).recordsAfter(QStringLiteral("messages"));
    // Stops the test here on an empty seed, as front() below needs at least one element.
    ASSERT_FALSE(records.empty());
    ASSERT_EQ(im().messages().size(), records.size());
    const testsupport::FakeIMMessage &first = im().messages().front();
    EXPECT_EQ(first.sender, kStudentNumber);
    EXPECT_EQ(first.senderRole, 2);
    EXPECT_EQ(first.receiverRole, 6);
    EXPECT_EQ(sys::Json::parse(first.body.toUtf8())["content"].toString(),
        records.front()->value("text").toString());

    // People are identified by number and role together, here 100001 as 6 and 200001 as 2.
    EXPECT_TRUE(im().contact({kMasterNumber, 6}, {kStudentNumber, 2}));
    const testsupport::FakeIMGroup *group = im().group(300001);
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->member(kMasterNumber, 6));
    EXPECT_TRUE(group->member(kStudentNumber, 2));
    // The seed names the owner and the administrators of each group.
    EXPECT_EQ(group->ownerNumber, kMasterNumber);
    EXPECT_EQ(group->ownerRole, 6);
    // The owner is held in ownerNumber and ownerRole and isn't flagged as an administrator, so
    // code that asks for a group's managers has to look at both places.
    EXPECT_FALSE(group->member(kMasterNumber, 6)->isAdmin);
    EXPECT_TRUE(group->member(kStudentNumber, 2)->isAdmin);
}

TEST_F(IMBridgeTest, KeepsMessagesBothWaysAcrossARestart)
{
    const QString token = _server->store().issueToken(-kMasterAccountId);
    ASSERT_EQ(sendText(token, QStringLiteral("周六上午见"))["code"].toInt(-1), 0);
    // Read from the platform's store and not from the IM service, to show that the message was
    // written through and not just held in memory.
    const sys::DictionaryPtr kept = _server->store()
                                        .of(Store::kSeedInstitution)
                                        .recordWhere(QStringLiteral("messages"),
                                            QStringLiteral("text"), QStringLiteral("周六上午见"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value("from").toInt(), kMasterNumber);
    const sys::DictionaryPtr conversation
        = _server->store()
              .of(Store::kSeedInstitution)
              .record(QStringLiteral("conversations"), kept->value("conversationId").toInt());
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->value("userNumber").toInt(), kStudentNumber);
    // The conversation has to move on with each message, so its last message id must be the id of
    // the one just kept.
    EXPECT_EQ(conversation->value("lastMessageId").toInt(), kept->value("id").toInt());

    // Another process (the student-says command) writes to the store; the service delivers it.
    const qint64 said = studentSays(
        _server->store(), QString::number(kStudentNumber), QStringLiteral("好的，谢谢老师"));
    ASSERT_GT(said, 0);
    // The service picks up the stored message on its own time, so the test waits up to five
    // seconds for it to become the newest one.
    ASSERT_TRUE(testsupport::waitUntil(
        [this] {
            return sys::Json::parse(im().messages().back().body.toUtf8())["content"].toString()
                == QStringLiteral("好的，谢谢老师");
        },
        5000));
    EXPECT_EQ(im().messages().back().sender, kStudentNumber);
    const size_t count = im().messages().size();

    // The restart fills the service again from the store. Both counts must equal the one taken
    // before: a higher one would mean that messages were written back a second time, a lower one
    // that some were lost.
    start();
    EXPECT_EQ(im().messages().size(), count);  // each message once, none lost
    EXPECT_EQ(_server->store()
                  .of(Store::kSeedInstitution)
                  .recordsAfter(QStringLiteral("messages"))
                  .size(),
        count);
}

TEST_F(IMBridgeTest, AnInstitutionsCouponLinkGoesOutAndIsKeptAsTheCouponsCard)
{
    const QString token = _server->store().issueToken(-kMasterAccountId);
    // The link is built from the server's own address, as the same path on another host isn't
    // taken for a coupon (see the loop below).
    const QString link = _server->baseUrl() + QStringLiteral("/c/1");
    const sys::Value answer = sendText(token, link);
    ASSERT_EQ(answer["code"].toInt(-1), 0);
    const sys::Value card = sys::Json::parse(answer["data"]["body"].toString().toUtf8());
    EXPECT_EQ(card["title"].toString(), QStringLiteral("新生立减100"));
    EXPECT_EQ(card["content"].toString(), QStringLiteral("有效期至2027-03-31"));
    EXPECT_EQ(card["url"].toString(), link);
    EXPECT_EQ(card["thumb"].toString(), _server->baseUrl() + "/images/discover-coupon.png");
    EXPECT_EQ(card["type"].toInt(), 1);
    // The text was sent with msg_t 0 and is kept as 5: the service changes both the type and the
    // body, and the platform's record must hold the changed form.
    EXPECT_EQ(im().messages().back().msgType, 5);
    const sys::DictionaryPtr kept = _server->store()
                                        .of(Store::kSeedInstitution)
                                        .recordsAfter(QStringLiteral("messages"))
                                        .back();
    EXPECT_EQ(kept->value("msgType").toInt(), 5);
    EXPECT_EQ(sys::Json::parse(kept->value("body").toString().toUtf8())["url"].toString(), link);

    // Anything but exactly one of the institution's coupon links stays a text.
    for (const QString &text :
        {_server->baseUrl() + QStringLiteral("/c/999"), link + QStringLiteral("?from=chat"),
            QStringLiteral("https://example.com/c/1"), QStringLiteral("看看这张券 ") + link}) {
        const sys::Value plain = sendText(token, text);
        ASSERT_EQ(plain["code"].toInt(-1), 0) << qPrintable(text);
        // A plain text gets no body in the answer; only a converted message carries one.
        EXPECT_TRUE(plain["data"]["body"].isNil()) << qPrintable(text);
        EXPECT_EQ(im().messages().back().msgType, 0) << qPrintable(text);
    }
}

TEST_F(IMBridgeTest, WhatAnAccountHasReadOfAGroupSurvivesARestart)
{
    constexpr qint64 kGroupId = 300001;
    const QString token = _server->store().issueToken(-kMasterAccountId);
    // Both positions in the request are 0, so a drop in the number can't come from the request and
    // must come from what the service remembers. A missing entry gives -1, which can't be mistaken
    // for "all read".
    const auto unread = [&] {
        return post(QStringLiteral("/tessel/polling"),
            {{"auth_token", token.toStdString()}, {"im_version", "1"}, {"user_last_msg_id", "0"},
                {"groups_last_msg_id",
                    QStringLiteral("[{\"group_id\":%1,\"last_msg_id\":0}]")
                        .arg(kGroupId)
                        .toStdString()}})["data"]["unread_number"]
            .at(0)["num"]
            .toInt(-1);
    };
    const qint64 before = unread();
    ASSERT_GT(before, 0) << "the seed holds group messages of others";
    // A restart before anything is read must not count the seeded messages as read. The same token
    // is used on, so it has to stay valid across the restart too.
    start();
    EXPECT_EQ(unread(), before);

    // No separate call marks the group as read; fetching its messages is what takes the number to
    // 0.
    ASSERT_EQ(post(QStringLiteral("/tessel/getMsg"),
                  {{"auth_token", token.toStdString()}, {"im_version", "1"},
                      {"group_id", std::to_string(kGroupId)}})["code"]
                  .toInt(-1),
        0);
    EXPECT_EQ(unread(), 0);
    start();
    EXPECT_EQ(unread(), 0);
}

TEST_F(IMBridgeTest, TheDeploymentPointsTheAppsIMClientHere)
{
    const QString path = _dir.filePath(QStringLiteral("DeployConfig.plist"));
    QString error;
    // The bridge's own entries go in as the last argument, and the file is read back from disk, so
    // the checks cover what an app would find there.
    ASSERT_TRUE(writeDeployConfig(path, _server->baseUrl(), QStringLiteral("a1b2c3d4"),
        _server->tlsFiles().caCertificate, &error, _im->deployEntries()))
        << qPrintable(error);
    const sys::Value config = sys::PropertyList::readFile(path);
    EXPECT_EQ(config["hostIMProduction"].toString(), _im->server().httpsBaseUrl());
    EXPECT_EQ(config["imSocketProduction"].toString(), _im->server().webSocketUrl().toString());
    EXPECT_FALSE(config["imSocketTokenWord"].toString().isEmpty());
    // The platform's own address must stay as it is beside the IM entries.
    EXPECT_EQ(config["hostOrgApi"].toString(), _server->baseUrl());
}

TEST_F(IMBridgeTest, TheDemoGroupStartsWithFilesOverTwoPages)
{
    // The art group belongs to the employee (account 2), who uploaded its files; the demo
    // account is a plain member there and may delete none of them.
    const std::string ownerToken = _server->store().issueToken(-2).toStdString();
    const std::string memberToken = _server->store().issueToken(-kMasterAccountId).toStdString();
    // Lists one page of the files: last_file_id 0 gives the first page, and the id of a page's
    // last file gives the page after it.
    auto listAs = [&](const std::string &token, qint64 last) {
        return post(QStringLiteral("/group/listFile"),
            {{"auth_token", token}, {"im_version", "1"}, {"group_id", "300002"},
                {"last_file_id", std::to_string(last)}})["data"]["list"];
    };
    auto list = [&](qint64 last) { return listAs(ownerToken, last); };
    // Entry 1 is the PDF. The plain member gets 0 for it while the owner gets 1 further down, so
    // the mark depends on who asks.
    EXPECT_EQ(listAs(memberToken, 0).at(1)["show_delete"].toInt(), 0);
    const sys::Value first = list(0);
    ASSERT_EQ(first.array()->count(), 20);
    // The art group holds 23 files: a full page of 20, then the 3 that follow the id at index 19.
    EXPECT_EQ(list(first.at(19)["id"].toInt()).array()->count(), 3);
    // Newest first: the picture, the PDF, then the pinned document no one may delete.
    const sys::Value picture = first.at(0);
    const sys::Value pdf = first.at(1);
    const sys::Value pinned = first.at(2);
    EXPECT_EQ(picture["file_type"].toString(), QStringLiteral("png"));
    EXPECT_EQ(pdf["file_type"].toString(), QStringLiteral("pdf"));
    EXPECT_EQ(pdf["support_preview"].toInt(), 1);
    EXPECT_EQ(pdf["show_delete"].toInt(), 1);
    // The pinned document shows 0 even to the group's owner, so here the file itself decides and
    // not the account.
    EXPECT_EQ(pinned["show_delete"].toInt(), 0);

    const int port = QUrl(_im->server().httpsBaseUrl()).port();
    const std::string ca = _server->tlsFiles().caCertificate.toStdString();
    // Only the path of the URL is used; host and port are those of the running IM service, so a
    // query in the URL would be dropped.
    auto fetch = [&](const QString &url) {
        const std::string path = QUrl(url).path().toStdString();
        // The blocking Get runs on its own thread while this one stays in waitUntil, where Qt's
        // events go on being handled; a Get made here directly would hold them up. Port,
        // certificate path and URL path are copied into the task.
        auto answer = std::async(std::launch::async, [port, ca, path] {
            httplib::SSLClient client("127.0.0.1", port);
            // The platform's CA is the one given to the client, and with verification on, a
            // certificate it didn't sign makes the request fail.
            client.set_ca_cert_path(ca.c_str());
            client.enable_server_certificate_verification(true);
            const auto r = client.Get(path.c_str());
            // A failed request gives an empty body, so the checks on the content below fail
            // instead of reading a null result.
            return r ? r->body : std::string();
        });
        testsupport::waitUntil([&answer] {
            return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        return QByteArray::fromStdString(answer.get());
    };
    EXPECT_TRUE(picture["file_url"].toString().startsWith(_im->server().httpsBaseUrl()));
    // The first bytes are compared, so an error page served under the file's address wouldn't pass
    // for the picture or the PDF.
    EXPECT_TRUE(fetch(picture["file_url"].toString()).startsWith("\x89PNG"));
    EXPECT_TRUE(fetch(pdf["file_url"].toString()).startsWith("%PDF-"));
    // Asked with the member's token: an account that may not delete the file may still preview it.
    const QString preview = post(QStringLiteral("/group/previewFile"),
        {{"auth_token", memberToken}, {"im_version", "1"}, {"group_id", "300002"},
            {"file_id", std::to_string(pdf["id"].toInt())}})["data"]["url"]
                                .toString();
    EXPECT_TRUE(preview.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(fetch(preview).contains("Course-Plan.pdf"));
}

}  // namespace

TEST_F(IMBridgeTest, GroupDetailsCarryTheirCourseSourceOrNone)
{
    const std::string token = _server->store().issueToken(-kMasterAccountId).toStdString();
    auto detail = [&](const char *group) {
        return post(QStringLiteral("/tessel/getGroupProfile2"),
            {{"auth_token", token}, {"im_version", "1"}, {"group_id", group}})["data"];
    };
    // The piano group's course with its three main teachers, who are members as well.
    const sys::Value piano = detail("300001");
    EXPECT_EQ(piano["group_source"]["course"].toString(), QStringLiteral("钢琴启蒙（周六班）"));
    // The array is checked before its count and entries are read, since a missing list would give
    // a null pointer.
    const sys::ArrayPtr teachers = piano["group_source"]["major_teacher_list"].array();
    ASSERT_TRUE(teachers);
    ASSERT_EQ(teachers->count(), 3);
    EXPECT_EQ(teachers->at(0)["user_name"].toString(), QStringLiteral("王雅琴"));
    EXPECT_EQ(piano["membercount"].toInt(), 32);
    EXPECT_TRUE(piano["notice"].isDictionary());
    // The art group's course names no teacher; the calligraphy group has no course at all.
    const sys::Value art = detail("300002");
    EXPECT_TRUE(art["group_source"].isDictionary());
    // A course without teachers still carries a list, an empty one, so a reader of the answer can
    // tell it from a group without a course.
    EXPECT_EQ(art["group_source"]["major_teacher_list"].array()->count(), 0);
    // Without a course the key itself is left out; contains() is used because reading the key
    // would give nil for a null value as well.
    EXPECT_FALSE(detail("300003").dictionary()->contains(QStringLiteral("group_source")));
}

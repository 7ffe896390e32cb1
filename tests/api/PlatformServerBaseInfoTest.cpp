// The institution's base information against the local platform server, through the app's own
// calls: the audit states the seed shows, the main categories and the choice of one, the logo
// and the voice greeting, each of them one of the server's own uploads, served back to play.
#include "api/APIInstitutionWrapper.h"
#include "api/PlatformServerTestSupport.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQHTTPClient.h"
#include "api/ZQPerson.h"
#include "support/TestSupport.h"
#include "sys/HttpClient.h"

using namespace platformserver;
using namespace platformtest;

namespace {

// Runs the app's own request functions against the local server and compares what they report with
// the base information read back afterwards. send, voiceDetail, upload and fetch each turn a
// callback-style call into a blocking one: start it, wait, return the result. The usual path is
// upload, save a reference to the stored file, read the base information, then fetch the address
// it gives. Refused calls are mixed in between to show that they leave earlier state alone. The
// tests sign in first, as they act on the signed-in institution.
class PlatformServerBaseInfoTest : public PlatformServerFixture {
protected:
    using Call = void (*)(const sys::DictionaryPtr &, APISuccessBlock, APIFailureBlock, QObject *);
    // Takes the app's function as a pointer, so one helper serves the category, logo and greeting
    // calls that share this signature. A refusal ends the wait as well and comes back with
    // succeeded false; the check here is for an answer of either kind.
    ServerOutcome send(Call call, const sys::DictionaryPtr &param)
    {
        ServerOutcome o;
        // Both callbacks write into the local outcome through its address, so the wait has to come
        // before the return.
        call(param, serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    }
    ServerOutcome voiceDetail()
    {
        // This call takes no parameters and so does not fit the Call signature that send expects.
        ServerOutcome o;
        APIInstitutionWrapper::getVoiceInfoDetailSuccess(
            serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    }
    // The file upload as the base-information and voice screens send it; its "data".
    sys::Value upload(const QByteArray &bytes, const QString &name, const QString &type)
    {
        // Stays nil when the upload fails, which the status check at the end then reports.
        sys::Value stored;
        bool done = false;
        ZQHTTPClient client(ZQDeployEnv::sharedInstance()->hostOrgApi());
        client.POST(
            ZQHTTPClient::kFileUploadPath, nullptr,
            [&](ZQMultipartFormData &form) {
                form.appendPartWithFileData(bytes, ZQHTTPClient::kAttachmentName, name, type);
            },
            [&](const sys::HttpResponse &, const sys::Value &object) {
                stored = object;
                done = true;
            },
            [&](const sys::HttpResponse &, const sys::Error &) { done = true; }, &_context);
        // The failure callback sets done too, so a failed upload ends the wait at once instead of
        // running into the limit.
        EXPECT_TRUE(testsupport::waitUntil([&done] { return done; }, 15000));
        EXPECT_EQ(stored["status"].toInt(), 200);
        return stored["data"];
    }
    QByteArray fetch(const QString &url)
    {
        // The address is used whole, with host and port as the server gave them, so a wrong
        // address in the data shows up here as well.
        sys::HttpClient reader;
        sys::HttpResponse served;
        bool loaded = false;
        reader.send(sys::HttpRequest(sys::HttpMethod::Get, QUrl(url)), &_context,
            [&](const sys::HttpResponse &r) {
                served = r;
                loaded = true;
            });
        EXPECT_TRUE(testsupport::waitUntil([&loaded] { return loaded; }, 15000));
        // Any status but 200 gives empty bytes, which cannot equal the non-empty contents the
        // tests compare with.
        return served.status == 200 ? served.body : QByteArray();
    }
};

}  // namespace

TEST_F(PlatformServerBaseInfoTest, TheSeedShowsEachAuditStateAndNoGreeting)
{
    signIn();
    const ServerOutcome info = baseInfo();
    ASSERT_TRUE(info.succeeded) << qPrintable(info.error.message);
    // Status 2 is the state that comes with a reason; the 0 expected for the name is the state a
    // newly saved logo takes too.
    EXPECT_EQ(info.data["logo"]["status"].toInt(), 2);
    EXPECT_FALSE(info.data["logo"]["reason"].toString().isEmpty());
    EXPECT_TRUE(info.data["logo"]["url"].toString().startsWith(QStringLiteral("https://")))
        << "the logo's address is this run's";
    EXPECT_EQ(info.data["name"]["status"].toInt(), 0);
    EXPECT_EQ(info.data["summery"]["status"].toInt(), 2);
    EXPECT_GT(info.data["album"]["num"].toInt(), 0);
    // No greeting is told by the missing key, not by a false value, so the test looks for the key
    // itself. The same holds for audioUrl in the detail.
    EXPECT_FALSE(info.data["audio"].dictionary()->contains(QStringLiteral("isHave")));
    const ServerOutcome detail = voiceDetail();
    ASSERT_TRUE(detail.succeeded);
    EXPECT_FALSE(detail.data.dictionary()->contains(QStringLiteral("audioUrl")));
}

TEST_F(PlatformServerBaseInfoTest, OnlyAListedCategoryIsSaved)
{
    signIn();
    ServerOutcome list;
    APIInstitutionWrapper::getAllClassTypeWithLevel(
        QStringLiteral("1"), serverSucceedInto(&list), serverFailInto(&list), &_context);
    ASSERT_TRUE(wait(list));
    const sys::ArrayPtr subjects = list.data["subList"].array();
    // The third entry is used below, so the list must have more than two.
    ASSERT_TRUE(subjects && subjects->count() > 2);
    const sys::Value chosen = subjects->at(2);

    const ServerOutcome saved = send(APIInstitutionWrapper::saveLessonTypeTask,
        sys::Dictionary::create({{"subjectId", chosen["id"].toString()}}));
    ASSERT_TRUE(saved.succeeded) << qPrintable(saved.error.message);
    // Only the id was sent; the name that comes back is the one listed under that id.
    EXPECT_EQ(baseInfo().data["subject"]["subjectName"].toString(), chosen["name"].toString());

    // Three ways to name no listed category: the field missing, the field empty, and an id that is
    // not in the list.
    for (const sys::DictionaryPtr &param :
        {sys::Dictionary::create(), sys::Dictionary::create({{"subjectId", ""}}),
            sys::Dictionary::create({{"subjectId", "999"}})}) {
        EXPECT_FALSE(send(APIInstitutionWrapper::saveLessonTypeTask, param).succeeded);
    }
    // None of the three refusals cleared or replaced the category saved before.
    EXPECT_EQ(baseInfo().data["subject"]["subjectName"].toString(), chosen["name"].toString());
}

TEST_F(PlatformServerBaseInfoTest, ANewLogoIsAnUploadOfThisServerAndWaitsForReview)
{
    signIn();
    // Three opening bytes of a JPEG and 2000 bytes of filler. The 2003 bytes are compared with
    // what the server serves later.
    const QByteArray jpeg = QByteArray("\xff\xd8\xff") + QByteArray(2000, '\x11');
    const sys::Value stored = upload(jpeg, QStringLiteral("saveFore.jpg"), "image/jpg");
    ASSERT_FALSE(stored["storageId"].toString().isEmpty());

    // An id that belongs to no upload is refused, although the rest of the call matches the one
    // that succeeds below.
    EXPECT_FALSE(send(APIInstitutionWrapper::saveLogoTask,
        sys::Dictionary::create({{"storageId", "no-such-upload"}, {"id", 1}}))
                     .succeeded);
    const ServerOutcome saved = send(APIInstitutionWrapper::saveLogoTask,
        sys::Dictionary::create({{"storageId", stored["storageId"].toString()}, {"id", 1}}));
    ASSERT_TRUE(saved.succeeded) << qPrintable(saved.error.message);
    const sys::Value logo = baseInfo().data["logo"];
    // The seeded logo had status 2 and a reason. Saving a new one must reset both, or the old
    // refusal would be shown beside the new picture.
    EXPECT_EQ(logo["status"].toInt(), 0);
    EXPECT_EQ(logo["reason"].toString(), QString());
    // Compared byte for byte, so the server has to keep the upload as it was sent.
    EXPECT_EQ(fetch(logo["url"].toString()), jpeg);
    // The account data, whose picture the management hub shows, follows the new logo.
    ServerOutcome account;
    APIInstitutionWrapper::POSTHttp(QString::fromLatin1(ZQPerson::kAccountDataPath), nullptr,
        platformtest::serverSucceedInto(&account), platformtest::serverFailInto(&account),
        &_context);
    ASSERT_TRUE(wait(account));
    EXPECT_EQ(account.data["avatar"].toString(), logo["url"].toString());
}

TEST_F(PlatformServerBaseInfoTest, AGreetingIsAddedPlayedBackAndDeleted)
{
    signIn();
    // The three letters that open an ID3 tag, as at the start of many MP3 files, and 3000 bytes of
    // filler.
    const QByteArray mp3 = QByteArray("ID3") + QByteArray(3000, '\x5a');
    const sys::Value stored = upload(mp3, QStringLiteral("mp3record.mp3"), "audio/mp3");
    // A greeting is saved by the upload's address, where the logo is saved by its storageId.
    const QString url = stored["url"].toString();
    ASSERT_FALSE(url.isEmpty());

    EXPECT_FALSE(send(APIInstitutionWrapper::addVoiceInfoDetail,
        sys::Dictionary::create(
            {{"audio_url", "https://elsewhere.example/a.mp3"}, {"audio_length", "12"}}))
                     .succeeded)
        << "only this server's own uploads are kept";
    const ServerOutcome added = send(APIInstitutionWrapper::addVoiceInfoDetail,
        sys::Dictionary::create({{"audio_url", url}, {"audio_length", "12"}}));
    ASSERT_TRUE(added.succeeded) << qPrintable(added.error.message);
    // The server hands out this id, and the deletion below needs it.
    const qint64 audioId = added.data["audioId"].toInt();
    EXPECT_GT(audioId, 0);
    EXPECT_GT(added.data["updateTime"].toDouble(), 0);

    EXPECT_TRUE(baseInfo().data["audio"].dictionary()->contains(QStringLiteral("isHave")));
    const ServerOutcome detail = voiceDetail();
    // The length was sent as the text "12" and is read back as a number.
    EXPECT_EQ(detail.data["audioLength"].toInt(), 12);
    EXPECT_EQ(detail.data["audioId"].toInt(), audioId);
    EXPECT_EQ(fetch(detail.data["audioUrl"].toString()), mp3);

    // The next id up belongs to no greeting and is refused. The deletion that follows still
    // succeeds, so the refused call had not removed the real one.
    EXPECT_FALSE(send(APIInstitutionWrapper::deleteVoiceWithParam,
        sys::Dictionary::create({{"audio_id", audioId + 1}}))
                     .succeeded);
    ASSERT_TRUE(send(APIInstitutionWrapper::deleteVoiceWithParam,
        sys::Dictionary::create({{"audio_id", audioId}}))
                    .succeeded);
    // Both keys are gone again, which is how the seed looked before any greeting was added.
    EXPECT_FALSE(baseInfo().data["audio"].dictionary()->contains(QStringLiteral("isHave")));
    EXPECT_FALSE(voiceDetail().data.dictionary()->contains(QStringLiteral("audioUrl")));
}

// Grabbing a lead against the local platform server, through the app's own calls: the message
// (text, or an uploaded voice the grab list can play), the bid that moves a new lead to the
// grabbed ones or answers false for one taken meanwhile, and the complaint the server keeps.
#include "api/APIInstitutionWrapper.h"
#include "api/PlatformServerTestSupport.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQHTTPClient.h"
#include "server/core/Commands.h"
#include "support/TestSupport.h"
#include "sys/HttpClient.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace platformserver;
using namespace platformtest;

namespace {

// The seed's new lead and one already bid on.
const QString kGrabNewLead = QStringLiteral("P005003");
const QString kGrabBidLead = QStringLiteral("P005001");

// The app calls report what the server answered, while seed and lead read its store directly, so a
// test can compare the answer with what was really kept.
class PlatformServerGrabTest : public PlatformServerFixture {
protected:
    InstitutionData seed() { return _server->store().of(Store::kSeedInstitution); }
    // Looks the lead up again on each call, so calling it after a request shows the state that
    // request left. The tests dereference the result at once, so the id has to exist in the seed.
    sys::DictionaryPtr lead(const QString &purchaseId)
    {
        return seed().recordWhere(
            QStringLiteral("grab_students"), QStringLiteral("purchaseId"), purchaseId);
    }
    // Success is not expected here, only an answer, because some tests send messages that must be
    // refused. The defaults make it a plain text message without a voice.
    ServerOutcome sendMessage(const QString &purchaseId, const QString &text,
        const QString &voiceUrl = QStringLiteral(""), qint64 voiceLen = 0,
        const QString &storageId = QStringLiteral(""))
    {
        ServerOutcome o;
        APIInstitutionWrapper::sendMsgToStudentWithPurchaseId(purchaseId, QStringLiteral("100001"),
            text, voiceUrl, voiceLen, storageId, serverSucceedInto(&o), serverFailInto(&o),
            &_context);
        EXPECT_TRUE(wait(o));
        return o;
    }
    // A bid has two levels of outcome: succeeded tells whether the server accepted the request,
    // and data["result"] whether the bid won. A lost bid is a successful call with false.
    ServerOutcome bid(const QString &purchaseId)
    {
        ServerOutcome o;
        APIInstitutionWrapper::grabStudentWithPurchaseId(purchaseId, QStringLiteral("100001"),
            serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    }
    ServerOutcome feedback(const QString &purchaseId, qint64 reason, const QString &text)
    {
        ServerOutcome o;
        APIInstitutionWrapper::grabStudentFeedbackWithPurchaseId(purchaseId,
            QStringLiteral("100001"), reason, text, serverSucceedInto(&o), serverFailInto(&o),
            &_context);
        EXPECT_TRUE(wait(o));
        return o;
    }
    // The storage upload as the 留言 screen sends it; its "result".
    sys::Value uploadVoice(const QByteArray &bytes)
    {
        sys::Value stored;
        bool done = false;
        ZQHTTPClient::clearCookie();
        ZQHTTPClient::shareInstance()->POST(
            ZQHTTPClient::kStorageUploadPath,
            sys::Dictionary::create({{"number", "100001"}, {"type", "file"}, {"watermark", 0}}),
            [&bytes](ZQMultipartFormData &form) {
                form.appendPartWithFileData(bytes, ZQHTTPClient::kAttachmentName,
                    QStringLiteral("sendVoice.mp3"), QStringLiteral("audio/mp3"));
            },
            [&](const sys::HttpResponse &, const sys::Value &object) {
                stored = object;
                done = true;
            },
            [&](const sys::HttpResponse &, const sys::Error &) { done = true; }, &_context);
        // Both blocks set done, so a failed upload ends the wait at once and leaves stored unset
        // for the code check below, instead of running into the 15 seconds.
        EXPECT_TRUE(testsupport::waitUntil([&done] { return done; }, 15000));
        EXPECT_EQ(stored["code"].toInt(), 1);
        return stored["result"];
    }
    sys::HttpResponse fetch(const QString &url)
    {
        // The client and the flags are locals that the callback refers to, so the function must
        // not return before the wait is over.
        sys::HttpClient reader;
        sys::HttpResponse served;
        bool loaded = false;
        reader.send(sys::HttpRequest(sys::HttpMethod::Get, QUrl(url)), &_context,
            [&](const sys::HttpResponse &r) {
                served = r;
                loaded = true;
            });
        EXPECT_TRUE(testsupport::waitUntil([&loaded] { return loaded; }, 15000));
        return served;
    }
};

}  // namespace

TEST_F(PlatformServerGrabTest, ATextMessageThenTheBidMovesANewLeadToTheGrabbedOnes)
{
    signIn();
    ASSERT_EQ(lead(kGrabNewLead)->value("status").toInt(), 0);
    // The address comes without a storage id, so there is no uploaded voice behind it and the
    // lead's voiceUrl has to stay empty.
    const ServerOutcome sent = sendMessage(kGrabNewLead, QStringLiteral("周末可以试听"),
        QStringLiteral("https://elsewhere.example/voice.mp3"));
    ASSERT_TRUE(sent.succeeded) << qPrintable(sent.error.message);
    const sys::DictionaryPtr messaged = lead(kGrabNewLead);
    EXPECT_EQ(messaged->value("note").toString(), QStringLiteral("周末可以试听"));
    EXPECT_EQ(messaged->value("voiceUrl").toString(), QString())
        << "an address the caller names is never kept";
    // The message is kept twice: as the note on the lead and as one record of its own that names
    // the lead.
    const Page kept = seed().records(QStringLiteral("grab_messages"), 1, 10);
    ASSERT_EQ(kept.items.size(), 1u);
    EXPECT_EQ(kept.items.front()->value("purchaseId").toString(), kGrabNewLead);

    const ServerOutcome won = bid(kGrabNewLead);
    ASSERT_TRUE(won.succeeded) << qPrintable(won.error.message);
    EXPECT_TRUE(won.data["result"].toBool());
    EXPECT_EQ(lead(kGrabNewLead)->value("status").toInt(), 1);
    EXPECT_EQ(lead(kGrabNewLead)->value("type").toInt(), 1) << "now among the grabbed leads";

    // The second bid on the same lead is answered normally with false, unlike the unknown id
    // below, which fails the call with kCodeNotFound.
    const ServerOutcome again = bid(kGrabNewLead);
    ASSERT_TRUE(again.succeeded);
    EXPECT_FALSE(again.data["result"].toBool()) << "a lead is bid on once";
    EXPECT_FALSE(bid(kGrabBidLead).data["result"].toBool());

    const ServerOutcome unknown = bid(QStringLiteral("P999"));
    EXPECT_FALSE(unknown.succeeded);
    EXPECT_EQ(unknown.error.code, kCodeNotFound);
}

// Follows one voice all the way round: upload it, send its storage id with a message, read the
// address kept on the lead, and fetch the same bytes from there.
TEST_F(PlatformServerGrabTest, AVoiceMessageIsServedBackForTheGrabList)
{
    signIn();
    // 4003 bytes that open with the ID3 tag marker. The upload claims audio/mp3, yet the file is
    // expected back as audio/mpeg.
    const QByteArray voice = QByteArray("ID3") + QByteArray(4000, '\x5a');
    const sys::Value result = uploadVoice(voice);
    const QString storageId = result["id"].toString();
    ASSERT_FALSE(storageId.isEmpty());

    // Both an outside address and a storage id are given; the check on stored shows that the id
    // decides and the address is dropped.
    const ServerOutcome sent = sendMessage(kGrabNewLead, QStringLiteral(""),
        QStringLiteral("https://elsewhere.example/x.mp3"), 7, storageId);
    ASSERT_TRUE(sent.succeeded) << qPrintable(sent.error.message);
    const sys::DictionaryPtr messaged = lead(kGrabNewLead);
    // Stored by the marker that every reply turns into this run's address.
    const QString stored = messaged->value("voiceUrl").toString();
    EXPECT_EQ(stored, QStringLiteral("orbilo-base:/files/") + storageId);
    // The store is read directly here, not through a reply, so the test has to put the server's
    // address in place of the marker itself.
    const QString url = QString(stored).replace(QStringLiteral("orbilo-base:"), _server->baseUrl());
    EXPECT_EQ(messaged->value("voiceLen").toInt(), 7);
    const sys::HttpResponse served = fetch(url);
    ASSERT_TRUE(served.ok()) << qPrintable(served.error.message);
    EXPECT_EQ(served.body, voice);
    EXPECT_EQ(served.header("Content-Type"), QByteArray("audio/mpeg"));

    struct Case {
        const char *name;
        QString storageId;
        qint64 voiceLen;
        QString message;
    };
    // Each row is wrong in one respect only: the unknown id comes with a valid length, and the
    // negative length with the id that was just accepted. The message therefore shows which check
    // refused it.
    const QList<Case> refused = {
        {"an unknown storage id", QStringLiteral("0123456789abcdef01234567"), 3,
            QStringLiteral("语音不存在")},
        {"a negative length", storageId, -1, QStringLiteral("参数错误")},
    };
    for (const Case &c : refused) {
        const ServerOutcome o = sendMessage(
            kGrabNewLead, QStringLiteral("x"), QStringLiteral(""), c.voiceLen, c.storageId);
        EXPECT_FALSE(o.succeeded) << c.name;
        EXPECT_EQ(o.error.message, c.message) << c.name;
    }
    EXPECT_EQ(lead(kGrabNewLead)->value("voiceUrl").toString(), stored)
        << "refusals change nothing";
}

// A lead that another institution got first has status -1, where one won by a bid has 1. The
// bidder learns of it from the false result, not from an error.
TEST_F(PlatformServerGrabTest, ALeadTakenMeanwhileAnswersTheBidWithFalse)
{
    signIn();
    EXPECT_FALSE(grabTaken(_server->store(), QStringLiteral("P999")));
    EXPECT_FALSE(grabTaken(_server->store(), kGrabBidLead)) << "only a new lead can be taken";
    // The refused takings above must leave this lead alone, since taking it succeeds only while
    // its status is still 0.
    ASSERT_TRUE(grabTaken(_server->store(), kGrabNewLead));
    EXPECT_EQ(lead(kGrabNewLead)->value("status").toInt(), -1);

    // A message is still accepted for a lead that is already gone; only the bid reveals the loss.
    ASSERT_TRUE(sendMessage(kGrabNewLead, QStringLiteral("您好")).succeeded);
    const ServerOutcome lost = bid(kGrabNewLead);
    ASSERT_TRUE(lost.succeeded);
    EXPECT_FALSE(lost.data["result"].toBool());
    EXPECT_EQ(lead(kGrabNewLead)->value("status").toInt(), -1);
}

// Eight bids and one taking compete for a single new lead. Whatever the order, exactly one may
// succeed. No message is sent first, so a bid doesn't depend on one.
TEST_F(PlatformServerGrabTest, OfBidsAtOnceOnTheLastSeatOneWins)
{
    const QString token = signInAs(kMasterMobile, kPassword);
    // Counted from eight threads at once, hence atomic.
    std::atomic<int> won = 0;
    std::atomic<int> lost = 0;
    std::vector<std::thread> bidders;
    for (int i = 0; i < 8; ++i) {
        bidders.emplace_back([&] {
            const sys::DictionaryPtr answer = signedPost(QStringLiteral("/app/rtb/bid.do"), token,
                {{"purchaseId", kGrabNewLead.toStdString()}, {"teacherId", "100001"}});
            // A missing answer or an error code counts as neither won nor lost, so the later sum
            // of 8 also proves that every bid was answered. The default of -1 keeps a reply
            // without a code from passing as 0.
            if (answer && answer->value("code").toInt(-1) == 0)
                ++(answer->value("data")["result"].toBool() ? won : lost);
        });
    }
    // The command line's taking races them as another institution would.
    const bool taken = grabTaken(_server->store(), kGrabNewLead);
    // The threads refer to locals of this test and add to the counters, so all must have ended
    // before the counters are read or the test returns.
    for (std::thread &b : bidders)
        b.join();
    // If the taking comes first, taken is true, won is 0, lost is 8 and the status ends at -1. If
    // a bid comes first, taken is false, won is 1, lost is 7 and the status ends at 1.
    EXPECT_EQ(won + (taken ? 1 : 0), 1);
    EXPECT_EQ(won + lost, 8);
    EXPECT_EQ(lead(kGrabNewLead)->value("status").toInt(), taken ? -1 : 1);
}

// The refusal must also come before any change, so the lead is checked to be still new afterwards.
TEST_F(PlatformServerGrabTest, OnlyTheMasterBids)
{
    const QString employee = employeeToken();
    ASSERT_FALSE(employee.isEmpty());
    EXPECT_EQ(refusalOf(QStringLiteral("/app/rtb/bid.do"), employee,
                  {{"purchaseId", kGrabNewLead.toStdString()}, {"teacherId", "100002"}}),
        QStringLiteral("只有机构管理员可以抢单"));
    EXPECT_EQ(lead(kGrabNewLead)->value("status").toInt(), 0);
}

TEST_F(PlatformServerGrabTest, KeepsTheComplaintAndRefusesIncompleteOnes)
{
    signIn();
    const ServerOutcome filed = feedback(kGrabBidLead, 5, QStringLiteral("学生联系不上"));
    ASSERT_TRUE(filed.succeeded) << qPrintable(filed.error.message);
    const Page kept = seed().records(QStringLiteral("grab_feedback"), 1, 10);
    ASSERT_EQ(kept.items.size(), 1u);
    EXPECT_EQ(kept.items.front()->value("purchaseId").toString(), kGrabBidLead);
    EXPECT_EQ(kept.items.front()->value("reason").toInt(), 5);
    EXPECT_EQ(kept.items.front()->value("text").toString(), QStringLiteral("学生联系不上"));

    struct Case {
        QString purchaseId;
        qint64 reason;
        QString text;
        qint64 code;
    };
    // Reasons 0 and 6 lie just outside the range, of which 5 was accepted above. Text of nothing
    // but whitespace counts as missing. The last row is complete, so only its unknown lead can be
    // the cause, and the code differs accordingly.
    const QList<Case> refused = {
        {kGrabBidLead, 0, QStringLiteral("x"), kCodeBadRequest},
        {kGrabBidLead, 6, QStringLiteral("x"), kCodeBadRequest},
        {kGrabBidLead, 5, QStringLiteral(" \t"), kCodeBadRequest},
        {QStringLiteral("P999"), 1, QStringLiteral("学生无意找老师"), kCodeNotFound},
    };
    for (const Case &c : refused) {
        const ServerOutcome o = feedback(c.purchaseId, c.reason, c.text);
        EXPECT_FALSE(o.succeeded) << c.reason;
        EXPECT_EQ(o.error.code, c.code) << c.reason;
    }
    // Still the one complaint filed at the start: none of the refused ones left a record.
    EXPECT_EQ(seed().records(QStringLiteral("grab_feedback"), 1, 10).items.size(), 1u);
}

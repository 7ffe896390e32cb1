// Requests that read a state, decide on it and write, sent by many real clients at the very same
// moment against the running server: a cash charge of one sign-up, the sign-up of one collected
// fee, a lesson confirmation opened while it is confirmed, one dispatched student accepted and
// refused at once. Each acts once, and every other request gets the answer it gets after it.
#include "api/PlatformServerTestSupport.h"

#include "server/core/ConsumeRoutes.h"
#include "server/core/SignUpFormRoutes.h"
#include "sys/Decimal.h"

#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace platformserver;
using namespace platformtest;

namespace {

class PlatformServerRacesTest : public PlatformServerFixture {
protected:
    InstitutionData seed() { return _server->store().of(Store::kSeedInstitution); }

    // A client whose connection is open before the race starts, so that the requests of every
    // thread reach the server's workers at the same moment rather than one handshake apart.
    struct Client {
        Client(quint16 port, const QString &ca) : http("127.0.0.1", port)
        {
            http.set_ca_cert_path(ca.toStdString().c_str());
            http.set_keep_alive(true);
            http.Get("/coupon-m/rule.html");
        }
        // "0" for code 0, else the refusal's message; "none" when no answer came.
        QString post(const QString &path, const QString &token, const httplib::Params &fields)
        {
            httplib::Params form = signedForm(path, token, QDateTime::currentSecsSinceEpoch());
            form.insert(fields.begin(), fields.end());
            const sys::DictionaryPtr answer = json(http.Post(path.toStdString().c_str(), form));
            if (!answer)
                return QStringLiteral("none");
            return answer->value("code").toInt(-1) == 0 ? QStringLiteral("0")
                                                        : answer->value("msg").toString();
        }
        httplib::SSLClient http;
    };

    using Clients = std::vector<std::unique_ptr<Client>>;
    Clients clients(int count)
    {
        Clients made;
        for (int i = 0; i < count; ++i)
            made.push_back(std::make_unique<Client>(_port, _server->tlsFiles().caCertificate));
        return made;
    }

    // Runs `request` once with each client, each on a thread of its own, released together;
    // answers how often each answer came.
    static std::map<std::string, int> atOnce(
        Clients &clients, const std::function<QString(Client &, int)> &request)
    {
        std::latch start(std::ptrdiff_t(clients.size()));
        std::mutex mutex;
        std::map<std::string, int> answers;
        std::vector<std::thread> threads;
        for (size_t i = 0; i < clients.size(); ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                const QString answer = request(*clients[i], int(i));
                std::lock_guard lock(mutex);
                ++answers[answer.toStdString()];
            });
        }
        for (std::thread &t : threads)
            t.join();
        return answers;
    }

    sys::DictionaryPtr signUp(const QString &id)
    {
        return seed().recordWhere(
            QStringLiteral("signups"), QStringLiteral("signupPurchaseId"), id);
    }
};

using Answers = std::map<std::string, int>;

TEST_F(PlatformServerRacesTest, TwentyCashChargesOfOneSignUpAtOnceChargeItOnce)
{
    const QString owner = signInAs(kMasterMobile, kPassword);
    const QString charge = QStringLiteral("/app/baoming/payByCash.do");
    Clients racers = clients(20);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const sys::Value made = dataOf(QStringLiteral("/app/baoming/signup.do"), owner,
            {{"studentName", "并发" + std::to_string(round)}, {"studentMobile", "13912340088"},
                {"courseInfos",
                    R"([{"orgCourseNumber": "OC3103", "count": 1, "discount": 100,)"
                    R"( "preferential": "0", "payPrice": "80.3"}])"},
                {"totalPrice", "80.3"}});
        const QString id = made["signupPurchaseId"].toString();
        ASSERT_FALSE(id.isEmpty());
        const Answers answers = atOnce(racers, [&](Client &client, int) {
            return client.post(charge, owner, {{"signupPurchaseId", id.toStdString()}});
        });
        ASSERT_EQ(answers, (Answers{{"0", 1}, {"该报名已付款", 19}}));
        const sys::DictionaryPtr paid = signUp(id);
        ASSERT_TRUE(paid);
        EXPECT_EQ(paid->value("status").toInt(), kSignUpStatusDone);
        EXPECT_EQ(paid->value("payTypeStr").toString(), QStringLiteral("现金"));
        // A charge after the race is answered as the losers were, and changes nothing.
        EXPECT_EQ(refusalOf(charge, owner, {{"signupPurchaseId", id.toStdString()}}),
            QStringLiteral("该报名已付款"));
        EXPECT_EQ(signUp(id)->value("payTime").toInt(), paid->value("payTime").toInt());
    }
}

TEST_F(PlatformServerRacesTest, ACollectedFeeSignsUpOneStudentWhateverIsSentAtOnce)
{
    // A fee of 800 taken before its form (SP700003 of the seed): twenty forms for it at once.
    const QString owner = signInAs(kMasterMobile, kPassword);
    Clients racers = clients(20);
    const sys::DictionaryPtr fee = signUp(QStringLiteral("SP700003"));
    ASSERT_EQ(fee->value("status").toInt(), kSignUpStatusAwaitingSignUp);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(seed().saveRecord(QStringLiteral("signups"), fee->value("id").toInt(), fee));
        const Answers answers = atOnce(racers, [&](Client &client, int i) {
            return client.post(QStringLiteral("/app/baoming/signup.do"), owner,
                {{"studentName", "学员" + std::to_string(i)}, {"studentMobile", "13912340077"},
                    {"signupPurchaseId[]", "SP700003"},
                    {"courseInfos",
                        R"([{"orgCourseNumber": "C0001", "count": 1, "discount": 100,)"
                        R"( "preferential": "1600", "payPrice": "800"}])"},
                    {"totalPrice", "800"}});
        });
        ASSERT_EQ(answers, (Answers{{"0", 1}, {"该收费记录不能办理报名", 19}}));
        const sys::DictionaryPtr done = signUp(QStringLiteral("SP700003"));
        EXPECT_EQ(done->value("status").toInt(), kSignUpStatusDone);
        EXPECT_TRUE(done->value("studentName").toString().startsWith(QStringLiteral("学员")));
    }
}

TEST_F(PlatformServerRacesTest, ALessonConfirmationOpenedWhileItIsConfirmedTakesItsHoursOnce)
{
    // S2026120102: 4 hours left of 10 for 1000, confirmed 3 minutes (5.00) at a time.
    const QString owner = signInAs(kMasterMobile, kPassword);
    const auto order = [this] {
        return seed().recordWhere(kConsumeOrders, QStringLiteral("purchaseId"),
            sys::Value(QStringLiteral("S2026120102")));
    };
    const sys::Decimal before = *sys::Decimal::fromValue(order()->value("lastHours"));
    Clients racers = clients(16);
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const QString url = dataOf(QStringLiteral("/app/purchase/createSubmitPayUrl.do"), owner,
            {{"purchase_id", "S2026120102"}, {"length", "0.05"}, {"pay_money", "5"}})["url"]
                                .toString();
        ASSERT_FALSE(url.isEmpty());
        const std::string page = "/pay/faceSubmitDetail?url="
            + QString::fromLatin1(QUrl::toPercentEncoding(url)).toStdString();
        // The student's phone opens the page on most workers while taps confirm it on two.
        const Answers answers = atOnce(racers, [&](Client &client, int i) {
            const httplib::Result shown = i % 8 != 0
                ? client.http.Get(page)
                : client.http.Post(page, httplib::Params{{"confirm", "1"}});
            if (!shown)
                return QStringLiteral("none");
            const QString body = QString::fromStdString(shown->body);
            if (i % 8 != 0)
                return QStringLiteral("opened");
            // Taps after the first find it confirmed, before or inside the confirmation.
            return body.contains(QStringLiteral("确认成功")) ? QStringLiteral("confirmed")
                : body.contains(QStringLiteral("已确认"))    ? QStringLiteral("found confirmed")
                                                             : body;
        });
        ASSERT_EQ(answers, (Answers{{"opened", 14}, {"confirmed", 1}, {"found confirmed", 1}}));
        const std::optional<InstitutionRecord> kept = _server->store().anyRecordWhere(
            QStringLiteral("consume_confirmations"), QStringLiteral("token"),
            QUrlQuery(url.section(u'?', 1)).queryItemValue(QStringLiteral("token")));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->data->value("status").toInt(), 1);
        EXPECT_EQ(kept->data->value("open_status").toInt(), 1);
    }
    EXPECT_EQ(*sys::Decimal::fromValue(order()->value("lastHours")),
        *before.subtract(*sys::Decimal::fromString(QStringLiteral("0.05"))->multiply(kRounds)));
}

TEST_F(PlatformServerRacesTest, ADispatchedStudentAcceptedAndRefusedAtOnceIsAnsweredOnce)
{
    const QString owner = signInAs(kMasterMobile, kPassword);
    Clients racers = clients(20);
    const sys::DictionaryPtr pending = seed().recordWhere(QStringLiteral("recommend_orders"),
        QStringLiteral("dispatch_id"), sys::Value(qint64(5001)));
    ASSERT_TRUE(pending);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(seed().saveRecord(
            QStringLiteral("recommend_orders"), pending->value("id").toInt(), pending));
        const Answers answers = atOnce(racers, [&](Client &client, int i) {
            return client.post(i % 2 == 0 ? QStringLiteral("/app/recommend/accept2.do")
                                          : QStringLiteral("/app/recommend/reject2.do"),
                owner, {{"dispatch_id", "5001"}});
        });
        ASSERT_EQ(answers, (Answers{{"0", 1}, {"该生源已失效", 19}}));
        const QString state
            = seed()
                  .record(QStringLiteral("recommend_orders"), pending->value("id").toInt())
                  ->value("state")
                  .toString();
        EXPECT_TRUE(state == QLatin1String("received") || state == QLatin1String("rejected"))
            << qPrintable(state);
    }
}

}  // namespace

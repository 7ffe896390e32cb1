// The request path against the local platform server: after a sign-in, 10,000 signed list
// requests over keep-alive through the request queue, beside the same requests sent with raw
// QNetworkAccessManager (signed once), five at a time, so the client's own share shows. Prints
// the ratio of the medians, raw time over the queue's (1 would be no cost at all; the goal is
// at least 0.8).
#include "api/APIInstitutionWrapper.h"
#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/HTTPRequest.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "server/core/PlatformServer.h"
#include "sys/AppHome.h"
#include "sys/Crypto.h"
#include "sys/HttpClient.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRequests = 10000;
constexpr int kParallel = 5;
// Used both in the request address and, without its slashes, in the raw side's signature.
const QString kListPath = QStringLiteral("/app/rtb/list.do");

// Seconds per run of each side, for the ratio.
std::vector<double> rawSeconds;
// Each timed iteration appends one entry to its side's list, and main reads both after the
// benchmarks have finished.
std::vector<double> queueSeconds;

// Takes a copy, so sorting leaves the caller's order alone. Three runs of 3.1, 2.9 and 3.0 give
// 3.0; an even count gives the upper of the two middle values.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Session {
    platformserver::PlatformServer server;
    QString token;
    QString listUrl;
};

// The first call starts the server and signs in, and later calls return the same session. Both
// benchmarks call it before their timed loop, so the setup is not measured. The session is never
// deleted, so the server object lasts until the process ends.
Session *session()
{
    static Session *s = [] {
        auto *made = new Session;
        static QTemporaryDir data;
        platformserver::PlatformServer::Options options;
        options.dataFolder = data.path();
        options.appKey = DeployConfig::appKey();
        QString error;
        if (!made->server.start(options, &error))
            qFatal("server: %s", qPrintable(error));
        // The address is asked for after start(), and the overrides must be in place before the
        // sign-in sends its request.
        const QString base = made->server.baseUrl();
        DeployConfig::setOverridesForTesting(sys::Dictionary::create({
            {DeployConfig::kHostIApiKey, base + QStringLiteral("/app")},
            {DeployConfig::kHostTApiKey, base},
            {DeployConfig::kHostOrgApiKey, base},
            {DeployConfig::kHostMainStationKey, base},
            {DeployConfig::kHostMobileStationKey, base},
            {DeployConfig::kTrustedCAFileKey, made->server.tlsFiles().caCertificate},
        }));
        ZQDeployEnv::sharedInstance()->updateURLs();
        APISetup::install();
        // Turns the asynchronous sign-in into a blocking one. The callbacks may capture the loop
        // by reference because exec() returns only after one of them has called quit.
        QEventLoop loop;
        QObject context;
        APIInstitutionWrapper::loginMasterParam(
            sys::Dictionary::create(
                {{"mobile", "13800000001"}, {"password", "orbilo2026"}, {"countryCode", "+86"}}),
            [made, &loop](const HTTPRequestPtr &, const sys::Value &data) {
                made->token = data["auth_token"].toString();
                // The token is kept twice: in the session, where the raw benchmark reads it, and
                // in the current account.
                Common::shareInstance()->curAccount()->loginWithPerson(data["user_number"].toInt(),
                    made->token, ZQUserAccount::kAccountTypeMaster, nullptr, QString(""), 3);
                loop.quit();
            },
            [&loop](const HTTPRequestPtr &, const sys::Error &error) {
                qFatal("sign-in: %s", qPrintable(error.message));
                loop.quit();
            },
            &context);
        loop.exec();
        // Already carries a query, which is why the raw side appends its own parameters with "&".
        made->listUrl = base + kListPath + QStringLiteral("?type=0&next_cursor=1");
        return made;
    }();
    return s;
}

void BM_RawNetworkAccessManager(benchmark::State &state)
{
    Session *s = session();
    QNetworkAccessManager *manager = sys::HttpClient::networkManager();
    for (auto _ : state) {
        // Signed once per run: the server checks it like any other request.
        const QString stamp = QString::number(QDateTime::currentSecsSinceEpoch());
        QString signedPath = kListPath;
        // The signature covers the path without slashes, so "/app/rtb/list.do" is signed as
        // "apprtblist.do", between the token and the time stamp.
        signedPath.remove(u'/');
        const QString signature = sys::Crypto::md5Hex(
            (s->token + signedPath + stamp + DeployConfig::appKey()).toUtf8());
        const QUrl url(s->listUrl + QStringLiteral("&timestamp=") + stamp
            + QStringLiteral("&signature=") + signature + QStringLiteral("&auth_token=")
            + s->token);
        int started = 0;
        int finished = 0;
        QEventLoop loop;
        // Each finished reply starts the next request, which keeps five in flight until 10,000
        // have started; the last replies then only count down to quit. The function and counters
        // are captured by reference, which works because exec() returns only when all replies are
        // in.
        std::function<void()> startOne = [&] {
            QNetworkReply *reply = manager->get(QNetworkRequest(url));
            ++started;
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
                benchmark::DoNotOptimize(reply->readAll());
                // The reply is still emitting its signal here, so it is deleted later, from the
                // event loop.
                reply->deleteLater();
                if (++finished == kRequests)
                    loop.quit();
                else if (started < kRequests)
                    startOne();
            });
        };
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kParallel; ++i)
            startOne();
        loop.exec();
        rawSeconds.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

void BM_APIManagerQueue(benchmark::State &state)
{
    Session *s = session();
    for (auto _ : state) {
        int finished = 0;
        int failed = 0;
        QEventLoop loop;
        QElapsedTimer timer;
        timer.start();
        // All 10,000 requests are handed over at once, and the pacing is left to the queue. The
        // timer therefore covers queueing them as well as waiting for the answers.
        for (int i = 0; i < kRequests; ++i) {
            APIManager::shareInstance()->requestAPIWithGet(s->listUrl, &loop,
                [&finished, &failed, &loop](const HTTPRequestPtr &, const HTTPResultPtr &result) {
                    // Adds 1 for a result code other than 0. A failed request still counts as
                    // finished, or the loop would never quit.
                    failed += result->code() != 0;
                    if (++finished == kRequests)
                        loop.quit();
                });
        }
        loop.exec();
        queueSeconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (failed)
            state.SkipWithError("some requests failed");
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

}  // namespace

// A fixed count stops the library from choosing one itself: three timed runs make 30,000 requests
// per side, and the median is taken over those runs.
BENCHMARK(BM_RawNetworkAccessManager)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_APIManagerQueue)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // Must be set before QGuiApplication is constructed, which reads it to pick the platform
    // plugin. A value already in the environment is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    sys::AppHome::setRoot(home.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter can leave one side without runs; the ratio is then skipped, which also
    // avoids dividing by a median of 0. Raw 2.4 s against 3.0 s for the queue prints 0.80.
    if (!rawSeconds.empty() && !queueSeconds.empty()) {
        std::printf("raw %.2f s, request queue %.2f s for %d requests: ratio raw/queue %.2f "
                    "(goal >= 0.8)\n",
            median(rawSeconds), median(queueSeconds), kRequests,
            median(rawSeconds) / median(queueSeconds));
    }
    return 0;
}

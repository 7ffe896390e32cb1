// The IM REST client against the fake IM server: a logged-in IM environment whose base URLs
// point at the server's HTTPS side, and a probe that records which block a call reached.
#pragma once

#include "im/core/AutoResponseList.h"
#include "im/core/IMEnvironment.h"
#include "im/core/NetWorkTool.h"
#include "im/core/User.h"

#include "api/DeployConfig.h"
#include "common/ZQCNNetworkUtil.h"
#include "sys/Singleton.h"

#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace imtest {

inline const QString kImToken = QStringLiteral("im-token-7f3a9c41");
inline constexpr qint64 kOwnerNumber = 100000110;
inline constexpr qint64 kOwnerRole = 6;

// Which blocks a call reached, and with what.
struct Probe {
    int successes = 0;
    int failures = 0;
    sys::Error error;
    bool failureHadRequest = false;
    sys::Value reply;
    ZQCNRequestParamsPtr request;
    qint64 contentId = -1;
    std::shared_ptr<AutoResponseList> list;

    bool finished() const { return successes + failures > 0; }

    NetWorkTool::Success succ()
    {
        return
            [this](const sys::Value &r, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &p) {
                ++successes;
                reply = r;
                request = p;
            };
    }
    NetWorkTool::Failure fail()
    {
        return [this](const sys::Error &e, const ZQCNRequestParamsPtr &p) {
            ++failures;
            error = e;
            failureHadRequest = p != nullptr;
            request = p;
        };
    }
    NetWorkTool::AutoResponseIdSuccess idSucc()
    {
        return [this](qint64 id) {
            ++successes;
            contentId = id;
        };
    }
    NetWorkTool::AutoResponseDone done()
    {
        return [this] { ++successes; };
    }
    NetWorkTool::AutoResponseListSuccess listSucc()
    {
        return [this](const std::shared_ptr<AutoResponseList> &l) {
            ++successes;
            list = l;
        };
    }
    NetWorkTool::AutoResponseFailure autoFail()
    {
        return [this](const sys::Error &e) {
            ++failures;
            error = e;
        };
    }
};

// Every field that reached the server: query items, form fields and plain multipart fields.
inline std::map<QString, QString> wireFields(const testsupport::RecordedRequest &request)
{
    std::map<QString, QString> fields;
    for (const auto &item : request.query)
        fields[item.first] = item.second;
    for (const auto &item : request.form)
        fields[item.first] = item.second;
    for (const testsupport::MultipartPart &part : request.parts) {
        if (part.fileName.isNull())
            fields[part.name] = QString::fromUtf8(part.data);
    }
    return fields;
}

// The file part "attachment" (the group file upload also has a plain field of that name).
inline const testsupport::MultipartPart *filePart(const testsupport::RecordedRequest &request)
{
    for (const testsupport::MultipartPart &part : request.parts) {
        if (part.name == QLatin1String("attachment") && !part.fileName.isNull())
            return &part;
    }
    return nullptr;
}

inline sys::DictionaryPtr imHosts(
    const QString &development, const QString &beta, const QString &production)
{
    return sys::Dictionary::create({{DeployConfig::kHostIMDevelopmentKey, development},
        {DeployConfig::kHostIMBetaKey, beta}, {DeployConfig::kHostIMProductionKey, production}});
}

inline void loginIM()
{
    auto owner = std::make_shared<User>();
    owner->userId = kOwnerNumber;
    owner->userRole = kOwnerRole;
    IMEnvironment::shareInstance()->loginWithOauthToken(kImToken, owner);
}

// One fake IM server for the suite (its certificate is made at start), every base URL on it,
// the owner logged in, records cleared before each test.
class RestTest : public ::testing::Test {
public:
    static inline testsupport::FakeIMServer *server = nullptr;

protected:
    static void SetUpTestSuite()
    {
        server = new testsupport::FakeIMServer;
        serverStarted = server->start();
        server->store().addAccount({kOwnerNumber, kOwnerRole, kImToken, QStringLiteral("机构"),
            QStringLiteral("https://img.example/a.png")});
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(serverStarted);
        // The fake server's certificate is made at run time; accepted in tests only.
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(true);
        const QString base = server->httpsBaseUrl();
        DeployConfig::setOverridesForTesting(imHosts(base, base, base));
        sys::Singleton<IMEnvironment>::reset();
        loginIM();
        server->clearRecords();
    }
    void TearDown() override
    {
        DeployConfig::setOverridesForTesting(nullptr);
        sys::Singleton<IMEnvironment>::reset();
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(false);
    }

    static bool waitFor(Probe &probe)
    {
        return testsupport::waitUntil([&] { return probe.finished(); });
    }

    static inline bool serverStarted = false;
};

}  // namespace imtest

// Code 11 on an institution form POST, end to end: one alert with the server's message for
// however many requests fail at once, the sign-out when it is dismissed, and no block called.
#include "account/UserAccountManager.h"
#include "api/APIAccount.h"
#include "api/APIInstitutionWrapper.h"
#include "api/APIManager.h"
#include "api/DeployConfig.h"
#include "common/AlertView.h"
#include "support/DeployHosts.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "sys/Singleton.h"

#include <gtest/gtest.h>

namespace {

// A signed-in account whose sign-out drops the token and notes the code it was given, so the test
// can count sign-outs.
class SignedInAccount : public APIAccount {
public:
    QString token = QStringLiteral("tok");
    std::vector<qint64> logouts;

    QString authToken() const override { return token; }
    QString hostUrl() const override { return QString(); }
    QString appKey() const override { return QStringLiteral("ab12CD34"); }
    // Signed in means a non-null token: the null QString set at sign-out ends it, an empty one
    // would not.
    bool isLogin() const override { return !token.isNull(); }
    bool isMasterLogin() const override { return false; }
    void logoutWithOperation(qint64 ope) override
    {
        token = QString();
        logouts.push_back(ope);
    }
};

// Stands for the alert on screen: show() does nothing and tap() reports button 0 to the delegate,
// so the test decides when it is dismissed.
class TappableAlert : public AlertView {
public:
    QString message;
    QString button;
    Style alertViewStyle() const override { return Style::Default; }
    QString textFieldTextAtIndex(qint64) const override { return QString(); }
    void show() override { }
    void tap() { delegate()->alertView(*this, 0); }
};

TEST(AuthorityChange, InstitutionPostShowsOneAlertAndSignsOutWithoutCallingBack)
{
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.start());
    server.routeReply("POST", "/service/advise.do",
        testsupport::Reply::json(R"({"code": 11, "msg": "您的权限已变更"})"));
    testsupport::pointDeployHostsAt(server.url());
    auto account = std::make_shared<SignedInAccount>();
    APIAccountSource::setAccountProvider([account] { return account; });

    std::vector<std::shared_ptr<TappableAlert>> alerts;
    // Each alert the manager asks for is kept in the list, so its size is the number of alerts
    // raised.
    UserAccountManager::defaultManager()->setAlertFactory(
        [&alerts](const QString &, const QString &message, const QString &button) {
            auto alert = std::make_shared<TappableAlert>();
            alert->message = message;
            alert->button = button;
            alerts.push_back(alert);
            return alert;
        });

    int blocks = 0;
    QObject context;
    // Two posts fail with code 11 together, which is what could raise a second alert.
    for (int i = 0; i < 2; ++i) {
        APIInstitutionWrapper::feedBackWithContent(
            "x", [&blocks](const HTTPRequestPtr &, const sys::Value &) { ++blocks; },
            [&blocks](const HTTPRequestPtr &, const sys::Error &) { ++blocks; }, &context);
    }
    ASSERT_TRUE(testsupport::waitUntil([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    }));
    // The queues may be empty before the failures have reached the alert code, so posted events
    // run before counting.
    testsupport::processEvents();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message, QStringLiteral("您的权限已变更"));
    EXPECT_EQ(alerts[0]->button, QStringLiteral("确定"));
    // Nothing is signed out while the alert is still up; the single code 12 below comes from the
    // tap.
    EXPECT_TRUE(account->logouts.empty());

    alerts[0]->tap();
    EXPECT_EQ(account->logouts, std::vector<qint64>{12});
    testsupport::processEvents();
    // Checked after the dismissal too: neither the success nor the failure block ran for either
    // post.
    EXPECT_EQ(blocks, 0);

    // The provider, the host overrides and the singletons outlive this test, so they are reset for
    // the next one.
    APIAccountSource::setAccountProvider(nullptr);
    DeployConfig::setOverridesForTesting(nullptr);
    sys::Singletons::resetAll();
}

}  // namespace

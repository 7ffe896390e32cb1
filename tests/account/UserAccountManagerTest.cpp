/*
 * Checks how UserAccountManager ends a session: an error with code 11 first brings up one alert
 * and signs out only after its button is tapped, while logOutCallback signs out at once. The
 * fixture puts a fake account behind APIAccountSource, a fake alert behind the alert factory and a
 * recorder behind four named sign-out steps. Account and steps share the token, which the fake
 * account clears on sign-out, so the tag a step leaves tells whether it ran before or after that
 * moment. The last test skips the fixture and lets the manager's own steps act on the crash
 * reporter.
 */
#include "account/UserAccountManager.h"
#include "api/APIAccount.h"
#include "api/NSErrorAPIResponse.h"
#include "common/AlertView.h"
#include "support/TestSupport.h"
#include "vendor/CrashReporter.h"

#include <gtest/gtest.h>

namespace {

class TestAccount : public APIAccount {
public:
    QString token = QStringLiteral("tok");
    bool master = true;
    std::vector<qint64> logouts;

    QString authToken() const override { return token; }
    QString hostUrl() const override { return QStringLiteral("https://h/app"); }
    QString appKey() const override { return QStringLiteral("ab12CD34"); }
    bool isLogin() const override { return !token.isEmpty(); }
    bool isMasterLogin() const override { return master; }
    void logoutWithOperation(qint64 ope) override
    {
        // From here on isLogin() is false, and steps that run later leave an "-out" tag instead of
        // "-in".
        token = QString();
        logouts.push_back(ope);
    }
};

// An alert that stays up until the test taps its button.
class TestAlert : public AlertView {
public:
    QString title;
    QString message;
    QString button;
    bool shown = false;

    Style alertViewStyle() const override { return Style::Default; }
    QString textFieldTextAtIndex(qint64) const override { return QString(); }
    void show() override { shown = true; }
    // Index 0 is the single button the factory was given. The delegate is used without a null
    // check, so the manager must have set it before a test taps.
    void tap() { delegate()->alertView(*this, 0); }
};

class UserAccountManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda holds its own shared pointer, so the provider keeps the account alive until
        // TearDown replaces it.
        APIAccountSource::setAccountProvider([account = _account] { return account; });
        _manager.setAlertFactory(
            [this](const QString &title, const QString &message, const QString &button) {
                auto alert = std::make_shared<TestAlert>();
                alert->title = title;
                alert->message = message;
                alert->button = button;
                _alerts.push_back(alert);
                return alert;
            });
        // The manager's own steps replaced by name: each records whether the account still
        // held its token when it ran.
        const std::vector<std::pair<QString, std::string>> steps{
            {UserAccountManager::kUnbindPushStep, "push"},
            {UserAccountManager::kLogoutIMStep, "im"},
            {UserAccountManager::kClearLoginUserInfoStep, "login-info"},
            {UserAccountManager::kCrashReporterStep, "crash"}};
        for (const auto &[name, tag] : steps) {
            // The tag is copied into the lambda because the steps vector is local to SetUp and is
            // gone when a step runs.
            _manager.addSignOutStep(name, &_owner, [this, tag = tag] {
                _steps.push_back(tag + (_account->token.isEmpty() ? "-out" : "-in"));
            });
        }
    }
    // The provider is static, so without this the next test would still be given this test's
    // account.
    void TearDown() override { APIAccountSource::setAccountProvider(nullptr); }

    std::shared_ptr<TestAccount> _account = std::make_shared<TestAccount>();
    // Declared before _manager and so destroyed after it: the steps registered under this owner
    // keep a live owner for as long as the manager exists.
    QObject _owner;
    UserAccountManager _manager;
    std::vector<std::shared_ptr<TestAlert>> _alerts;
    std::vector<std::string> _steps;
};

TEST_F(UserAccountManagerTest, CodeElevenShowsOneAlertAndSignsOutOnceAfterIt)
{
    const sys::Error changed = NSErrorAPIResponse::errorWithCode(11, QStringLiteral("权限已变更"));
    _manager.logOutForAuthorityChanged(changed);
    // Comes while the first alert is still up, so it must not produce a second one.
    _manager.logOutForAuthorityChanged(changed);
    ASSERT_EQ(_alerts.size(), 1u);
    EXPECT_TRUE(_alerts[0]->shown);
    EXPECT_TRUE(_alerts[0]->title.isNull());
    EXPECT_EQ(_alerts[0]->message, QStringLiteral("权限已变更"));
    EXPECT_EQ(_alerts[0]->button, QStringLiteral("确定"));
    EXPECT_TRUE(_account->logouts.empty()) << "nothing happens before the alert is dismissed";

    _alerts[0]->tap();
    // One entry, although the code 11 was reported twice; 12 is the operation the manager passes
    // to the account.
    EXPECT_EQ(_account->logouts, std::vector<qint64>{12});
    EXPECT_FALSE(_manager.isAuthorityAlertShowing());
    testsupport::processEvents();  // the alert is released after its own tap

    _manager.logOutForAuthorityChanged(changed);
    EXPECT_EQ(_alerts.size(), 2u) << "a later code 11 asks again";
}

TEST_F(UserAccountManagerTest, OtherCodesAreIgnored)
{
    // Of these, 12 equals the operation used for signing out, yet as an error code it has no
    // effect.
    for (qint64 code : {0, 12, 900006, -1})
        _manager.logOutForAuthorityChanged(NSErrorAPIResponse::errorWithCode(code, "x"));
    EXPECT_TRUE(_alerts.empty());
    EXPECT_TRUE(_account->logouts.empty());
}

TEST_F(UserAccountManagerTest, SignOutRunsItsStepsAroundTheAccountsOwnSignOut)
{
    // The account's own sign-out falls between the third and the fourth step: push, IM and login
    // info still need the token, and the crash reporter runs once it is gone.
    const std::vector<std::string> signedIn{"push-in", "im-in", "login-info-in", "crash-out"};
    _manager.logOutCallback([](const sys::Error &) { FAIL() << "the completion is never called"; });
    EXPECT_EQ(_steps, signedIn);
    EXPECT_EQ(_account->logouts, std::vector<qint64>{12});

    // An employee leaves push and IM as well: the device must not keep the institution's
    // pushes and chats.
    _steps.clear();
    _account->master = false;
    _account->token = QStringLiteral("tok");
    _manager.logOutCallback();
    EXPECT_EQ(_steps, signedIn);

    // Signed out already, every step still runs once; each decides what is left to end.
    _steps.clear();
    // The call before this one cleared the token and nothing set it again, so all four tags end in
    // "-out".
    _manager.logOutCallback();
    EXPECT_EQ(
        _steps, (std::vector<std::string>{"push-out", "im-out", "login-info-out", "crash-out"}));
}

TEST_F(UserAccountManagerTest, WithoutAnAlertPresenterTheSignOutStillHappens)
{
    // With no factory there is no button to wait for, so the sign-out must run within the call and
    // the showing flag must not stay set.
    _manager.setAlertFactory(nullptr);
    _manager.logOutForAuthorityChanged(NSErrorAPIResponse::errorWithCode(11, "x"));
    EXPECT_EQ(_account->logouts, std::vector<qint64>{12});
    EXPECT_FALSE(_manager.isAuthorityAlertShowing());
}

TEST(UserAccountManagerCrashReporter, SignOutTellsTheCrashReporterTheSignedOutState)
{
    // The provider is set but yields no account, so this also covers a sign-out that finds nobody
    // to sign out.
    APIAccountSource::setAccountProvider([] { return std::shared_ptr<APIAccount>(); });
    vendor::CrashReporter &reporter = vendor::CrashReporter::shared();
    reporter.reset();
    // A value other than "0" is needed first, or the check after the sign-out would not prove a
    // change.
    reporter.setUserIdentifier(QStringLiteral("1001"));
    UserAccountManager manager;
    manager.logOutCallback();
    EXPECT_EQ(reporter.userIdentifier(), QStringLiteral("0"));
    EXPECT_EQ(reporter.userValues().value(QStringLiteral("userNumber")), QStringLiteral("0"));
    // "000" is kept, masked like every value under a token key.
    EXPECT_TRUE(reporter.userValues().contains(QStringLiteral("auth_token")));
    reporter.reset();
    APIAccountSource::setAccountProvider(nullptr);
}

}  // namespace

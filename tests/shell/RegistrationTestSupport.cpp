#include "shell/RegistrationTestSupport.h"

#include "api/APIManager.h"
#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "shell/ZQNavigationController.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace regtest {

testsupport::Reply okReply(const QByteArray &dataJson)
{
    return testsupport::Reply::json("{\"code\":0,\"msg\":\"\",\"data\":" + dataJson + "}");
}

testsupport::Reply errorReply(qint64 code, const QString &msg)
{
    return testsupport::Reply::json(
        QStringLiteral("{\"code\":%1,\"msg\":\"%2\"}").arg(code).arg(msg).toUtf8());
}

void AccountScreensFixture::SetUp()
{
    ShellFixture::SetUp();
    ASSERT_TRUE(server.start());
    QString base = server.url().toString();
    base.chop(1);
    DeployConfig::setOverridesForTesting(sys::Dictionary::create({
        {DeployConfig::kHostIApiKey, base + QStringLiteral("/app")},
        {DeployConfig::kHostTApiKey, base},
        {DeployConfig::kHostOrgApiKey, base},
        {DeployConfig::kHostMainStationKey, base},
        {DeployConfig::kHostMobileStationKey, base},
        {DeployConfig::kHostCouponApiKey, base},
    }));
    ZQDeployEnv::sharedInstance()->updateURLs();
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
}

void AccountScreensFixture::TearDown()
{
    testsupport::waitUntil([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    window.reset();
    DeployConfig::setOverridesForTesting(nullptr);
    ShellFixture::TearDown();
}

void AccountScreensFixture::settle()
{
    ui::test::finishAnimations();
    testsupport::processEvents();
    ui::test::finishAnimations();
    testsupport::processEvents();
}

void AccountScreensFixture::advance(double seconds)
{
    ui::test::advance(seconds);
    settle();
}

bool AccountScreensFixture::waitForRequests(const QString &path, int count)
{
    const bool arrived = testsupport::waitUntil([this, &path, count] {
        return server.requestCount(path) >= count && server.repliesSent() >= server.requestCount();
    });
    // The reply's callbacks run on the event loop after the bytes arrived.
    testsupport::waitUntil([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    settle();
    return arrived;
}

QStringList AccountScreensFixture::toasts()
{
    QStringList texts;
    for (ui::Window *w : ui::Application::shared().windows()) {
        if (w->isHidden())
            continue;
        for (ui::View *v : ui::test::allViews(w))
            if (auto *hud = dynamic_cast<ui::ProgressHud *>(v)) {
                texts << hud->labelText() << hud->detailsLabelText();
                // Icon toasts carry their text in a label of their own content.
                for (ui::View *inner : ui::test::allViews(hud))
                    if (auto *label = dynamic_cast<ui::Label *>(inner))
                        texts << label->text();
            }
    }
    texts.removeAll(QString());
    return texts;
}

ui::NavigationController *AccountScreensFixture::showInNavigation(ui::ViewController *root)
{
    auto *nav = new ZQNavigationController(root);
    nav->installAsRootOf(window.get());
    settle();
    return nav;
}

}  // namespace regtest

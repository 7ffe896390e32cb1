/*
 * Gives the sign-in tests prepared answers, a way to read toasts, and a fixture that runs the
 * shell against a local server. SetUp() follows a fixed order: base fixture, server, host
 * overrides built from the server's address, then the window. TearDown() closes alerts and the
 * window before it takes the overrides back. Tests put an answer on the server, act on a screen,
 * and call settle() or waitForRequests() before reading the outcome.
 */
#include "shell/LoginTestSupport.h"

#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "framework/CusAlertView.h"
#include "support/TestSupport.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QBuffer>
#include <QImage>

namespace logintest {

// Each overlay adds at least its two label texts, even when they are blank, so an empty result
// means that no overlay exists at all.
QStringList toastTexts()
{
    QStringList texts;
    for (ui::View *view : ui::test::allViews())
        if (auto *hud = qobject_cast<ui::ProgressHud *>(view)) {
            texts << hud->labelText() << hud->detailsLabelText();
            // Icon toasts carry their text in a label of their own.
            for (ui::View *inner : ui::test::allViews(hud))
                if (auto *label = qobject_cast<ui::Label *>(inner))
                    texts << label->text();
        }
    return texts;
}

QByteArray captchaPng(const QColor &color)
{
    QImage image(120, 48, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The data is pasted in as it stands, so it has to be valid JSON by itself.
QByteArray okAnswer(const QByteArray &dataJson)
{
    return QByteArray(R"({"code": 0, "msg": "", "data": )") + dataJson + "}";
}

QByteArray errorAnswer(qint64 code, const QString &message)
{
    return QStringLiteral(R"({"code": %1, "msg": "%2"})").arg(code).arg(message).toUtf8();
}

void LoginFixture::SetUp()
{
    ShellFixture::SetUp();
    ASSERT_TRUE(server.start());
    QString base = server.url().toString();
    // Drops the last character, the closing slash, so that adding "/app" gives one slash and not
    // two.
    base.chop(1);
    DeployConfig::setOverridesForTesting(sys::Dictionary::create({
        {DeployConfig::kHostIApiKey, base + QStringLiteral("/app")},
        {DeployConfig::kHostTApiKey, base},
        {DeployConfig::kHostOrgApiKey, base},
        {DeployConfig::kHostMainStationKey, base},
        {DeployConfig::kHostMobileStationKey, base},
        {DeployConfig::kHostCouponApiKey, base},
    }));
    // Has to follow the overrides, since the addresses are worked out from them here.
    ZQDeployEnv::sharedInstance()->updateURLs();
    window = std::make_unique<ui::Window>();
    window->setTag(CusAlertView::kWindowTag);
    window->makeKeyAndVisible();
    ui::test::activate();
}

void LoginFixture::TearDown()
{
    // Dismissed without animation, so that no alert is still fading when its window is destroyed.
    for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
        alert->dismissWithAnimation(false);
    settle();
    window.reset();
    DeployConfig::setOverridesForTesting(nullptr);
    ShellFixture::TearDown();
}

void LoginFixture::settle()
{
    // Not finishAnimations: a captcha spinner spins for as long as its download runs.
    testsupport::processEvents();
    // Events are run on both sides: before, so that queued calls can start their animations, and
    // after, for the calls queued as these end.
    ui::test::advance(kSettleSeconds);
    testsupport::processEvents();
}

bool LoginFixture::waitForRequests(const QString &path, int count)
{
    return testsupport::waitUntil(
        [this, path, count] { return server.requestCount(path) >= count; });
}

}  // namespace logintest

#include "shell/SettingsTestSupport.h"

#include "api/APIManager.h"
#include "api/DeployConfig.h"
#include "framework/CusAlertView.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQNavigationController.h"
#include "support/DeployHosts.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace settingstest {

QByteArray okAnswer(const QByteArray &dataJson)
{
    return "{\"code\": 0, \"msg\": \"\", \"data\": " + (dataJson.isEmpty() ? "{}" : dataJson) + "}";
}

QByteArray errorAnswer(qint64 code, const QString &message)
{
    return QJsonDocument(QJsonObject{{"code", code}, {"msg", message}}).toJson();
}

void SettingsFixture::SetUp()
{
    ShellFixture::SetUp();
    ASSERT_TRUE(server.start());
    testsupport::pointDeployHostsAt(server.url());
    server.setFallback([this](const testsupport::RecordedRequest &request) {
        const QString name = request.path.section(QLatin1Char('/'), -1);
        return testsupport::Reply::json(answers.value(name, okAnswer()));
    });
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    ViewControllerManager::defaultManager()->setMainWindow(window.get());
}

void SettingsFixture::TearDown()
{
    waitForRequests();
    settle();
    for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
        alert->dismissWithAnimation(false);
    settle();
    window.reset();
    DeployConfig::setOverridesForTesting(nullptr);
    ShellFixture::TearDown();
}

void SettingsFixture::open(ui::ViewController *screen)
{
    auto *navigation
        = new ZQNavigationController(new PlaceholderViewController(QStringLiteral("Root")));
    navigation->installAsRootOf(window.get());
    navigation->pushViewController(screen, false);
    nav = navigation;
    settle();
    ASSERT_TRUE(waitForRequests());
    settle();
}

void SettingsFixture::settle()
{
    ui::test::settle();
}

bool SettingsFixture::waitForRequests()
{
    const bool idle = testsupport::waitUntil([] {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    });
    testsupport::processEvents();
    return idle;
}

QStringList SettingsFixture::posted(const QString &name, const QString &field) const
{
    QStringList values;
    for (const testsupport::RecordedRequest &request : server.requests()) {
        if (request.path.endsWith(QLatin1Char('/') + name)) {
            const QString form = request.formField(field);
            values << (form.isNull() ? request.queryItem(field) : form);
        }
    }
    return values;
}

int SettingsFixture::requestsTo(const QString &name) const
{
    return int(posted(name, QStringLiteral("-")).size());
}

bool SettingsFixture::tapAlertButton(const QString &title)
{
    const QList<CusAlertView *> alerts = CusAlertViewStack::sharedInstance().alertViews();
    if (alerts.isEmpty())
        return false;
    for (ui::Button *button : alerts.last()->buttons()) {
        if (button->title() == title) {
            const bool tapped = ui::test::tap(button);
            settle();
            return tapped;
        }
    }
    return false;
}

bool SettingsFixture::alertShows()
{
    return !CusAlertViewStack::sharedInstance().alertViews().isEmpty();
}

bool SettingsFixture::tapSheetButton(const QString &title)
{
    const QList<ui::ActionSheet *> sheets = ui::ActionSheet::visibleSheets();
    if (sheets.isEmpty())
        return false;
    ui::ActionSheet *sheet = sheets.last();
    for (int i = 0; i < sheet->numberOfButtons(); ++i) {
        if (sheet->buttonTitleAtIndex(i) == title) {
            const bool tapped = ui::test::tap(sheet->buttonAtIndex(i));
            settle();
            return tapped;
        }
    }
    return false;
}

QString SettingsFixture::toastOn(ui::View *view)
{
    ui::ProgressHud *hud = ui::ProgressHud::hudForView(view);
    if (!hud || !hud->isShowing() || hud->isHidden())
        return QString();
    // An icon toast carries its text in a label of its custom view.
    ui::View *content = hud->customView();
    auto *label = content ? ui::test::findByClass<ui::Label>(content) : nullptr;
    return label ? label->text() : hud->detailsLabelText();
}

}  // namespace settingstest

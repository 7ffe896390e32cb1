// The application's entry point: the app's link schemes for the web view, the Qt application, one
// running instance per home folder, the application delegate and its launch.
#include "api/ZQUserAccount.h"
#include "app/AppSetup.h"
#include "shell/AppDelegate.h"
#include "sys/AppHome.h"
#include "sys/Crypto.h"
#include "sys/HttpClient.h"
#include "sys/Logger.h"
#include "sys/SingleInstance.h"
#include "sys/SystemTranslations.h"
#include "ui/Application.h"
#include "ui/FirstFrameExit.h"
#include "ui/Font.h"
#include "ui/Window.h"
#include "ui/web/WebView.h"
#include "vendor/PushInbox.h"
#include "vendor/SystemUrls.h"
#ifdef ORBILO_TEST_PANEL
#include "shell/PlaceholderViewController.h"
#include "shell/ScreenRegistryCheck.h"
#include "shell/TestPanelViewController.h"
#include "shell/ViewControllerManager.h"
#include "ui/NavigationController.h"
#endif

#include <QApplication>
#include <QStringList>

#ifdef ORBILO_TEST_PANEL
namespace {

// Debug builds only: `--test-panel` opens the environment panel on the screen in front.
void openTestPanel()
{
    if (ui::NavigationController *nav = ViewControllerManager::defaultManager()->currentNavgation())
        nav->pushViewController(new TestPanelViewController, false);
}

}  // namespace
#endif

int main(int argc, char **argv)
{
    // Debian's GStreamer set lacks the decoders the app's sounds need; FFmpeg has them.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // Pages talk to the app through these schemes; WebEngine must know them before it starts.
    ui::WebView::registerAppScheme(QStringLiteral("courier"));
    ui::WebView::registerAppScheme(QStringLiteral("nuvoorg"));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orbilo"));
    QApplication::setApplicationName(QStringLiteral("Orbilo"));
    QApplication::setApplicationVersion(QStringLiteral(ORBILO_VERSION));
    const QStringList arguments = QApplication::arguments();
    sys::AppHome::documents();

    // A second start hands its link to the running app and ends, before any worker starts: a
    // worker still reading the font database as the application object goes aborts the process.
    sys::SingleInstance instance;
    const QUrl launchUrl = AppDelegate::launchUrlFromArguments(arguments);
    if (instance.sendToRunning(launchUrl.toString(QUrl::FullyEncoded).toUtf8()))
        return 0;

    // The first screen's text waits on the font database, long to load: it loads on a worker
    // meanwhile.
    ui::Font::prepareInBackground();
    // So does the cipher library where an account is signed in, whose token the start reads
    // from the keychain while it builds that screen (the home's place follows from the names).
    if (ZQUserAccount::hasMainAccountCache())
        sys::Crypto::prepareInBackground();
    // The dialogs Qt draws for the app (file pickers, message boxes) speak its language.
    sys::installSystemTranslations();
    QString instanceError;
    if (!instance.listen(&instanceError))
        sys::logWarning("app", "links of later starts will not arrive: %@", instanceError);

    ui::FirstFrameExit firstFrameExit;
    if (arguments.contains(QStringLiteral("--exit-after-first-frame")))
        app.installEventFilter(&firstFrameExit);
    vendor::SystemUrls::installSettingsWindow();
    // Push payloads sent by scripts/push.sh while the app runs; the launch payload of --push is
    // part of the launch options.
    vendor::PushInbox pushInbox;
    if (vendor::PushInbox::wantsSocket(arguments)) {
        QString error;
        if (!pushInbox.listen(&error))
            sys::logWarning("app", "push socket: %@", error);
    }

    // The start's network set-up waits for its first frame (the delegate's launch holds it and
    // lets it go once that frame is up, or two seconds on): held from here already, so that the
    // services installed next (the log report's network watch) ask the system for the
    // network's state after that frame too.
    sys::HttpClient::holdConnectionPreparation();
    // So does the cipher library otherwise, on a worker: nothing before the first frame needs it
    // without a signed-in account, and the first connections' TLS then finds it loaded.
    sys::HttpClient::whenConnectionPreparationReleased(&app, &sys::Crypto::prepareInBackground);
    AppSetup::install();
#ifdef ORBILO_TEST_PANEL
    PlaceholderViewController::install();
    ScreenRegistryCheck::logUnregisteredScreens();
#endif

    AppDelegate delegate;
    AppDelegate::openUrlsFromOtherInstances(&instance);
    ui::Application &application = ui::Application::shared();
    application.setDelegate(&delegate);
    application.launch(AppDelegate::launchOptionsFromArguments(arguments));
    // Before the window's first frame: the first page opened later must not turn it black.
    if (ui::Window *window = application.keyWindow())
        ui::WebView::prepareWindow(window);
    application.followPlatformState();
    // A link that started the app goes to the open-URL entry point once it runs.
    if (!launchUrl.isEmpty()) {
        QMetaObject::invokeMethod(
            &app,
            [launchUrl] {
                ui::Application::shared().deliverWhileOpening(
                    [launchUrl] { ui::Application::shared().openUrl(launchUrl); });
            },
            Qt::QueuedConnection);
    }
#ifdef ORBILO_TEST_PANEL
    if (arguments.contains(QStringLiteral("--test-panel")))
        openTestPanel();
#endif
    const int status = app.exec();
    application.terminate();
    application.setDelegate(nullptr);
    return status;
}

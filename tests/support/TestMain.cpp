// Shared main of every test binary: an offscreen application (QApplication where the binary
// shows widgets, QGuiApplication in the widget-free layers) and a fresh app home.
#include "support/TestSupport.h"

#include "sys/AppHome.h"
#include "sys/HttpClient.h"
#include "sys/UserDefaults.h"

#include <QTemporaryDir>

#ifdef ORBILO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <gtest/gtest.h>

namespace {
QString g_home;
}  // namespace

namespace testsupport {
QString appHome()
{
    return g_home;
}
}  // namespace testsupport

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/orbilo-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    g_home = home.path();
    qputenv("ORBILO_HOME", g_home.toUtf8());
    sys::AppHome::setRoot(g_home);

    // Debian's GStreamer set lacks the decoders the app's sounds need; FFmpeg has them.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName(QStringLiteral("Orbilo"));
    TestApplication::setApplicationName(QStringLiteral("OrbiloTests"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The app leaves its shared defaults to the system at exit; a test run closes them while
    // the application still exists, so the leak checker sees only real leaks.
    sys::UserDefaults::resetForTesting();
    sys::HttpClient::shutDownForTesting();
    return result;
}

// Shared main of every test binary: an offscreen QApplication and a fresh app home.
#include "support/TestSupport.h"

#include "sys/AppHome.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QString g_home;
}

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
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orbilo"));
    QApplication::setApplicationName(QStringLiteral("OrbiloTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

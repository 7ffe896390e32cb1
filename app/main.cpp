// The application's entry point. The screens arrive with the UI layer; until then the app opens
// its home folder and shows an empty portrait window.
#include "sys/AppHome.h"
#include "vendor/PushInbox.h"
#include "vendor/SystemUrls.h"

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

namespace {

// For measuring start-up only (bench/startup_bench.sh): quits as soon as the first top-level
// window has been shown and painted, once control is back in the event loop.
class FirstFrameExit final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!_done && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            _done = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool _done = false;
};

}  // namespace

int main(int argc, char **argv)
{
    // Debian's GStreamer set lacks the decoders the app's sounds need; FFmpeg has them.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orbilo"));
    QApplication::setApplicationName(QStringLiteral("Orbilo"));
    QApplication::setApplicationVersion(QStringLiteral(ORBILO_VERSION));
    FirstFrameExit firstFrameExit;
    if (QCoreApplication::arguments().contains(QStringLiteral("--exit-after-first-frame")))
        app.installEventFilter(&firstFrameExit);
    sys::AppHome::documents();
    vendor::SystemUrls::installSettingsWindow();
    // Push payloads sent by scripts/push.sh while the app runs; the launch payload of --push is
    // read by PushInbox::launchOptions when the start-up hands options to the delegate.
    vendor::PushInbox pushInbox;
    if (vendor::PushInbox::wantsSocket(QApplication::arguments())) {
        QString error;
        if (!pushInbox.listen(&error))
            qWarning("push socket: %s", qPrintable(error));
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Orbilo"));
    window.resize(375, 667);
    window.show();
    return app.exec();
}

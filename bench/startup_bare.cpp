// The yardstick of the start-up benchmark: a bare Qt Widgets program that opens a window of the
// app's size and, with --exit-after-first-frame, quits once that window has been painted, just
// as the app does. It links nothing of ours.
#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

namespace {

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
    QApplication app(argc, argv);
    FirstFrameExit firstFrameExit;
    if (QCoreApplication::arguments().contains(QStringLiteral("--exit-after-first-frame")))
        app.installEventFilter(&firstFrameExit);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(375, 667);
    window.show();
    return app.exec();
}

// The yardstick of the start-up benchmark: a bare Qt Widgets program that opens a window of the
// app's size and, with --exit-after-first-frame, reports and quits once that window has been
// painted, just as the app does. It links nothing of ours (the reporter is a header of Qt only).
#include "ui/FirstFrameExit.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::FirstFrameExit firstFrameExit;
    if (QCoreApplication::arguments().contains(QStringLiteral("--exit-after-first-frame")))
        app.installEventFilter(&firstFrameExit);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(375, 667);
    window.show();
    return app.exec();
}

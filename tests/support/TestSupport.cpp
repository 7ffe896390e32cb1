#include "support/TestSupport.h"

#include "sys/DateTime.h"

#include "sys/Clock.h"
#include "sys/RunLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

extern const char kOrbiloBuildDir[];

namespace testsupport {

namespace {
// How often a wait looks again when no event woke it.
constexpr int kWakeMs = 2;
}  // namespace

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The loop sleeps until an event comes, and this timer wakes it now and then for what
    // changes without one (another thread's work, a child process, a file). A loop that never
    // slept took a core from the servers, workers and processes the test waits for, and on a
    // loaded machine their answers came late enough to time out.
    QTimer wake;
    wake.start(kWakeMs);
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString screenshotPath(const QString &fileName)
{
    QString folder = qEnvironmentVariable("ORBILO_SCREENSHOTS");
    if (folder.isEmpty()) {
        const QString binary
            = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        folder = QString::fromUtf8(kOrbiloBuildDir) + QStringLiteral("/screenshots/") + binary;
    }
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

VirtualClockScope::VirtualClockScope()
{
    sys::Clock::setVirtual(true);
}

VirtualClockScope::VirtualClockScope(double startWall)
{
    sys::Clock::setVirtual(true, startWall);
}

VirtualClockScope::~VirtualClockScope()
{
    sys::RunLoop::setTracking(false);
    sys::Clock::setVirtual(false);
}

RegionScope::RegionScope(const QString &localeId, const QString &timeZoneId)
{
    sys::DeviceLocale::setLocaleId(localeId);
    sys::DeviceLocale::setTimeZoneId(timeZoneId);
}

RegionScope::~RegionScope()
{
    sys::DeviceLocale::setLocaleId({});
    sys::DeviceLocale::setTimeZoneId({});
}

double localTime(int year, int month, int day, int hour, int minute, int second)
{
    return sys::Calendar::gregorian().dateFromComponents(year, month, day, hour, minute, second);
}

}  // namespace testsupport

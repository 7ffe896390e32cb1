/*
 * Drives the event loop for tests and fixes their surroundings: clock, locale, time zone,
 * screenshot folder and child processes. The scope classes change process-wide settings in the
 * constructor and reset them in the destructor. They save no earlier state, so the end of an inner
 * scope also ends what an outer one set.
 */
#include "support/TestSupport.h"

#include "sys/DateTime.h"

#include "sys/Clock.h"
#include "sys/RunLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

extern const char kOrbiloBuildDir[];

namespace testsupport {

// The condition is checked before any event runs, so one that already holds returns at once, and
// once more after the time-out, so a late success still counts.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() leaves deferred deletes alone, so objects given to deleteLater() need
        // this call to go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Yield the core to worker threads when nothing is pending on ours.
        QThread::yieldCurrentThread();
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

// gtest does not count a skipped test as passed: a child whose only test skipped prints "0 tests"
// and fails this check despite exit code 0.
bool ChildTestRun::passedOne() const
{
    return finished && exitCode == 0 && output.contains("[  PASSED  ] 1 test");
}

ChildTestRun runChildTest(const QString &filter, const QString &name, const QString &value)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(name, value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ChildTestRun run;
    // Blocks for up to a minute; a time-out, a failed start or a crash each leave `finished`
    // false, and the exit code then says nothing.
    run.finished = child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit;
    run.exitCode = child.exitCode();
    run.output = child.readAll();
    return run;
}

}  // namespace testsupport

// Shared helpers of every test binary: the app home of the run and waiting on the event loop.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace testsupport {

// The fresh, temporary app home that the shared test main made for this binary.
QString appHome();

// Runs the event loop until `condition` holds or `timeoutMs` of real time pass; returns
// whether it held. Never sleeps: events keep being processed while waiting.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

// Runs pending events once (queued calls, deferred deletes).
void processEvents();

// Where a screenshot test writes its picture `fileName`: the folder $ORBILO_SCREENSHOTS when
// set, else build/screenshots/<test binary>. The folder is made when missing and outlives the
// run, so a developer can open the pictures afterwards.
QString screenshotPath(const QString &fileName);

// Switches the clock to virtual time for one test (starting at `startWall`, or the real now)
// and back to real time at the end of the scope, leaving run-loop tracking off.
class VirtualClockScope {
public:
    VirtualClockScope();
    explicit VirtualClockScope(double startWall);
    ~VirtualClockScope();
    VirtualClockScope(const VirtualClockScope &) = delete;
    VirtualClockScope &operator=(const VirtualClockScope &) = delete;
};

// Fixes the device's locale and time zone for a test, and gives them back to the system after.
class RegionScope {
public:
    RegionScope(const QString &localeId, const QString &timeZoneId);
    ~RegionScope();
    RegionScope(const RegionScope &) = delete;
    RegionScope &operator=(const RegionScope &) = delete;
};

// What one run of this test binary in a child process gave.
struct ChildTestRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    // Finished, exit code 0 and exactly one test passed.
    [[nodiscard]] bool passedOne() const;
};

// Runs the tests of this binary that the gtest `filter` selects in a fresh process whose
// environment has `name` set to `value` (a child test skips itself without it): for what a
// process does only once (a one-time set-up, the plug-ins it loaded).
ChildTestRun runChildTest(const QString &filter, const QString &name, const QString &value);

// A moment given by its calendar fields in the device's current time zone.
double localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace testsupport

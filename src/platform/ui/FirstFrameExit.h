// For measuring start-up only (bench/startup_bench.sh), shared by the app and the bare window it
// is measured against: once the first top-level window has been painted and control is back in
// the event loop, one line goes to standard output and the application quits:
//   first-frame <wall clock, µs since the epoch> <CPU time of all threads, µs> <peak memory, KB>
// The figures are those of the first frame itself: what the process does after it (requests let
// go once it is up, the tear-down at exit) is not start-up. Qt and the C library only, so that
// the bare window links nothing of ours.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace ui {

class FirstFrameExit final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!_done && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            _done = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    report();
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void report()
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long long wallUs = (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
        const long long cpuUs = (long long)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000
            + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
        std::printf("first-frame %lld %lld %ld\n", wallUs, cpuUs, usage.ru_maxrss);
        std::fflush(stdout);
    }

    bool _done = false;
};

}  // namespace ui

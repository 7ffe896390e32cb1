#include "sys/Dispatch.h"

#include "sys/Timer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace sys {

bool isMainThread()
{
    const auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void dispatchMain(QObject *context, std::function<void()> fn)
{
    auto *app = QCoreApplication::instance();
    if (!app || !fn) {
        if (!app)
            qWarning("sys::dispatchMain without an application object: call dropped");
        return;
    }
    // Posted to the application object rather than to the context: the context may live on
    // another thread, and the call must still run on the main one.
    QMetaObject::invokeMethod(
        app,
        [guard = QPointer<QObject>(context), hasContext = context != nullptr, fn = std::move(fn)] {
            if (hasContext && !guard)
                return;
            fn();
        },
        Qt::QueuedConnection);
}

QPointer<QObject> guardContext(QObject *context)
{
    return QPointer<QObject>(context ? context : QCoreApplication::instance());
}

void CallHandle::cancel()
{
    if (auto timer = _timer.lock())
        timer->invalidate();
}

bool CallHandle::isPending() const
{
    auto timer = _timer.lock();
    return timer && timer->isValid();
}

CallHandle dispatchAfter(double seconds, QObject *context, std::function<void()> fn)
{
    auto timer = Timer::scheduled(seconds, false, context, std::move(fn), Timer::Mode::Common);
    return CallHandle(timer);
}

}  // namespace sys

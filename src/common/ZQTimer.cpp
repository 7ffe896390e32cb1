#include "common/ZQTimer.h"

#include <QMetaMethod>
#include <QMetaObject>

namespace {

QByteArray methodSignature(const char *selector)
{
    QByteArray name(selector ? selector : "");
    name = name.trimmed();
    if (name.isEmpty())
        return name;
    if (!name.endsWith(')'))
        name += "()";
    return QMetaObject::normalizedSignature(name.constData());
}

}  // namespace

std::shared_ptr<ZQTimer> ZQTimer::scheduledTimerWithTimeInterval(
    double interval, QObject *target, const char *selector, RunLoopMode mode)
{
    const QByteArray signature = methodSignature(selector);
    Send send = [signature](QObject *object) {
        if (signature.isEmpty())
            return;
        const QMetaObject *meta = object->metaObject();
        const int index = meta->indexOfMethod(signature.constData());
        if (index >= 0)
            meta->method(index).invoke(object, Qt::DirectConnection);
    };
    return schedule(interval, target, signature, std::move(send), mode);
}

std::shared_ptr<ZQTimer> ZQTimer::schedule(
    double interval, QObject *target, QByteArray selector, Send send, RunLoopMode mode)
{
    std::shared_ptr<ZQTimer> timer(new ZQTimer());
    timer->_target = target;
    timer->_selector = std::move(selector);
    timer->_send = std::move(send);
    // The tick's strong hold is what keeps the timer alive in the run loop until it is
    // invalidated; the target as context ends it when the target dies.
    timer->_timer = sys::Timer::scheduled(
        interval, true, target, [self = timer] { self->time(); }, mode);
    return timer;
}

ZQTimer::~ZQTimer()
{
    invalidate();
}

void ZQTimer::time()
{
    if (!_send)
        return;
    QObject *target = _target;
    if (!target) {
        // Nobody can receive a tick any more: stop instead of ticking for nothing.
        invalidate();
        return;
    }
    const Send send = _send;
    send(target);
}

void ZQTimer::invalidate()
{
    std::shared_ptr<sys::Timer> timer = std::move(_timer);
    _timer.reset();
    _target = nullptr;
    _selector.clear();
    _send = nullptr;
    if (timer)
        timer->invalidate();
}

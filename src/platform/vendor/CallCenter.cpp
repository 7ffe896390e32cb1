/*
 * Keeps a table of call handlers under a mutex and calls them when an event is delivered. On the
 * desktop, events come from platformCallRequested(), which, when a ring delay is set, waits that
 * long and delivers one incoming call on a new thread. The table is held by a shared pointer apart
 * from the centre, so a delivery under way can finish after the centre is replaced.
 */
#include "vendor/CallCenter.h"

#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "vendor/ServiceSlot.h"

#include <QCoreApplication>

#include <thread>
#include <vector>

namespace vendor {

CallCenter::CallCenter() : _handlers(std::make_shared<Handlers>()) { }

CallCenter::~CallCenter() = default;

CallCenter &CallCenter::shared()
{
    std::unique_ptr<CallCenter> &center = serviceSlot<CallCenter>();
    if (!center) {
        // The delay is fixed when the centre is built, so a first use before the application
        // object exists leaves the switch without effect.
        const QStringList arguments
            = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
        center = std::make_unique<DesktopCallCenter>(
            DesktopCallCenter::ringDelayFromArguments(arguments));
    }
    return *center;
}

void CallCenter::setShared(std::unique_ptr<CallCenter> center)
{
    serviceSlot<CallCenter>() = std::move(center);
}

quint64 CallCenter::addEventHandler(EventHandler handler)
{
    std::lock_guard lock(_handlers->mutex);
    const quint64 token = _handlers->next++;
    _handlers->map.emplace(token, std::make_shared<EventHandler>(std::move(handler)));
    return token;
}

void CallCenter::removeEventHandler(quint64 token)
{
    std::lock_guard lock(_handlers->mutex);
    _handlers->map.erase(token);
}

int CallCenter::handlerCount() const
{
    std::lock_guard lock(_handlers->mutex);
    return int(_handlers->map.size());
}

void CallCenter::deliver(const CallEvent &event) const
{
    deliver(_handlers, event);
}

// Handlers are called in the order they were added, since tokens only grow and the map sorts by
// them. One added during a delivery misses that event.
void CallCenter::deliver(const std::shared_ptr<Handlers> &handlers, const CallEvent &event)
{
    // Handlers run outside the lock, so one may remove itself or another while it runs.
    std::vector<std::shared_ptr<EventHandler>> current;
    {
        std::lock_guard lock(handlers->mutex);
        for (const auto &[token, handler] : handlers->map)
            current.push_back(handler);
    }
    for (const std::shared_ptr<EventHandler> &handler : current) {
        // Calling an empty std::function would throw.
        if (*handler)
            (*handler)(event);
    }
}

DesktopCallCenter::DesktopCallCenter(std::optional<double> ringAfter) : _ringAfter(ringAfter) { }

std::optional<double> DesktopCallCenter::ringDelayFromArguments(const QStringList &arguments)
{
    if (arguments.contains(QLatin1String(kSimulateIncomingCallSwitch)))
        return kSimulatedRingDelay;
    return std::nullopt;
}

void DesktopCallCenter::platformCallRequested()
{
    if (!_ringAfter)
        return;
    const QString callID = QStringLiteral("desktop-call-%1").arg(++_calls);
    sys::logInfo("vendor", "simulating the platform's call %@ in %@ s", callID, *_ringAfter);
    // The telephony service reports on a thread of its own; so does the simulation.
    std::weak_ptr<Handlers> weak = handlers();
    // Only a weak hold spans the wait, so a centre destroyed meanwhile does not ring; the thread
    // below takes a strong one to keep the table until it is done.
    sys::dispatchAfter(*_ringAfter, nullptr, [weak, callID] {
        std::shared_ptr<Handlers> table = weak.lock();
        if (!table)
            return;
        std::thread([table, callID] {
            deliver(table, CallEvent{callID, CallState::Incoming});
        }).detach();
    });
}

}  // namespace vendor

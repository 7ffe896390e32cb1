/*
 * Keeps one kit in a service slot, built on first use, and notes start, reactivate and stop calls
 * in order beside a running flag.
 */
#include "vendor/AccelerationKit.h"

#include "vendor/ServiceSlot.h"

namespace vendor {

AccelerationKit &AccelerationKit::shared()
{
    std::unique_ptr<AccelerationKit> &kit = serviceSlot<AccelerationKit>();
    if (!kit)
        kit = std::make_unique<AccelerationKit>();
    return *kit;
}

// The old kit is destroyed here, ending references from shared(); null makes the next shared()
// build a default kit.
void AccelerationKit::setShared(std::unique_ptr<AccelerationKit> kit)
{
    serviceSlot<AccelerationKit>() = std::move(kit);
}

void AccelerationKit::start()
{
    _running = true;
    _calls.append(QStringLiteral("start"));
}

void AccelerationKit::reactivate()
{
    _calls.append(QStringLiteral("reactivate"));
}

void AccelerationKit::stop()
{
    _running = false;
    _calls.append(QStringLiteral("stop"));
}

void AccelerationKit::reset()
{
    *this = AccelerationKit();
}

}  // namespace vendor

/*
 * Plays call events to the registered handlers from a short-lived thread.
 */
#include "vendor/testing/FakeCallCenter.h"

#include <thread>

namespace vendor::testing {

void FakeCallCenter::emitEvent(const CallEvent &event)
{
    std::thread worker([table = handlers(), event] { deliver(table, event); });
    // Joining makes the call synchronous, so a handler that waits for the calling thread would
    // deadlock.
    worker.join();
}

void FakeCallCenter::emitEvent(CallState state)
{
    // Each call gets a fresh id: "fake-call-1", then "fake-call-2".
    emitEvent(CallEvent{QStringLiteral("fake-call-%1").arg(++_calls), state});
}

void FakeCallCenter::platformCallRequested()
{
    ++_requests;
    for (const CallEvent &event : _afterRequest)
        emitEvent(event);
}

FakeCallCenter *installFakeCallCenter()
{
    auto fake = std::make_unique<FakeCallCenter>();
    FakeCallCenter *raw = fake.get();
    CallCenter::setShared(std::move(fake));
    return raw;
}

}  // namespace vendor::testing

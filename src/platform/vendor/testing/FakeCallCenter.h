// A scripted call centre: tests make the phone ring, connect or hang up, always from a worker
// thread as the telephony service does, and see how often the app asked the platform to call.
#pragma once

#include "vendor/CallCenter.h"

#include <QList>

namespace vendor::testing {

class FakeCallCenter final : public CallCenter {
public:
    // Delivers the event to every handler on a worker thread and returns once they ran.
    void emitEvent(const CallEvent &event);
    void emitEvent(CallState state);
    // Events the fake delivers (each on a worker thread, in order) whenever the platform is asked
    // to call.
    void setEventsAfterRequest(const QList<CallEvent> &events) { _afterRequest = events; }

    void platformCallRequested() override;
    int platformCallRequests() const { return _requests; }

private:
    QList<CallEvent> _afterRequest;
    int _requests = 0;
    quint64 _calls = 0;
};

FakeCallCenter *installFakeCallCenter();

}  // namespace vendor::testing

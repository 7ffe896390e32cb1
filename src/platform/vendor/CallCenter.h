// The phone's call events: every change of a call's state (dialling, incoming, connected,
// disconnected) reaches the registered handlers, possibly on a thread of the telephony service.
// The desktop has no telephony and tells nothing, except under the debug switch
// --simulate-incoming-call, which rings a few seconds after the app asked the platform to call
// this phone back (so a person can watch a calling screen close).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace vendor {

enum class CallState { Dialing, Incoming, Connected, Disconnected };

struct CallEvent {
    QString callID;
    CallState callState = CallState::Dialing;
};

class CallCenter {
public:
    // Called on whatever thread the event arrives on: hand work for the main thread over with
    // sys::dispatchMain and a QPointer taken on the main thread.
    using EventHandler = std::function<void(const CallEvent &event)>;

    CallCenter();
    virtual ~CallCenter();
    CallCenter(const CallCenter &) = delete;
    CallCenter &operator=(const CallCenter &) = delete;

    // The installed call centre; the desktop one unless a test installed another.
    static CallCenter &shared();
    static void setShared(std::unique_ptr<CallCenter> center);

    // The handler hears every later event until removed; answers the token that removes it.
    quint64 addEventHandler(EventHandler handler);
    // No call of the handler starts after this returns (one already running on another thread
    // may still finish).
    void removeEventHandler(quint64 token);
    int handlerCount() const;

    // The app has asked the platform to ring this phone. A phone needs nothing; the desktop
    // stand-in may simulate the ringing.
    virtual void platformCallRequested() { }

protected:
    // Tells every handler, on the calling thread.
    void deliver(const CallEvent &event) const;

    struct Handlers {
        mutable std::mutex mutex;
        std::map<quint64, std::shared_ptr<EventHandler>> map;
        quint64 next = 1;
    };
    // Shared so that a worker delivering an event keeps the table alive.
    std::shared_ptr<Handlers> handlers() const { return _handlers; }
    static void deliver(const std::shared_ptr<Handlers> &handlers, const CallEvent &event);

private:
    std::shared_ptr<Handlers> _handlers;
};

class DesktopCallCenter final : public CallCenter {
public:
    static constexpr const char *kSimulateIncomingCallSwitch = "--simulate-incoming-call";
    static constexpr double kSimulatedRingDelay = 3;

    // `ringAfter`: seconds from a call request to the simulated incoming call; none rings
    // never.
    explicit DesktopCallCenter(std::optional<double> ringAfter = std::nullopt);
    // The delay the command line asks for: kSimulatedRingDelay with the switch, else none.
    static std::optional<double> ringDelayFromArguments(const QStringList &arguments);

    void platformCallRequested() override;

private:
    std::optional<double> _ringAfter;
    quint64 _calls = 0;
};

}  // namespace vendor

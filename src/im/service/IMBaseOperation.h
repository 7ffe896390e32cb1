// The base of every IM operation: a step on one of the service's serial queues, then a step on
// the main thread. The operation holds the service without owning it.
#pragma once

#include "sys/Operation.h"

#include <QtGlobal>

#include <memory>
#include <shared_mutex>

class ZQIMService;

class IMBaseOperation : public sys::Operation {
public:
    // The operation's class name, by which the service picks its queue.
    explicit IMBaseOperation(const QString &className) { setName(className); }

    std::shared_ptr<ZQIMService> imService() const { return _imService.lock(); }
    // Also notes the service's generation: a stop after this call stops the operation.
    void setImService(const std::shared_ptr<ZQIMService> &service);

    // True once the operation was cancelled, or the service it was handed is gone or was
    // stopped since: from then on it writes nothing, tells no one and hands nothing to an
    // engine. An operation never handed a service runs its steps, which then do what the
    // service's absence allows.
    [[nodiscard]] bool isStopped() const;

protected:
    // The work on the queue's thread.
    virtual void doOperationOnBackground() { }
    // The work on the main thread, after the background step.
    virtual void doAfterOperationOnMain() { }

    // The service's write gate, held while a step writes to the store: a stop waits for it to
    // be let go, and the operation checks isStopped() under it. Empty (false) when the
    // operation is stopped: the step must then write nothing. Never held while waiting on the
    // main thread.
    class StorageWrites {
    public:
        explicit operator bool() const { return _gate.owns_lock(); }

    private:
        friend class IMBaseOperation;
        // Keeps the gate's owner alive; declared first, so let go after the gate.
        std::shared_ptr<ZQIMService> _service;
        std::shared_lock<std::shared_mutex> _gate;
    };
    [[nodiscard]] StorageWrites beginStorageWrites() const;

    // Runs the background step, then hands the main step to the main thread; neither runs
    // once the operation is stopped. The queue counts the operation finished when this
    // returns; the handed-over call keeps it alive until its step has run.
    void main() override;

private:
    std::weak_ptr<ZQIMService> _imService;
    bool _hadService = false;
    quint64 _generation = 0;
};

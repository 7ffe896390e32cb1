// The base of every IM operation: a step on one of the service's serial queues, then a step on
// the main thread. The operation holds the service without owning it.
#pragma once

#include "sys/Operation.h"

#include <memory>

class ZQIMService;

class IMBaseOperation : public sys::Operation {
public:
    // The operation's class name, by which the service picks its queue.
    explicit IMBaseOperation(const QString &className) { setName(className); }

    std::shared_ptr<ZQIMService> imService() const { return _imService.lock(); }
    void setImService(const std::shared_ptr<ZQIMService> &service) { _imService = service; }

protected:
    // The work on the queue's thread.
    virtual void doOperationOnBackground() { }
    // The work on the main thread, after the background step.
    virtual void doAfterOperationOnMain() { }

    // Runs the background step, then hands the main step to the main thread. The queue counts
    // the operation finished when this returns; the handed-over call keeps it alive until its
    // step has run.
    void main() override;

private:
    std::weak_ptr<ZQIMService> _imService;
};

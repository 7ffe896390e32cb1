// Runs operations on threads of its own, in the order added, at most N at a time.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace sys {

class Operation;
class BlockOperation;

class OperationQueue {
public:
    // -1: as many at a time as the machine has cores.
    static constexpr int kDefaultMaxConcurrent = -1;

    explicit OperationQueue(QString name = {}, int maxConcurrent = kDefaultMaxConcurrent);
    // Cancels what has not started, waits for what runs, then joins its threads.
    ~OperationQueue();
    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    const QString &name() const { return _name; }

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

    // An operation joins one queue once; adding it again (or a finished one) does nothing.
    void addOperation(const std::shared_ptr<Operation> &operation);
    std::shared_ptr<BlockOperation> addOperation(std::function<void()> fn);

    // Cancels every operation; those not started finish at once, their completions running on
    // the calling thread.
    void cancelAllOperations();
    // Same for the operations `pred` picks; answers how many it cancelled. `pred` runs under
    // the queue's lock and must not call back into the queue.
    int cancelOperationsIf(const std::function<bool(const Operation &)> &pred);

    // Operations added and not finished, waiting or running.
    [[nodiscard]] qsizetype operationCount() const;
    [[nodiscard]] std::vector<std::shared_ptr<Operation>> operations() const;

    // A suspended queue starts nothing new; running operations go on.
    void setSuspended(bool suspended);
    [[nodiscard]] bool isSuspended() const;

    // Blocks until nothing waits or runs. Never call it from an operation of this queue.
    void waitUntilAllOperationsAreFinished();

    struct State;

private:
    QString _name;
    std::shared_ptr<State> _state;
};

}  // namespace sys

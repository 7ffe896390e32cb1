// A unit of work that can be cancelled before or while it runs, usually run by an
// OperationQueue.
#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace sys {

class Operation : public std::enable_shared_from_this<Operation> {
public:
    Operation();
    virtual ~Operation();
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

    // Asks the operation to stop: one not started never runs main(); a running one sees
    // isCancelled() and should return early. Any thread.
    virtual void cancel();
    [[nodiscard]] bool isCancelled() const { return _cancelled.load(); }
    [[nodiscard]] bool isExecuting() const { return _executing.load(); }
    [[nodiscard]] bool isFinished() const { return _finished.load(); }

    QString name() const;
    void setName(const QString &name);

    // Called once the operation is finished (main() returned or a cancelled operation was
    // skipped), on the thread that finished it. Set it before the operation starts.
    void setCompletion(std::function<void()> fn);

    // Runs the operation on the calling thread (main(), unless cancelled), then finishes it.
    // Only the first call does anything.
    void start();
    // Blocks until the operation is finished. Never call it from the operation itself.
    void waitUntilFinished() const;

protected:
    virtual void main() = 0;

private:
    friend class OperationQueue;
    void finish();

    std::atomic<bool> _cancelled{false};
    std::atomic<bool> _started{false};
    std::atomic<bool> _executing{false};
    std::atomic<bool> _finished{false};
    std::atomic<bool> _enqueued{false};
    mutable std::mutex _mutex;
    mutable std::condition_variable _finishedWake;
    std::function<void()> _completion;
    QString _name;
};

// An operation that runs one function.
class BlockOperation final : public Operation {
public:
    explicit BlockOperation(std::function<void()> fn);
    static std::shared_ptr<BlockOperation> create(std::function<void()> fn);

protected:
    void main() override;

private:
    std::function<void()> _fn;
};

}  // namespace sys

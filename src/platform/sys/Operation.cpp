/*
 * Carries an operation through start, run and finish, each at most once. A cancelled operation
 * skips main() but still goes through finish(), so its waiters wake and its completion runs. The
 * completion is called after the waiters are notified, so waitUntilFinished() may return before it
 * has run.
 */
#include "sys/Operation.h"

namespace sys {

Operation::Operation() = default;
Operation::~Operation() = default;

void Operation::cancel()
{
    _cancelled = true;
}

QString Operation::name() const
{
    std::lock_guard lock(_mutex);
    return _name;
}

void Operation::setName(const QString &name)
{
    std::lock_guard lock(_mutex);
    _name = name;
}

void Operation::setCompletion(std::function<void()> fn)
{
    std::lock_guard lock(_mutex);
    _completion = std::move(fn);
}

void Operation::start()
{
    if (_started.exchange(true))
        return;
    if (!_cancelled) {
        _executing = true;
        main();
        _executing = false;
    }
    finish();
}

void Operation::finish()
{
    // For an operation that its queue skips without starting: a later start() then does nothing.
    _started = true;
    std::function<void()> completion;
    {
        std::lock_guard lock(_mutex);
        if (_finished)
            return;
        _finished = true;
        // Moved to a local because the members may be gone once the lock is released.
        completion = std::move(_completion);
        _completion = nullptr;
        // Under the lock: a waiter may destroy the operation as soon as it wakes.
        _finishedWake.notify_all();
    }
    if (completion)
        completion();
}

void Operation::waitUntilFinished() const
{
    std::unique_lock lock(_mutex);
    _finishedWake.wait(lock, [this] { return _finished.load(); });
}

BlockOperation::BlockOperation(std::function<void()> fn) : _fn(std::move(fn)) { }

std::shared_ptr<BlockOperation> BlockOperation::create(std::function<void()> fn)
{
    return std::make_shared<BlockOperation>(std::move(fn));
}

void BlockOperation::main()
{
    if (_fn)
        _fn();
}

}  // namespace sys

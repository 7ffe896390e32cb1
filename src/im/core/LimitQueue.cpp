/*
 * Appends at the back and drops from the front: with capacity 2, offering 1, 2, 3 leaves 2, 3.
 */
#include "im/core/LimitQueue.h"

bool LimitQueue::offer(double value)
{
    _array.push_back(value);
    while (qint64(_array.size()) > _capacity)
        poll();
    return true;
}

std::optional<double> LimitQueue::poll()
{
    if (_array.empty())
        return std::nullopt;
    const double value = _array.front();
    _array.pop_front();
    return value;
}

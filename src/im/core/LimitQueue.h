// A bounded first-in, first-out list of doubles that drops its oldest entries when it grows past
// its capacity (the engine base's record of its last request durations). No lock of its own.
#pragma once

#include <QtGlobal>

#include <deque>
#include <optional>
#include <vector>

class LimitQueue final {
public:
    // initWithCapacity: with 10.
    LimitQueue() : LimitQueue(10) { }
    explicit LimitQueue(qint64 capacity) : _capacity(capacity) { }

    qint64 capacity() const { return _capacity; }
    // Appends, then drops from the front while longer than the capacity; always true.
    bool offer(double value);
    // Removes and answers the oldest value; none when empty.
    std::optional<double> poll();
    // A copy of the values, oldest first.
    std::vector<double> toArray() const { return {_array.begin(), _array.end()}; }

private:
    qint64 _capacity;
    std::deque<double> _array;
};

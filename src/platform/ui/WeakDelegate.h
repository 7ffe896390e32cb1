// A delegate pointer that reads as null once the object behind it (when a QObject) is gone.
#pragma once

#include <QObject>
#include <QPointer>

namespace ui {

template <typename T> class WeakDelegate {
public:
    WeakDelegate() = default;
    WeakDelegate &operator=(T *d)
    {
        _ptr = d;
        _guard = dynamic_cast<QObject *>(d);
        _guarded = _guard != nullptr;
        return *this;
    }
    T *get() const { return (_guarded && !_guard) ? nullptr : _ptr; }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T *_ptr = nullptr;
    QPointer<QObject> _guard;
    bool _guarded = false;
};

}  // namespace ui

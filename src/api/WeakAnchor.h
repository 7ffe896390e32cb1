// Weak references to objects that are neither QObjects nor shared: observer interfaces derive
// from WeakAnchor, and lists keep an AnchoredPtr that reads null once the object is destroyed.
#pragma once

#include <memory>

class WeakAnchor {
public:
    WeakAnchor() = default;
    // A copy is another object: it gets its own anchor, never the original's.
    WeakAnchor(const WeakAnchor &) { }
    WeakAnchor &operator=(const WeakAnchor &) { return *this; }
    virtual ~WeakAnchor() = default;

    std::weak_ptr<const void> anchorToken() const { return _token; }

private:
    std::shared_ptr<const char> _token = std::make_shared<const char>('\0');
};

// A non-owning pointer that answers null after its target's WeakAnchor is gone.
template <class T> class AnchoredPtr {
public:
    AnchoredPtr() = default;
    AnchoredPtr(T *target) : _target(target)
    {
        if (target)
            _token = static_cast<const WeakAnchor *>(target)->anchorToken();
    }

    T *get() const { return _token.expired() ? nullptr : _target; }
    // The address it was made with, alive or not (for identity checks).
    T *address() const { return _target; }
    explicit operator bool() const { return get() != nullptr; }
    T *operator->() const { return get(); }

private:
    T *_target = nullptr;
    std::weak_ptr<const void> _token;
};

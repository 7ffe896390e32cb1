// Once-only shared instances created on first use, with a reset hook for tests.
#pragma once

#include <atomic>
#include <mutex>

namespace sys {

// Every singleton registers its reset here on creation, so tests can start from scratch.
class Singletons {
public:
    // Destroys every instance, the latest created first. Tests only, with no other thread
    // using them.
    static void resetAll();

    // Used by Singleton<T> on every creation: moves the reset to the end of the list.
    static void registerReset(void (*reset)());
};

// Usage: `static Manager *shareInstance() { return sys::Singleton<Manager>::instance(); }`.
// T needs a default constructor (befriend sys::Singleton<T> when it is private).
template <class T> class Singleton {
public:
    // Created once, even when first asked from several threads at the same time.
    static T *instance()
    {
        if (T *existing = s_instance.load(std::memory_order_acquire))
            return existing;
        std::lock_guard lock(s_mutex);
        if (T *existing = s_instance.load(std::memory_order_relaxed))
            return existing;
        T *created = new T();
        s_instance.store(created, std::memory_order_release);
        // After construction, so whatever T's constructor created resets after T.
        Singletons::registerReset(&Singleton::reset);
        return created;
    }

    [[nodiscard]] static bool exists() { return s_instance.load() != nullptr; }

    // Tests only: destroys the instance; the next instance() creates a fresh one.
    static void reset()
    {
        T *old = nullptr;
        {
            std::lock_guard lock(s_mutex);
            old = s_instance.exchange(nullptr);
        }
        delete old;
    }

private:
    static inline std::atomic<T *> s_instance{nullptr};
    static inline std::mutex s_mutex;
};

}  // namespace sys

// Preloaded into the app by bench/startup_bench.sh (LD_PRELOAD) to time its first request: at
// the process's first connect() to port $ORBILO_PROBE_PORT, one line goes to standard output
//   first-connection <wall clock, µs since the epoch>
// and the process ends at once. Everything before it (the start, its first frame, the set-up
// the first connection waits for) is what is measured; nothing of the app is changed.
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int probedPort()
{
    static const int port = [] {
        const char *text = std::getenv("ORBILO_PROBE_PORT");
        return text ? std::atoi(text) : 0;
    }();
    return port;
}

int portOf(const sockaddr *address)
{
    if (!address)
        return 0;
    if (address->sa_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in *>(address)->sin_port);
    if (address->sa_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(address)->sin6_port);
    return 0;
}

std::atomic<bool> g_reported{false};

}  // namespace

extern "C" int connect(int fd, const sockaddr *address, socklen_t length)
{
    using Connect = int (*)(int, const sockaddr *, socklen_t);
    static const auto next = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    if (probedPort() > 0 && portOf(address) == probedPort() && !g_reported.exchange(true)) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        char line[64];
        const int n = std::snprintf(line, sizeof line, "first-connection %lld\n",
            static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
        if (n > 0 && write(STDOUT_FILENO, line, size_t(n)) < 0)
            _exit(2);
        _exit(0);
    }
    return next(fd, address, length);
}

// Socket reads and writes that end at a deadline.
#include "core/live/LiveIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace liveio {

static int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

// Waits for `events` on fd; false on timeout or error.
static Io Wait(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int r = poll(&p, 1, MsLeft(deadline));
        if (r > 0) return Io::Ok;
        if (r == 0) return Io::Timeout;
        if (errno != EINTR) return Io::Error;
    }
}

Io SendAll(int fd, const void* data, size_t n, Clock::time_point deadline) {
    const char* p = static_cast<const char*>(data);
    for (bool first = true; n > 0; first = false) {
        // A peer that takes a trickle at a time must not hold the exchange past its deadline.
        if (!first && Clock::now() >= deadline) return Io::Timeout;
        ssize_t w = send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            p += w;
            n -= size_t(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            Io r = Wait(fd, POLLOUT, deadline);
            if (r != Io::Ok) return r;
            continue;
        }
        return (w < 0 && (errno == EPIPE || errno == ECONNRESET)) ? Io::Closed : Io::Error;
    }
    return Io::Ok;
}

Io RecvSome(int fd, void* out, size_t cap, Clock::time_point deadline, size_t& got) {
    got = 0;
    for (;;) {
        ssize_t r = recv(fd, out, cap, MSG_DONTWAIT);
        if (r > 0) {
            got = size_t(r);
            return Io::Ok;
        }
        if (r == 0) return Io::Closed;
        if (errno == EINTR) continue;
        if (errno == ECONNRESET) return Io::Closed;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return Io::Error;
        Io w = Wait(fd, POLLIN, deadline);
        if (w != Io::Ok) return w;
    }
}

Io RecvAll(int fd, void* out, size_t n, Clock::time_point deadline, size_t& got) {
    got = 0;
    char* p = static_cast<char*>(out);
    while (got < n) {
        // Nor one that sends a trickle at a time.
        if (got > 0 && Clock::now() >= deadline) return Io::Timeout;
        size_t k;
        Io r = RecvSome(fd, p + got, n - got, deadline, k);
        if (r != Io::Ok) return r;
        got += k;
    }
    return Io::Ok;
}

int ConnectUnix(const std::string& path) {
    sockaddr_un a{};
    if (path.size() >= sizeof a.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

int ConnectTcp(const std::string& host, const std::string& port, int timeoutMs, std::string& error) {
    addrinfo hints{}, *list = nullptr;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    int gai = getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
    if (gai != 0) {
        error = "cannot resolve " + host + ":" + port + ": " + gai_strerror(gai);
        return -1;
    }
    const Clock::time_point deadline = After(timeoutMs);
    error = "nothing answers at " + host + ":" + port;
    int fd = -1;
    for (addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) {
        fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
        if (fd < 0) continue;
        int r = connect(fd, ai->ai_addr, ai->ai_addrlen);
        if (r != 0 && errno == EINPROGRESS) {
            int soerr = 0;
            socklen_t len = sizeof soerr;
            if (Wait(fd, POLLOUT, deadline) != Io::Ok) {
                error =
                    "no answer from " + host + ":" + port + " within " + std::to_string(timeoutMs) + " ms";
                soerr = ETIMEDOUT;
            } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len) != 0) {
                soerr = errno;
            }
            r = soerr == 0 ? 0 : -1;
            if (soerr && soerr != ETIMEDOUT)
                error = "nothing answers at " + host + ":" + port + ": " + std::strerror(soerr);
        } else if (r != 0) {
            error = "nothing answers at " + host + ":" + port + ": " + std::strerror(errno);
        }
        if (r != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(list);
    if (fd >= 0) {
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

} // namespace liveio

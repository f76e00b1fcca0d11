// Socket steps with a deadline, for the live sources.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace liveio {

using Clock = std::chrono::steady_clock;

enum class Io { Ok, Closed, Timeout, Error };

// All n bytes by the deadline, however the peer paces them, or why not. `got` says how many arrived
// before a Closed or a Timeout.
Io SendAll(int fd, const void* data, size_t n, Clock::time_point deadline);
Io RecvAll(int fd, void* out, size_t n, Clock::time_point deadline, size_t& got);
// Whatever is there (at least one byte), waiting until the deadline.
Io RecvSome(int fd, void* out, size_t cap, Clock::time_point deadline, size_t& got);

inline Clock::time_point After(int ms) {
    return Clock::now() + std::chrono::milliseconds(ms);
}

// A Unix stream socket connected to `path`; -1 with errno set.
int ConnectUnix(const std::string& path);
// A TCP connection to host:port within the timeout; -1 with the reason.
int ConnectTcp(const std::string& host, const std::string& port, int timeoutMs, std::string& error);

} // namespace liveio

// The fuzzer's bytes are everything a GDB stub says, sent before the client asks: the greeting,
// a page read in m packets of the size the stub offered, a word written with M and read back, and
// the detach each end with their values or a reason, and once the source is lost it stays lost.
// The first byte picks the mode (where the RAM sits) and where the word goes.
#include "core/live/LiveSource.h"

#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected pair whose far end has already sent `data` (as much as the socket holds) and then
// stopped sending: the client meets the end of the stream, never a wait.
bool Stub(const uint8_t* data, size_t size, int fds[2]) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    int big = 1 << 20;
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    for (ssize_t w; size > 0 && (w = send(fds[1], data, size, MSG_DONTWAIT | MSG_NOSIGNAL)) > 0;)
        data += w, size -= size_t(w);
    shutdown(fds[1], SHUT_WR);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    int fds[2];
    if (!Stub(data + 1, size - 1, fds)) return 0;
    LiveOptions opt;
    opt.timeoutMs = 100;
    std::string error;
    auto src = OpenGdbStream(fds[0], "fuzz", (pick & 1) ? kPs1RamMode : kPs2RamMode, opt, error);
    if (!src) {
        if (error.empty()) __builtin_trap();
        close(fds[1]);
        return 0;
    }
    src->Info();
    static uint8_t page[0x1000];
    if (!src->Read(0x1000, page, sizeof page, error) && error.empty()) __builtin_trap();
    const bool refused = src->LastReadRefused(), wasLost = !src->Alive();
    if (refused && wasLost) __builtin_trap();

    const uint8_t word[4] = {0x78, 0x56, 0x34, 0x12};
    const bool wrote = src->Write(0x2000 + ((pick >> 1) & 3), word, 4, error);
    if (!wrote && error.empty()) __builtin_trap();
    if (wasLost && (wrote || error != src->Lost())) __builtin_trap();
    if (!src->Alive() && src->Read(0, page, 4, error)) __builtin_trap();
    src.reset(); // detaches
    close(fds[1]);
    return 0;
}

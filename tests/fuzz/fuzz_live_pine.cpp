// The fuzzer's bytes are everything PCSX2 says on its PINE socket, sent before the client asks:
// the identity questions, a page read in one batch and a word written and read back each end with
// their values or a reason, and once the source is lost it stays lost. The first byte picks where
// the page starts and the word goes (so the batches mix access widths) and whether to ask first.
#include "core/live/LiveSource.h"

#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected pair whose far end has already sent `data` (as much as the socket holds) and then
// stopped sending: the client meets the end of the stream, never a wait.
bool Peer(const uint8_t* data, size_t size, int fds[2]) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    int big = 1 << 20;
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    while (size > 0) {
        ssize_t w = send(fds[1], data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (w <= 0) break;
        data += w;
        size -= size_t(w);
    }
    shutdown(fds[1], SHUT_WR);
    return true;
}

void Check(bool ok, const std::string& error, LiveSource& src) {
    if (!ok && error.empty()) __builtin_trap();
    if (!src.Alive() && src.Lost().empty()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    int fds[2];
    if (!Peer(data + 1, size - 1, fds)) return 0;
    LiveOptions opt;
    opt.timeoutMs = 100;
    auto src = OpenPineStream(fds[0], "fuzz", opt);
    std::string error;
    if (!(pick & 8)) src->Info();

    const uint32_t start = 0x100000 + (pick & 7), n = 0x1000 - (pick & 7);
    static uint8_t page[0x1000];
    const bool read = src->Read(start, page, n, error);
    Check(read, error, *src);
    const bool wasLost = !src->Alive();

    const uint8_t word[4] = {0x78, 0x56, 0x34, 0x12};
    const bool wrote = src->Write(0x2000 + ((pick >> 4) & 3), word, 4, error);
    Check(wrote, error, *src);
    if (wasLost && (wrote || error != src->Lost())) __builtin_trap();

    src->Caption();
    if (!src->Alive() && src->Read(0, page, 4, error)) __builtin_trap();
    src.reset();
    close(fds[1]);
    return 0;
}

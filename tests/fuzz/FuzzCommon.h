// Shared helpers of the fuzz harnesses: a scratch folder and a reader over the fuzzer's bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz {

// One scratch folder per process, in memory where possible.
inline const std::string& ScratchDir() {
    static std::string dir = [] {
        std::string t = access("/dev/shm", W_OK) == 0 ? "/dev/shm/vorpane-fuzz-XXXXXX" : "/tmp/vorpane-fuzz-XXXXXX";
        if (!mkdtemp(t.data())) std::abort();
        return t;
    }();
    return dir;
}

struct Input {
    const uint8_t* p;
    size_t n;
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(u8()) << (8 * i);
        return v;
    }
    uint8_t u8() {
        if (!n) return 0;
        --n;
        return *p++;
    }
};

} // namespace fuzz

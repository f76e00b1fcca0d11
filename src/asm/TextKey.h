// Short texts (mnemonics, register names) packed into two words, so that a lookup compares integers.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kKeyChars = 16;

struct TextKey {
    uint64_t lo = 0, hi = 0;
    bool operator==(const TextKey&) const = default;
};

// The text's bytes, zero-padded (first byte lowest); n must be at most kKeyChars.
inline TextKey MakeKey(const char* s, size_t n) {
    TextKey k;
    for (size_t i = 0; i < n && i < 8; ++i)
        k.lo |= uint64_t(uint8_t(s[i])) << (8 * i);
    for (size_t i = 8; i < n; ++i)
        k.hi |= uint64_t(uint8_t(s[i])) << (8 * (i - 8));
    return k;
}

inline uint32_t KeyHash(const TextKey& k) {
    uint64_t h = k.lo * 0x9E3779B97F4A7C15ull ^ (k.hi + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    return uint32_t(h >> 29) ^ uint32_t(h);
}

// The result bits of the last search: one bit per word, read 64 at a time.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/image/ImageState.h"

// 64 result bits from bit `first` (a multiple of 64); bits beyond the array read as clear.
inline uint64_t ResultBits64(const ImageState& img, uint64_t first) {
    const size_t at = size_t(first >> 3);
    if (at >= img.Results.size()) return 0;
    const size_t have = std::min<size_t>(8, img.Results.size() - at);
    if (std::endian::native == std::endian::little && have == 8) {
        uint64_t x;
        std::memcpy(&x, img.Results.data() + at, 8);
        return x;
    }
    uint8_t b[8] = {};
    std::memcpy(b, img.Results.data() + at, have);
    uint64_t x = 0;
    for (int k = 7; k >= 0; --k) // bit i is bit (i AND 7) of byte i / 8, whatever the host's order
        x = x << 8 | b[k];
    return x;
}

// Calls f(base, bits) for the result bits of the words in [begin, end), 64 bits from bit `base` at
// a time, the bits outside the range cleared.
template <class F> void ForEachResultChunk(const ImageState& img, uint32_t begin, uint32_t end, F&& f) {
    if (begin >= end || img.Results.empty()) return;
    const uint64_t ws = EffectiveWordSize(img.mode());
    const uint64_t firstBit = begin / ws;
    const uint64_t lastBit =
        std::min<uint64_t>((uint64_t(end) - 1) / ws + 1, uint64_t(img.Results.size()) * 8);
    for (uint64_t base = firstBit & ~uint64_t(63); base < lastBit; base += 64) {
        uint64_t bits = ResultBits64(img, base);
        if (base < firstBit) bits &= ~uint64_t(0) << (firstBit - base);
        if (lastBit - base < 64) bits &= (uint64_t(1) << (lastBit - base)) - 1;
        f(base, bits);
    }
}

// The number of calls ForEachResult(img, begin, end, f) makes, by population count where each bit
// is one word.
uint32_t CountResults(const ImageState& img, uint32_t begin, uint32_t end);

// Calls f(offset) for every word offset (a multiple of 4) in [begin, end) whose result bit is set,
// in order. Reads the bits 64 at a time, so images with few hits cost little more than the array.
template <class F> void ForEachResult(const ImageState& img, uint32_t begin, uint32_t end, F&& f) {
    const uint64_t ws = EffectiveWordSize(img.mode());
    ForEachResultChunk(img, begin, end, [&](uint64_t base, uint64_t bits) {
        while (bits) {
            const uint64_t i = base + uint64_t(std::countr_zero(bits));
            bits &= bits - 1;
            const uint64_t lo = (std::max<uint64_t>(i * ws, begin) + 3) & ~uint64_t(3);
            const uint64_t hi = std::min<uint64_t>((i + 1) * ws, end);
            for (uint64_t o = lo; o < hi; o += 4)
                f(uint32_t(o));
        }
    });
}

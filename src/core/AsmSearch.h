// The instruction search engine: fills an image state's Results and rescount.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/ImageState.h"
#include "core/Settings.h"

// Search kinds, one bit each.
enum : uint32_t {
    SEARCH_REF32 = 0x01,   // LUI of the high half with a partner of the low half within 11 words
    SEARCH_LI16 = 0x02,    // ADDI/ADDIU/ORI (and DADDI/DADDIU off the R3000) from register 0
    SEARCH_SLTI16 = 0x04,  // SLTI/SLTIU
    SEARCH_ADDOR16 = 0x08, // ADDI/ADDIU/ORI (and DADDI/DADDIU off the R3000), any registers
    SEARCH_AND16 = 0x10,   // ANDI
    SEARCH_JUMP = 0x20,    // J/JAL with this 26-bit target field
    SEARCH_VALUE = 0x40,   // the word itself
    SEARCH_MASKED = 0x80,  // (word AND mask) = value
};

// Scans the whole image once. Returns 0.
int SearchMIPS(ImageState& img, uint32_t SearchType, uint32_t value, uint32_t mask);
// Writes the hits as listing lines. 1 when written, 0 when the file could not be created or written.
int PrintResults(const ImageState& img, const char* path);

class TextWriter;
// The same lines into a writer the caller commits.
void WriteResults(const ImageState& img, TextWriter& out);

// The lines a results listing of the last search writes: one per word whose bit is set and that
// the listing shows (a code section holds it in an ELF mode), so a LUI pair is two.
uint32_t ListedResultCount(const ImageState& img);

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

// Counting result bits.
#include "core/image/Results.h"

uint32_t CountResults(const ImageState& img, uint32_t begin, uint32_t end) {
    uint32_t n = 0;
    if (EffectiveWordSize(img.mode()) != 4 || begin % 4 != 0) {
        ForEachResult(img, begin, end, [&](uint32_t) { ++n; });
        return n;
    }
    // Each bit is one word: the bits ForEachResult walks, counted 64 at a time.
    ForEachResultChunk(img, begin, end, [&](uint64_t, uint64_t bits) {
        if (bits) n += uint32_t(std::popcount(bits)); // results are rare: most chunks are clear
    });
    return n;
}

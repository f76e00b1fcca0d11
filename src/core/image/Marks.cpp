// Edit marks and search results, a bit per word, range-checked.
#include "core/image/Marks.h"
#include "core/image/ImageState.h"

#include <algorithm>

void SetBitFlag(uint8_t* bits, uint32_t index, int value) {
    uint8_t m = uint8_t(1u << (index & 7));
    if (value)
        bits[index >> 3] |= m;
    else
        bits[index >> 3] &= uint8_t(~m);
}

int GetBitFlag(const uint8_t* bits, uint32_t index) {
    return (bits[index >> 3] >> (index & 7)) & 1;
}

void SetMark(ImageState& img, uint32_t o) {
    uint32_t i = MarkIndex(img, o);
    if ((i >> 3) < img.ModData.size()) SetBitFlag(img.ModData.data(), i, 1);
}

bool IsMarked(const ImageState& img, uint32_t o) {
    uint32_t i = MarkIndex(img, o);
    return (i >> 3) < img.ModData.size() && GetBitFlag(img.ModData.data(), i);
}

void ClearMarks(ImageState& img) {
    std::fill(img.ModData.begin(), img.ModData.end(), 0);
}


// Words in the three byte orders, raw and bounds-checked.
#include "core/image/WordAccess.h"
#include "core/image/ImageState.h"

#include "core/image/Settings.h"

uint32_t LoadHalfWord(const uint8_t* b, uint32_t o, uint32_t order) {
    switch (order) {
    case BO_LE32:
    case BO_V64:
        return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8;
    case BO_BE32:
        return uint32_t(b[o]) << 8 | uint32_t(b[o + 1]);
    default:
        return 0xFFFFFFFF;
    }
}

uint32_t LoadWord(const uint8_t* b, uint32_t o, uint32_t order) {
    switch (order) {
    case BO_LE32:
        return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24;
    case BO_V64:
        return uint32_t(b[o + 1]) << 24 | uint32_t(b[o]) << 16 | uint32_t(b[o + 3]) << 8 | uint32_t(b[o + 2]);
    case BO_BE32:
        return uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | uint32_t(b[o + 3]);
    default:
        return 0xFFFFFFFF;
    }
}

int64_t StoreWord(uint8_t* b, uint32_t o, uint32_t v, uint32_t order) {
    switch (order) {
    case BO_LE32:
        b[o] = uint8_t(v);
        b[o + 1] = uint8_t(v >> 8);
        b[o + 2] = uint8_t(v >> 16);
        b[o + 3] = uint8_t(v >> 24);
        return o;
    case BO_V64:
        b[o] = uint8_t(v >> 16);
        b[o + 1] = uint8_t(v >> 24);
        b[o + 2] = uint8_t(v);
        b[o + 3] = uint8_t(v >> 8);
        return o;
    case BO_BE32:
        b[o] = uint8_t(v >> 24);
        b[o + 1] = uint8_t(v >> 16);
        b[o + 2] = uint8_t(v >> 8);
        b[o + 3] = uint8_t(v);
        return o;
    default:
        return -1;
    }
}

uint32_t ImageWord(const ImageState& img, uint32_t o) {
    if (uint64_t(o) + 4 <= img.ELFData.size()) return LoadWord(img.ELFData.data(), o, img.mode().ByteOrder);
    // A word that starts inside the image but runs past its end (an unaligned page) reads its
    // missing bytes as zero.
    uint8_t b[4] = {};
    for (uint64_t i = 0; i < 4 && o + i < img.ELFData.size(); ++i)
        b[i] = img.ELFData[o + i];
    return LoadWord(b, 0, img.mode().ByteOrder);
}


#include "core/Misc.h"
#include "core/ImageState.h"

#include "core/Settings.h"

#include <algorithm>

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

uint64_t LoadDoubleWord(const uint8_t* b, uint32_t o, uint32_t order) {
    if (order != BO_LE32 && order != BO_V64 && order != BO_BE32) return ~uint64_t(0);
    return uint64_t(LoadWord(b, o, order)) << 32 | LoadWord(b, o + 4, order);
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

char FilterHexChar(int c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) return char(c);
    if (c >= 'a' && c <= 'f') return char(c - 0x20);
    return 0;
}

static bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

static bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int isHex(const char* t) {
    if (!t || !*t) return 0;
    for (; *t; ++t)
        if (!IsHexDigit(*t)) return 0;
    return 1;
}

char* ltrim(char* t) {
    if (!t) return t;
    char* p = t;
    while (IsSpace(*p))
        ++p;
    if (p != t) {
        char* d = t;
        while ((*d++ = *p++)) {
        }
    }
    return t;
}

char* rtrim(char* t) {
    if (!t || !*t) return t;
    char* e = t;
    while (*e)
        ++e;
    while (e > t && IsSpace(e[-1]))
        *--e = 0;
    return t;
}

char* trim(char* t) {
    return rtrim(ltrim(t));
}

int str_ucase(char* t) {
    int n = 0;
    for (; t && *t; ++t)
        if (uint8_t(*t) >= 0x61 && uint8_t(*t) <= 0x7A) {
            *t = char(*t & ~0x20);
            ++n;
        }
    return n;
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

bool StoreImageWord(ImageState& img, uint32_t o, uint32_t v) {
    if (!img.HoldsWord(o)) return false;
    return StoreWord(img.ELFData.data(), o, v, img.mode().ByteOrder) >= 0;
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

bool IsResult(const ImageState& img, uint32_t o) {
    uint32_t i = MarkIndex(img, o);
    return (i >> 3) < img.Results.size() && GetBitFlag(img.Results.data(), i);
}

// An image state seen through WordImage.
#include "core/image/WordImage.h"
#include "core/image/ImageState.h"

#include "core/image/Edit.h"
#include "core/image/Elf.h"
#include "core/image/WordAccess.h"
#include "core/image/Marks.h"
#include "core/image/Settings.h"

#include <cstdint>
#include <cstring>

namespace {

bool KnownOrder(uint32_t order) {
    return order == BO_LE32 || order == BO_V64 || order == BO_BE32;
}

// Image offset of a whole word at the position, where StoreWords stores one (an unknown
// byte order stores nothing).
bool Offset(const ImageState& img, uint32_t p, uint32_t& off) {
    if (!KnownOrder(img.mode().ByteOrder)) return false;
    if (img.mode().FileType == FT_ELF) return MapELF32Address(img, p, off);
    off = p;
    return img.HoldsWord(p);
}

// A step can be a hundred thousand words: the mode and buffers are read once, and the byte
// order, the ELF mapping and the usual 4-byte mark step are built into the loop.
template <uint32_t S0, uint32_t S1, uint32_t S2, uint32_t S3, bool Elf, bool Ws4>
size_t PutAll(ImageState& img, const WordWrite* w, size_t n) {
    const uint32_t ws = EffectiveWordSize(img.mode());
    uint8_t* data = img.ELFData.data();
    const uint32_t wordEnd = img.WordEnd();
    uint8_t* marks = img.ModData.data();
    const size_t markBytes = img.ModData.size();
    // Consecutive words share a mark byte: it is kept in a register until the next one.
    size_t markAt = SIZE_MAX;
    uint8_t markByte = 0;
    size_t stored = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t off = w[i].position;
        const uint32_t v = w[i].word;
        if constexpr (Elf) {
            uint32_t mapped;
            if (!MapELF32Address(img, off, mapped)) continue;
            off = mapped;
        } else if (off >= wordEnd) {
            continue;
        }
        const uint8_t b[4] = {uint8_t(v >> S0), uint8_t(v >> S1), uint8_t(v >> S2), uint8_t(v >> S3)};
        std::memcpy(data + off, b, 4);
        ++stored;
        const uint32_t k = Ws4 ? off >> 2 : off / ws;
        if ((k >> 3) >= markBytes) continue;
        if (k >> 3 != markAt) {
            if (markAt != SIZE_MAX) marks[markAt] = markByte;
            markAt = k >> 3;
            markByte = marks[markAt];
        }
        const uint8_t bit = uint8_t(1u << (k & 7));
        markByte = uint8_t((markByte & ~bit) | (w[i].mark ? bit : 0));
    }
    if (markAt != SIZE_MAX) marks[markAt] = markByte;
    return stored;
}

template <uint32_t S0, uint32_t S1, uint32_t S2, uint32_t S3>
size_t PutInOrder(ImageState& img, const WordWrite* w, size_t n) {
    const bool elf = img.mode().FileType == FT_ELF, ws4 = EffectiveWordSize(img.mode()) == 4;
    if (elf) return ws4 ? PutAll<S0, S1, S2, S3, true, true>(img, w, n) : PutAll<S0, S1, S2, S3, true, false>(img, w, n);
    return ws4 ? PutAll<S0, S1, S2, S3, false, true>(img, w, n) : PutAll<S0, S1, S2, S3, false, false>(img, w, n);
}

} // namespace

bool ImageWords::Holds(uint32_t p) const {
    uint32_t off;
    return Offset(img_, p, off);
}

uint32_t ImageWords::Word(uint32_t p) const {
    return WordAtPosition(img_, p);
}

bool ImageWords::Marked(uint32_t p) const {
    uint32_t off;
    return Offset(img_, p, off) && IsMarked(img_, off);
}

size_t StoreWords(ImageState& img, const WordWrite* w, size_t n) {
    // The byte order as the shift of each of the four bytes, taken from StoreWord itself;
    // each order gets a loop with its shifts built in.
    uint8_t lane[4];
    if (StoreWord(lane, 0, 0x03020100, img.mode().ByteOrder) < 0) return 0;
    auto is = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return lane[0] == a && lane[1] == b && lane[2] == c && lane[3] == d;
    };
    if (is(0, 1, 2, 3)) return PutInOrder<0, 8, 16, 24>(img, w, n);
    if (is(3, 2, 1, 0)) return PutInOrder<24, 16, 8, 0>(img, w, n);
    if (is(2, 3, 0, 1)) return PutInOrder<16, 24, 0, 8>(img, w, n);
    return 0;
}

void ImageWords::Put(const WordWrite* w, size_t n) {
    StoreWords(img_, w, n);
}

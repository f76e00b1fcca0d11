#include "core/Diff.h"

#include "core/Export.h"
#include "core/Modes.h"
#include "core/TextWriter.h"

#include <algorithm>
#include <cstring>

namespace {

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// `n` whole words from offset o, both images holding all their bytes.
void DiffWords(const uint8_t* a, const uint8_t* b, uint64_t o, uint64_t n, std::vector<uint32_t>& out) {
    // Eight words at a time with no branch inside: one test covers them while they agree, which
    // is nearly always.
    for (; n >= 8; n -= 8, o += 32) {
        uint64_t x = (Load64(a + o) ^ Load64(b + o)) | (Load64(a + o + 8) ^ Load64(b + o + 8)) |
                     (Load64(a + o + 16) ^ Load64(b + o + 16)) | (Load64(a + o + 24) ^ Load64(b + o + 24));
        if (x == 0) continue;
        for (uint64_t k = o; k < o + 32; k += 4)
            if (Load32(a + k) != Load32(b + k)) out.push_back(uint32_t(k));
    }
    for (; n; --n, o += 4)
        if (Load32(a + o) != Load32(b + o)) out.push_back(uint32_t(o));
}

} // namespace

DiffResult DiffImages(const uint8_t* oldImage, size_t oldSize, const uint8_t* newImage, size_t newSize,
                      const std::vector<WordRun>& runs) {
    DiffResult r;
    r.oldSize = oldSize;
    r.newSize = newSize;
    r.compared = std::min(oldSize, newSize);
    const uint64_t common = r.compared;
    // The offsets listed are the multiples of 4 in [begin, end); those below common - 3 hold a
    // whole word in both images, and at most one more starts below common.
    const uint64_t fullEnd = common >= 3 ? common - 3 : 0;
    for (const WordRun& run : runs) {
        uint64_t begin = (uint64_t(run.begin) + 3) & ~uint64_t(3);
        uint64_t end = std::min<uint64_t>(run.end, common);
        if (begin >= end) continue;
        uint64_t full = std::min(end, fullEnd);
        uint64_t n = full > begin ? (full - begin + 3) / 4 : 0;
        DiffWords(oldImage, newImage, begin, n, r.offsets);
        uint64_t last = begin + 4 * n;
        if (last < end && std::memcmp(oldImage + last, newImage + last, size_t(common - last)) != 0)
            r.offsets.push_back(uint32_t(last));
    }
    // Runs come in file order, but keep the promise even for runs given out of order.
    if (!std::is_sorted(r.offsets.begin(), r.offsets.end())) {
        std::sort(r.offsets.begin(), r.offsets.end());
        r.offsets.erase(std::unique(r.offsets.begin(), r.offsets.end()), r.offsets.end());
    }
    return r;
}

DiffResult DiffWithImage(const ImageState& img, const uint8_t* other, size_t otherSize) {
    // The image buffer is padded past img.ELFSize; only ELFSize bytes belong to the image.
    size_t size = std::min<size_t>(img.ELFSize, img.ELFData.size());
    return DiffImages(other, otherSize, img.ELFData.data(), size, ListedRuns(img));
}

std::string DiffResult::SizeNote() const {
    if (!SizesDiffer()) return {};
    auto hex = [](uint64_t v) { // %08X, wider only for a size past 4 GiB
        char t[16];
        PutHex8(t, uint32_t(v >> 32));
        PutHex8(t + 8, uint32_t(v));
        return v >> 32 ? std::string(t, 16) : std::string(t + 8, 8);
    };
    return "Sizes differ (" + hex(oldSize) + " and " + hex(newSize) + " bytes); the first " + hex(compared) +
           " bytes compared.";
}

std::string WordsDifferText(size_t n) {
    return std::to_string(n) + (n == 1 ? " word differs" : " words differ");
}

// The CRC PCSX2 picks a game's pnach file by: the XOR of the ELF's little-endian words.
#include "core/files/PnachCrc.h"

#include "core/files/ImageFiles.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

uint32_t PnachCRC(const uint8_t* b, size_t n) {
    size_t i = 0;
    uint32_t crc = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Two words per load: the halves of the XOR are the XORs of the even and the odd words.
        uint64_t acc = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t v;
            std::memcpy(&v, b + i, 8);
            acc ^= v;
        }
        crc = uint32_t(acc) ^ uint32_t(acc >> 32);
    }
    for (; i + 4 <= n; i += 4)
        crc ^= uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 24;
    return crc;
}

uint32_t PnachCRCOfParts(const uint8_t* header, size_t headerSize, const uint8_t* image, size_t size) {
    if (headerSize % 4 == 0) return PnachCRC(header, headerSize) ^ PnachCRC(image, size);
    // A header of an odd length (a custom mode) shifts every image byte to another lane.
    const size_t whole = (headerSize + size) & ~size_t(3);
    uint32_t crc = 0;
    for (size_t k = 0; k < whole; ++k) {
        uint8_t b = k < headerSize ? header[k] : image[k - headerSize];
        crc ^= uint32_t(b) << (8 * (k & 3));
    }
    return crc;
}

bool PnachCRCOfFile(const std::string& path, uint32_t& crc) {
    std::FILE* f = OpenForReading(path.c_str());
    if (!f) return false;
    // Whole words per chunk, so a word never straddles two reads.
    std::vector<uint8_t> buf(1 << 20);
    uint32_t acc = 0;
    size_t have = 0;
    bool ok = true;
    for (;;) {
        size_t got = std::fread(buf.data() + have, 1, buf.size() - have, f);
        have += got;
        size_t whole = have & ~size_t(3);
        acc ^= PnachCRC(buf.data(), whole);
        std::memmove(buf.data(), buf.data() + whole, have - whole);
        have -= whole;
        if (got == 0) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (ok) crc = acc;
    return ok;
}

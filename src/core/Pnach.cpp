#include "core/Pnach.h"

#include "core/ImageFiles.h"
#include "core/TextWriter.h"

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

std::string PnachFileName(uint32_t crc, const std::string& elfPath) {
    char name[8];
    PutHex8(name, crc);
    const std::string file = PnachImageName(elfPath);
    // Four letters, '_', three digits, '.', two digits, as on the disc.
    auto letter = [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    bool serial = file.size() == 11 && file[4] == '_' && file[8] == '.';
    for (size_t i = 0; serial && i < 11; ++i)
        serial = i < 4 ? letter(file[i]) : i == 4 || i == 8 ? true : digit(file[i]);
    if (!serial) return std::string(name, 8) + ".pnach";
    std::string id = file.substr(0, 4) + "-" + file.substr(5, 3) + file.substr(9, 2);
    for (char& c : id)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return id + "_" + std::string(name, 8) + ".pnach";
}

std::string PnachImageName(const std::string& path) {
    size_t cut = path.find_last_of('/');
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    for (char& c : name)
        if (uint8_t(c) < 0x20 || c == 0x7F) c = '_';
    return name;
}

namespace {
void PutLine(TextWriter& out, const std::string& s) {
    out.Put(s.data(), s.size());
    out.Put("\r\n", 2);
}
} // namespace

void PutPnachHeader(TextWriter& out, const std::string& imageName, uint32_t words, const uint32_t* elfCrc) {
    PutLine(out, "// " + imageName + ": " + std::to_string(words) + (words == 1 ? " word" : " words"));
    if (elfCrc) {
        PutLine(out, "gametitle=" + imageName);
        char crc[8];
        PutHex8(crc, *elfCrc);
        PutLine(out, "// CRC " + std::string(crc, 8));
    }
    PutLine(out, "[" + imageName + "]");
}

void PutPnachLine(TextWriter& out, uint32_t A, uint32_t V) {
    static constexpr char kHead[] = "patch=1,EE,";
    constexpr size_t kHeadLen = sizeof kHead - 1;
    constexpr size_t kLen = kHeadLen + 8 + 6 + 8 + 2; // ",word," between the two numbers
    char* p = out.Reserve(kLen);
    std::memcpy(p, kHead, kHeadLen);
    PutHex8(p + kHeadLen, A);
    std::memcpy(p + kHeadLen + 8, ",word,", 6);
    PutHex8(p + kHeadLen + 14, V);
    p[kLen - 2] = '\r', p[kLen - 1] = '\n';
    out.Advance(kLen);
}

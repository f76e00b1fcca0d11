// The pnach header and patch lines.
#include "core/codes/Pnach.h"

#include "core/files/ImageFiles.h"
#include "core/image/AtomicWriter.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>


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
void PutLine(AtomicWriter& out, const std::string& s) {
    out.Put(s.data(), s.size());
    out.Put("\r\n", 2);
}
} // namespace

void PutPnachHeader(AtomicWriter& out, const std::string& imageName, uint32_t words, const uint32_t* elfCrc) {
    PutLine(out, "// " + imageName + ": " + std::to_string(words) + (words == 1 ? " word" : " words"));
    if (elfCrc) {
        PutLine(out, "gametitle=" + imageName);
        char crc[8];
        PutHex8(crc, *elfCrc);
        PutLine(out, "// CRC " + std::string(crc, 8));
    }
    PutLine(out, "[" + imageName + "]");
}

void PutPnachLine(AtomicWriter& out, uint32_t A, uint32_t V) {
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

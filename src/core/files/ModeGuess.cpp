// Guessing the built-in mode of a file from its first bytes and its size.
#include "core/files/ModeGuess.h"

#include "core/files/ImageFiles.h"
#include "core/image/WordAccess.h"
#include "core/image/Settings.h"
#include "disasm/Decode.h"

#include <algorithm>
#include <cstring>

namespace {
bool IsElf(const uint8_t* b, size_t n) {
    return n >= 4 && std::memcmp(b,
                                 "\x7F"
                                 "ELF",
                                 4) == 0;
}

bool IsN64Rom(const uint8_t* b, size_t n) {
    if (n < 4) return false;
    for (uint32_t o : {BO_LE32, BO_V64, BO_BE32})
        if (LoadWord(b, 0, o) == kN64RomMagic) return true;
    return false;
}
} // namespace

uint32_t BetterN64ByteOrder(const uint8_t* head, size_t n) {
    n = std::min(n, kGuessHeadBytes) & ~size_t(3);
    int le = 0, be = 0;
    for (size_t o = 0; o < n; o += 4) {
        const uint32_t w = LoadWord(head, uint32_t(o), BO_LE32);
        if (w == 0) continue; // NOP either way
        le += FindRow(CPU_R4300, w) >= 0;
        be += FindRow(CPU_R4300, __builtin_bswap32(w)) >= 0;
    }
    return le > be ? BO_LE32 : BO_BE32;
}

uint32_t GuessBuiltinMode(uint32_t fileType, const uint8_t* head, size_t n, uint64_t fileSize) {
    const bool elf = IsElf(head, n);
    if (fileType != FT_ELF) return elf ? uint32_t(kModePs2Elf) : 0u;
    if (elf) return 0;
    if (IsN64Rom(head, n)) return kModeN64Rom;
    switch (fileSize) {
    case kPs2RamSize:
        return kModePs2Ram;
    case kPs1RamSize:
        return kModePs1Ram;
    case kN64RamSize:
    case kN64ExpandedRamSize:
        return BetterN64ByteOrder(head, n) == BO_LE32 ? kModeN64RamLe : kModeN64RamBe;
    default:
        return 0;
    }
}

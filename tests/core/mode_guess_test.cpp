// The mode Open offers for a file the mode in force cannot read: by magic, by RAM size, and for N64
// RAM by the byte order its first words decode in.
#include "core/files/ModeGuess.h"

#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// The start of N64 RAM as a game leaves it: the exception vector's jump and a function's frame.
const std::vector<uint32_t> kN64Code = {
    0x3C1A8000, 0x275A0180, 0x03400008, 0x00000000, 0x27BDFFE8, 0xAFBF0014, 0x0C000040, 0x00000000,
    0x8FBF0014, 0x27BD0018, 0x03E00008, 0x00000000, 0x3C028001, 0x8C43A0F0, 0x24630001, 0xAC43A0F0,
};

} // namespace

TEST(ModeGuess, OffersTheModeThatReadsTheFile) {
    const fixtures::Bytes elf = {0x7F, 'E', 'L', 'F', 1, 1, 1, 0};
    const fixtures::Bytes romBe = {0x80, 0x37, 0x12, 0x40}, romV64 = {0x37, 0x80, 0x40, 0x12};
    const fixtures::Bytes be = fixtures::WordsToBytes(kN64Code, BO_BE32),
                          le = fixtures::WordsToBytes(kN64Code, BO_LE32);
    const fixtures::Bytes zeros(64, 0);
    struct Case {
        const char* what;
        uint32_t fileType;
        const fixtures::Bytes& head;
        uint64_t size;
        uint32_t want;
    } const cases[] = {
        {"PS2 RAM in an ELF mode", FT_ELF, zeros, kPs2RamSize, kModePs2Ram},
        {"PS1 RAM", FT_ELF, zeros, kPs1RamSize, kModePs1Ram},
        {"N64 RAM read big-endian", FT_ELF, be, kN64RamSize, kModeN64RamBe},
        {"N64 RAM read little-endian", FT_ELF, le, kN64RamSize, kModeN64RamLe},
        {"8 MiB N64 RAM", FT_ELF, le, kN64ExpandedRamSize, kModeN64RamLe},
        {"N64 RAM of zeros: big-endian", FT_ELF, zeros, kN64RamSize, kModeN64RamBe},
        {"N64 ROM by its magic", FT_ELF, romV64, 8u << 20, kModeN64Rom},
        {"N64 ROM in the big-endian layout", FT_ELF, romBe, 4u << 20, kModeN64Rom},
        {"an ELF of a RAM size stays", FT_ELF, elf, kPs2RamSize, 0},
        {"any other size", FT_ELF, zeros, kPs2RamSize + 4, 0},
        {"an ELF in a RAW mode", FT_RAW, elf, 4096, kModePs2Elf},
        {"an ELF in the N64 ROM mode", FT_N64ROM, elf, 4096, kModePs2Elf},
        {"a dump in a RAW mode stays", FT_RAW, zeros, kPs2RamSize, 0},
        {"a ROM in the ROM mode stays", FT_N64ROM, romBe, 4u << 20, 0},
        {"an empty file", FT_ELF, fixtures::Bytes{}, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuessBuiltinMode(c.fileType, c.head.data(), c.head.size(), c.size), c.want) << c.what;
    // Only the first words count, and a short head is read within its length.
    fixtures::Bytes longer = le;
    longer.resize(kGuessHeadBytes, 0);
    const fixtures::Bytes tail = fixtures::WordsToBytes(std::vector<uint32_t>(64, 0x27BDFFE8), BO_BE32);
    longer.insert(longer.end(), tail.begin(), tail.end());
    EXPECT_EQ(BetterN64ByteOrder(longer.data(), longer.size()), uint32_t(BO_LE32));
    EXPECT_EQ(BetterN64ByteOrder(le.data(), 7), uint32_t(BO_LE32)); // one word read
}

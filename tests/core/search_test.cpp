// The instruction search engine.
#include "fixtures/CoreProbes.h"
#include "core/search/AsmSearch.h"
#include "core/image/Elf.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/image/Marks.h"
#include "core/image/Settings.h"
#include "fixtures/CoreTest.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using fixtures::Bytes;

namespace {

class Search : public fixtures::CoreTest {
  protected:
    Search() : CoreTest(Shown::Text) {}

    // A RAW image of `words` stored in `order`, read by processor `language`.
    void Load(const std::vector<uint32_t>& words, uint32_t order, uint32_t language) {
        Image.Mode = {0xF0, 4, FT_RAW, language, 0, 0, 0, order};
        fixtures::PutImage(fixtures::WordsToBytes(words, order));
    }
    std::vector<uint32_t> HitOffsets() const {
        std::vector<uint32_t> hits;
        for (uint32_t o = 0; o < Image.ELFSize; o += 4)
            if (IsResult(Image, o)) hits.push_back(o);
        return hits;
    }
};

constexpr uint32_t kNop = 0, kSw = 0xAD043456;

struct Case {
    const char* what;
    uint32_t type, value, mask;
    std::vector<uint32_t> words;
    std::vector<uint32_t> hits; // image offsets
    uint32_t count;
    uint32_t language = CPU_R5900;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"LUI with two partners counts twice",
         0x01,
         0x80123456,
         0,
         {0x3C088012, kNop, kSw, 0x35083456 /* ORI t0,t0,3456 */, 0x8D043456 /* LW a0,3456(t0) */},
         {0, 12, 16},
         2},
        {"halves are compared as written (no carry into the high half)",
         0x01,
         0x8012B456,
         0,
         {0x3C088013, 0x2508B456},
         {},
         0},
        {"partner eleven words on is found, twelve is not",
         0x01,
         0x80123456,
         0,
         {0x3C088012, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x8D043456, 0x8D053456},
         {0, 44},
         1},
        {"LUI needs rs 0; stores are no partners; LUI at the image end pairs with nothing",
         0x01,
         0x80123456,
         0,
         {0x3C288012, 0x35083456, 0x3C088012, kSw, 0x3C088012},
         {},
         0},
        {"LI takes a zero-based ADDIU only",
         0x02,
         5,
         0,
         {0x24050005, 0x24850005, 0x34050005, 0x24050006},
         {0, 8},
         2},
        {"LI takes DADDIU off the R3000", 0x02, 5, 0, {0x64050005, 0x60050005}, {0, 4}, 2, CPU_R4300},
        {"LI on the R3000 leaves DADDIU", 0x02, 5, 0, {0x64050005, 0x60050005}, {}, 0, CPU_R3000},
        {"ADD/OR takes any registers",
         0x08,
         5,
         0,
         {0x24050005, 0x24850005, 0x20850005, 0x34850005, 0x30850005},
         {0, 4, 8, 12},
         4},
        {"ADD/OR on the R3000 leaves DADDI", 0x08, 5, 0, {0x60850005, 0x24850005}, {4}, 1, CPU_R3000},
        {"SLTI and SLTIU", 0x04, 0x8000, 0, {0x28A58000, 0x2CA58000, 0x24A58000, 0x28A58001}, {0, 4}, 2},
        {"ANDI only", 0x10, 0xFF, 0, {0x308500FF, 0x348500FF}, {0}, 1},
        {"J and JAL to the target, not a branch with the same low bits",
         0x20,
         0x48D0,
         0,
         {0x080048D0, 0x0C0048D0, 0x100048D0, 0x0C0048D4},
         {0, 4},
         2},
        {"a 16-bit kind with a wider value finds nothing",
         0x10,
         0x040000FF,
         0,
         {0x340000FF, 0x040000FF},
         {},
         0},
        {"32-bit value", 0x40, 0x03E00008, 0, {0x03E00008, 0x03E00009, 0x03E00008}, {0, 8}, 2},
        {"every JAL by mask", 0x80, 0x0C000000, 0xFC000000, {0x0C001234, 0x08001234, 0x0FFFFFFF}, {0, 8}, 2},
        {"value bits outside the mask match nothing", 0x80, 0x0C000001, 0xFC000000, {0x0C000001}, {}, 0},
        {"an unknown kind finds nothing", 0x03, 0, 0, {0, 0}, {}, 0},
    };
    return cases;
}

} // namespace

TEST_F(Search, KindsInEveryByteOrder) {
    for (const Case& c : Cases()) {
        for (uint32_t order : {BO_LE32, BO_V64, BO_BE32}) {
            SCOPED_TRACE(std::string(c.what) + ", order " + std::to_string(order));
            // Padding on both sides so the look-ahead and the block scan meet other words too.
            std::vector<uint32_t> words(21, 0xFFFFFFFF);
            words.insert(words.end(), c.words.begin(), c.words.end());
            Load(words, order, c.language);
            EXPECT_EQ(SearchMIPS(Image, c.type, c.value, c.mask), 0);
            std::vector<uint32_t> want;
            for (uint32_t h : c.hits)
                want.push_back(h + 21 * 4);
            EXPECT_EQ(HitOffsets(), want);
            EXPECT_EQ(Image.rescount, c.count);
            EXPECT_EQ(Image.Results.size(), Image.ModData.size());
        }
    }
    EXPECT_TRUE(messages.empty());
}

// A large image crosses many scan blocks; hits in the last partial block and a LUI whose partner
// lies in the next block are found.
TEST_F(Search, HitsAcrossBlocks) {
    std::vector<uint32_t> words(1000, 0x12345678);
    words[15] = 0x3C088012, words[16] = 0x8D043456; // pair across a block edge
    words[999] = 0x0C0048D0;
    Load(words, BO_BE32, CPU_R4300);
    SearchMIPS(Image, 0x01, 0x80123456, 0);
    EXPECT_EQ(HitOffsets(), (std::vector<uint32_t>{60, 64}));
    SearchMIPS(Image, 0x20, 0x48D0, 0);
    EXPECT_EQ(HitOffsets(), (std::vector<uint32_t>{3996}));
    EXPECT_EQ(Image.rescount, 1u);
    SearchMIPS(Image, 0x40, 0x12345678, 0);
    EXPECT_EQ(Image.rescount, 997u);
    // A new search replaces the old hits; one that finds nothing leaves all clear.
    SearchMIPS(Image, 0x40, 0xCAFEF00D, 0);
    EXPECT_EQ(Image.rescount, 0u);
    EXPECT_TRUE(std::all_of(Image.Results.begin(), Image.Results.end(), [](uint8_t b) { return b == 0; }));
}

// Hits in the ELF header count but are not written; results keep image offsets.
TEST_F(Search, ElfHitsOutsideCodeAreCountedNotWritten) {
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    Bytes data(0x1010, 0);
    fixtures::PutWord(data, 0x1004, 0x20924001, 1); // same value as e_flags
    ASSERT_TRUE(OpenImage(
        Image, dir.write("s.elf", fixtures::MakeElf(0, {{1, 0x6, 0x00100000, 0x1000, 0x10}}, data)), 0));
    SearchMIPS(Image, 0x40, 0x20924001, 0);
    EXPECT_EQ(Image.rescount, 2u);
    EXPECT_TRUE(IsResult(Image, 36)); // e_flags
    std::string out = dir.path("r.txt").string();
    ASSERT_EQ(PrintResults(Image, out.c_str()), 1);
    EXPECT_EQ(fixtures::ReadText(out), "00100004 20924001  ADDI      $s2,$a0,4001\r\n");
}

TEST_F(Search, ResultsListMaskedAddressesAndSurviveALargerImage) {
    SelectBuiltinMode(ModeCommand(MODE_N64_RAM_LE), Image.Mode);
    Image.ELFData = fixtures::WordsToBytes({0, 0x03E00008, 0}, BO_LE32);
    Image.ELFSize = 12;
    SearchMIPS(Image, 0x40, 0x03E00008, 0);
    std::string out = dir.path("r.txt").string();
    ASSERT_EQ(PrintResults(Image, out.c_str()), 1);
    EXPECT_EQ(fixtures::ReadText(out), "80000004 03E00008  JR        $ra\r\n");
    // A larger image since the search: offsets past the old array read as clear.
    Image.ELFData = fixtures::WordsToBytes(std::vector<uint32_t>(4096, 0x03E00008), BO_LE32);
    Image.ELFSize = uint32_t(Image.ELFData.size());
    ASSERT_EQ(PrintResults(Image, out.c_str()), 1);
    EXPECT_EQ(fixtures::ReadText(out), "80000004 03E00008  JR        $ra\r\n");
}

TEST_F(Search, UnknownByteOrderReadsAllOnes) {
    Load({0x12345678, 0}, BO_LE32, CPU_R5900);
    Image.Mode.ByteOrder = 0; // an N64 ROM whose layout was not recognised
    SearchMIPS(Image, 0x40, 0xFFFFFFFF, 0);
    EXPECT_EQ(Image.rescount, 2u);
}

// The 64-bit walk over the result bits gives the offsets a test of every word would, and the count
// as many, for any word size and any range, including a range that ends inside the array's last bits.
TEST_F(Search, ResultWalkMatchesTheWordByWordTest) {
    uint32_t x = 99;
    for (uint32_t ws : {1u, 2u, 4u, 8u, 12u}) {
        Image.Mode.WordSize = ws;
        const uint32_t size = 0x1234;
        Image.Results.assign(MarkArrayBytes(size, Image.Mode) - 1, 0); // one byte short: bits beyond it are clear
        for (auto& b : Image.Results)
            b = uint8_t((x = x * 1664525u + 1013904223u) >> 24) & 0x91;
        for (auto [begin, end] : {std::pair{0u, size}, {4u, 0x1000u}, {0x105u, 0x107u}, {0x100u, 0x10Bu}, {0x3F0u, 0x5000u}}) {
            SCOPED_TRACE(std::to_string(ws) + " " + std::to_string(begin));
            std::vector<uint32_t> walked, tested;
            ForEachResult(Image, begin, end, [&](uint32_t o) { walked.push_back(o); });
            for (uint32_t o = (begin + 3) & ~3u; o < end; o += 4)
                if (IsResult(Image, o)) tested.push_back(o);
            EXPECT_EQ(walked, tested);
            EXPECT_EQ(CountResults(Image, begin, end), walked.size());
        }
    }
}

// Comparing two images word by word.
#include "core/codes/Diff.h"
#include "core/codes/Export.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "fixtures/CoreTest.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using fixtures::Bytes;

namespace {

std::vector<WordRun> Whole(size_t size) {
    return {{0, uint32_t(size), 0, 0}};
}

} // namespace

TEST(Diff, ListsEveryDifferingWordIncludingTheFirstAndLast) {
    Bytes a(4 * 37), b;
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = uint8_t(i * 7);
    b = a;
    for (size_t o : {0u, 4 * 9u + 3, 4 * 10u, 4 * 11u + 1, 4 * 36u + 2})
        b[o] ^= 0x80;
    DiffResult r = DiffImages(a.data(), a.size(), b.data(), b.size(), Whole(a.size()));
    EXPECT_EQ(r.offsets, (std::vector<uint32_t>{0, 36, 40, 44, 144}));
    EXPECT_FALSE(r.SizesDiffer());
    EXPECT_EQ(r.SizeNote(), "");
    EXPECT_TRUE(DiffImages(a.data(), a.size(), a.data(), a.size(), Whole(a.size())).offsets.empty());
    EXPECT_EQ(WordsDifferText(1), "1 word differs");
    EXPECT_EQ(WordsDifferText(5), "5 words differ");
}

TEST(Diff, ASizeDifferenceIsReportedAndTheCommonLengthCompared) {
    Bytes a(0x1A, 0x11), b(0x20, 0x11);
    b[0x19] = 0x22; // inside the cut last word of the common length
    b[0x1C] = 0x33; // past the shorter image
    DiffResult r = DiffImages(a.data(), a.size(), b.data(), b.size(), Whole(b.size()));
    EXPECT_EQ(r.offsets, std::vector<uint32_t>{0x18});
    EXPECT_EQ(r.compared, 0x1Au);
    EXPECT_EQ(r.SizeNote(), "Sizes differ (0000001A and 00000020 bytes); the first 0000001A bytes compared.");
    b[0x19] = 0x11;
    EXPECT_TRUE(DiffImages(b.data(), b.size(), a.data(), a.size(), Whole(b.size())).offsets.empty());
    EXPECT_TRUE(DiffImages(a.data(), 0, b.data(), b.size(), Whole(b.size())).offsets.empty());
}

TEST(Diff, AnElfModeComparesOnlyTheWordsOfItsCodeSections) {
    fixtures::FreshState();
    Bytes data(0x300, 0);
    fixtures::TempDir dir;
    Bytes elf = fixtures::MakeElf(
        0x00100000, {{0, 0, 0, 0, 0}, {1, 0x6, 0x00100000, 0x100, 0x20}, {1, 0x2, 0x00200000, 0x200, 0x20}},
        data);
    ASSERT_TRUE(OpenImage(Image, dir.write("g.elf", elf), 0));
    Bytes other = elf;
    for (size_t o : {0x10u, 0x104u, 0x11Cu, 0x120u, 0x204u})
        other[o] ^= 1; // header, code, data
    DiffResult r = DiffWithImage(Image, other.data(), other.size());
    EXPECT_EQ(r.offsets, (std::vector<uint32_t>{0x104, 0x11C}));

    // Outside an ELF mode every word counts.
    SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode);
    EXPECT_EQ(DiffWithImage(Image, other.data(), other.size()).offsets,
              (std::vector<uint32_t>{0x10, 0x104, 0x11C, 0x120, 0x204}));
}

TEST(Diff, ALargeCompareSharedOutAmongCoresListsWhatAWordByWordWalkDoes) {
    // Past the size one core takes, with a gap between two runs and a cut last word.
    const size_t size = (9u << 20) + 2;
    Bytes a(size), b;
    uint32_t x = 12345;
    for (auto& c : a)
        c = uint8_t((x = x * 1103515245 + 12345) >> 24);
    b = a;
    for (size_t o = 0; o < size; o += 4093 * 3)
        b[o] ^= 0x01;
    b[size - 1] ^= 0x40;
    b[(4u << 20) + 8] ^= 0x02; // in the gap: not listed
    const std::vector<WordRun> runs = {{0, 4u << 20, 0, 0}, {(4u << 20) + 16, uint32_t(size), 0, 0}};
    std::vector<uint32_t> want;
    for (const WordRun& r : runs)
        for (size_t o = r.begin; o < r.end; o += 4)
            if (std::memcmp(a.data() + o, b.data() + o, std::min<size_t>(4, size - o)) != 0)
                want.push_back(uint32_t(o));
    EXPECT_EQ(DiffImages(a.data(), size, b.data(), size, runs).offsets, want);
    EXPECT_EQ(want.back(), size - 2);
}

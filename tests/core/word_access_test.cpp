#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/image/Marks.h"
#include "core/image/Settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(WordAccess, StoreThenLoadInEveryOrder) {
    struct Case {
        uint32_t order;
        uint8_t bytes[4];
    } cases[] = {{1, {0x78, 0x56, 0x34, 0x12}}, {2, {0x34, 0x12, 0x78, 0x56}}, {4, {0x12, 0x34, 0x56, 0x78}}};
    for (const auto& c : cases) {
        uint8_t b[4] = {};
        EXPECT_EQ(StoreWord(b, 0, 0x12345678, c.order), 0);
        EXPECT_EQ(0, std::memcmp(b, c.bytes, 4)) << "order " << c.order;
        EXPECT_EQ(LoadWord(b, 0, c.order), 0x12345678u);
    }
    uint8_t b[4] = {9, 9, 9, 9};
    EXPECT_EQ(StoreWord(b, 0, 0x12345678, 0), -1);
    EXPECT_EQ(b[0], 9);
    EXPECT_EQ(LoadWord(b, 0, 3), 0xFFFFFFFFu);
    EXPECT_EQ(LoadHalfWord(b, 0, 0), 0xFFFFFFFFu);
}

TEST(WordAccess, HalfWordsAndRomOrders) {
    const uint8_t h[] = {0x12, 0x34};
    EXPECT_EQ(LoadHalfWord(h, 0, 1), 0x3412u);
    EXPECT_EQ(LoadHalfWord(h, 0, 2), 0x3412u);
    EXPECT_EQ(LoadHalfWord(h, 0, 4), 0x1234u);
    const uint8_t rom[][4] = {{0x40, 0x12, 0x37, 0x80}, {0x37, 0x80, 0x40, 0x12}, {0x80, 0x37, 0x12, 0x40}};
    EXPECT_EQ(LoadWord(rom[0], 0, 1), 0x80371240u);
    EXPECT_EQ(LoadWord(rom[1], 0, 2), 0x80371240u);
    EXPECT_EQ(LoadWord(rom[2], 0, 4), 0x80371240u);
}

TEST(BitFlags, LayoutAndMarkArraySize) {
    uint8_t bits[2] = {};
    SetBitFlag(bits, 9, 1);
    EXPECT_EQ(bits[1], 0x02);
    EXPECT_EQ(GetBitFlag(bits, 8), 0);
    EXPECT_EQ(GetBitFlag(bits, 9), 1);
    SetBitFlag(bits, 9, 0);
    EXPECT_EQ(bits[1], 0);

    ImageState Image;
    Image.Mode.WordSize = 4;
    EXPECT_EQ(MarkArrayBytes(36, Image.Mode), 2u); // 9 words
    EXPECT_EQ(MarkArrayBytes(10, Image.Mode), 1u); // the partial third word has its bit
    Image.Mode.WordSize = 0; // damaged settings: counts as 4, never divides by zero
    EXPECT_EQ(MarkArrayBytes(36, Image.Mode), 2u);
    EXPECT_EQ(MarkIndex(Image, 32), 8u);
}

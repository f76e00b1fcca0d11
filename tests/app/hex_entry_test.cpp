// The hex boxes' typing rule and what counts as a hex entry.
#include "app/HexEntry.h"

#include <gtest/gtest.h>

TEST(HexEntry, TypedCharactersAndHexText) {
    EXPECT_EQ(hexentry::FilterTyped('c', 8), 'C');
    EXPECT_EQ(hexentry::FilterTyped('7', 8), '7');
    EXPECT_EQ(hexentry::FilterTyped('g', 8), 0);
    EXPECT_EQ(hexentry::FilterTyped(char(0xE9), 8), 0); // a Latin-1 letter is no digit
    EXPECT_EQ(hexentry::FilterTyped('g', 255), 'g');    // the instruction box takes anything
    EXPECT_FALSE(hexentry::IsHexText(""));
    EXPECT_TRUE(hexentry::IsHexText("1aF"));
    EXPECT_FALSE(hexentry::IsHexText("12 "));
    EXPECT_FALSE(hexentry::IsHexText("0x10"));
    EXPECT_TRUE(hexentry::IsHexWindow("12345678zz")); // only the first eight count
    EXPECT_EQ(hexentry::GetHexWindow("0000CAFEzz"), 0xCAFEu);
}

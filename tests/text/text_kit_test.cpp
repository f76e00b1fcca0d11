// The text kit: hex tokens as every reader takes them, hex out, and trimming.
#include <gtest/gtest.h>

#include "text/TextKit.h"

namespace {

TEST(TextKit, HexTokens) {
    struct Case {
        const char* text;
        HexResult result;
        uint32_t value;
    };
    const Case cases[] = {
        {"0", HexResult::Ok, 0},
        {"8012ABcd", HexResult::Ok, 0x8012ABCD},
        {"0x1f", HexResult::Ok, 0x1F},
        {"0XFFFFFFFF", HexResult::Ok, 0xFFFFFFFF},
        {"", HexResult::NotHex, 0},
        {"0x", HexResult::NotHex, 0},
        {"12G4", HexResult::NotHex, 0},
        {" 12", HexResult::NotHex, 0},
        {"123456789", HexResult::TooLong, 0},
        {"0x123456789", HexResult::TooLong, 0},
        {"12345678Z9", HexResult::NotHex, 0},
    };
    for (const Case& c : cases) {
        uint32_t v = 0xDEAD;
        EXPECT_EQ(ParseHexToken(c.text, v), c.result) << c.text;
        EXPECT_EQ(v, c.result == HexResult::Ok ? c.value : 0xDEADu) << c.text; // untouched unless Ok
    }
}

TEST(TextKit, HexOutAndRuns) {
    EXPECT_EQ(Hex8(0x0012ABCD), "0012ABCD");
    char b[4];
    PutHex4(b, 0x1A2B3C);
    EXPECT_EQ(std::string(b, 4), "2B3C");
    uint32_t v = 0;
    EXPECT_EQ(HexRun("00000010 rest", v), 8u);
    EXPECT_EQ(v, 0x10u);
    EXPECT_EQ(HexRun("123456789A", v), 9u); // at most 9 looked at by default
}

TEST(TextKit, TrimKeepsAViewIntoTheText) {
    EXPECT_EQ(TrimChars("  a b \t", " \t"), "a b");
    const std::string_view blanks = " \t \t";
    const std::string_view t = TrimChars(blanks, " \t");
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.data(), blanks.data() + blanks.size()); // never a null view, so it can be copied from
    EXPECT_EQ(TrimChars("\r\nx\v", " \t\r\v\f"), "\nx");
}

} // namespace

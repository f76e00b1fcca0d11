// vorpane-cli patch --paste: a block applied as the editor's Paste applies it, all or nothing.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using fixtures::Bytes;
using fixtures::RunCli;
using fixtures::TempDir;

TEST(CliPaste, BlockFromTheStartAddressWithTheEditsAroundIt) {
    TempDir dir;
    std::string image = dir.write("ram", fixtures::WordsToBytes(std::vector<uint32_t>(8, 0), 1));
    std::string block = dir.write("block.txt", Bytes{});
    {
        std::string text =
            "# lives\r\n80000010 2402FFFF  ADDIU v0,zero,FFFF\r\njr ra\r\n// x\r\n\r\n12345678\r\n"
            "80000004: addiu v0,v0,1\n";
        block = dir.write("block.txt", Bytes(text.begin(), text.end()));
    }
    std::string out = dir.path("out").string();
    // Options in any order; a later --set sees the pasted words.
    auto r = RunCli({"patch", "--at", "8000000C", "--mode", "ps1-ram", image, "--paste", block, "--set",
                     "80000018=1", "-o", out, "--codes", "ps2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "A0000004 24420001\r\nA0000010 2402FFFF\r\nA0000014 03E00008\r\n"
                     "A0000018 00000001\r\n");
    std::vector<uint32_t> want = {0, 0x24420001, 0, 0, 0x2402FFFF, 0x03E00008, 1, 0};
    // The word alone went to the row after the previous line's (80000018), then the --set replaced it.
    EXPECT_EQ(fixtures::ReadFile(out), fixtures::WordsToBytes(want, 1));

    // Standard input as the block.
    auto s =
        RunCli({"patch", "--mode", "ps1-ram", image, "--paste", "-", "--at", "80000000", "--codes", "text"},
               "nop\n");
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.out, "80000000 00000000  NOP\r\n");
}

TEST(CliPaste, ARefusedLineOrAnEndOverrunWritesNothing) {
    TempDir dir;
    std::string image = dir.write("ram", fixtures::WordsToBytes(std::vector<uint32_t>(4, 0), 1));
    std::string out = dir.path("out").string();
    struct Case {
        std::string block;
        std::string err;
        const char* at = "0";
    } cases[] = {
        {"nop\nnop\nfrobnicate v0\n", "Line 3"},
        {"nop\nnop\nnop\nnop\nnop\n", "Line 5"}, // the fifth word lies past the image end
        {"1\n", "Line 1: 1 is taken as a word only with 8 hex digits (00000001)"},
        {"nop\n", "--at 0000000A: Address 0000000A is not word-aligned.", "a"},
    };
    for (const Case& c : cases) {
        std::string block = dir.write("b.txt", Bytes(c.block.begin(), c.block.end()));
        auto r = RunCli({"patch", "--mode", "ps2-ram", image, "--paste", block, "--at", c.at, "-o", out});
        EXPECT_EQ(r.status, 1) << c.block;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // Usage: a --paste without its --at, two standard inputs.
    EXPECT_EQ(RunCli({"patch", "--mode", "ps2-ram", image, "--paste", "x"}).status, 2);
    EXPECT_EQ(
        RunCli({"patch", "--mode", "ps2-ram", image, "--paste", "-", "--at", "0", "--script", "-"}).status,
        2);
    // No output may be the block itself.
    std::string block = dir.write("c.txt", Bytes{'n', 'o', 'p'});
    EXPECT_EQ(
        RunCli({"patch", "--mode", "ps2-ram", image, "--paste", block, "--at", "0", "-o", block}).status, 2);
}

// Lines copied as codes apply as --apply-codes applies them, at their own addresses.
TEST(CliPaste, CodeLinesApplyAsCodes) {
    TempDir dir;
    std::string image = dir.write("ram", fixtures::WordsToBytes(std::vector<uint32_t>(4, 0x11111111), 1));
    std::string block = "[snap1.bin]\r\npatch=1,EE,00000004,byte,000000AA\r\n20000008 00000063\r\n";
    std::string out = dir.path("out").string();
    auto r = RunCli({"patch", "--mode", "ps2-ram", image, "--paste", dir.write("b.txt", Bytes(block.begin(), block.end())),
                     "--at", "0", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("b.txt: 2 writes applied, 0 lines skipped"), std::string::npos) << r.err;
    EXPECT_EQ(fixtures::ReadFile(out), fixtures::WordsToBytes({0x11111111, 0x111111AA, 0x63, 0x11111111}, 1));
}

// vorpane-cli search: values checked and converted as the search window does, hits written as
// "Save Results" writes them.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using fixtures::Bytes;
using fixtures::RunCli;
using fixtures::TempDir;

namespace {
// J 80012340, LUI a0 8012, JAL 80012340, LW a1 3456(a0), ANDI a0 a0 FF, DADDIU a0 zero 5.
const std::vector<uint32_t> kCode = {0x080048D0, 0x3C048012, 0x0C0048D0, 0x8C853456, 0x308400FF, 0x64040005};
} // namespace

TEST(CliSearch, KindsAcrossModes) {
    TempDir dir;
    std::string out = dir.path("hits.txt").string();
    struct Case {
        const char* mode;
        Bytes file;
        const char* kind;
        const char* value;
        const char* hits;
        const char* expected;
    } cases[] = {
        // The jump value is an address: its mask bits go, the rest becomes the target field.
        {"n64-ram-be", fixtures::WordsToBytes(kCode, 4), "jump", "80012340", "2 hits\n",
         "80000000 080048D0  J         80012340\r\n80000008 0C0048D0  JAL       80012340\r\n"},
        {"n64-rom", fixtures::MakeN64Rom("SEARCH", kCode, 2), "ref32", "0x80123456", "2 hits\n",
         "00000044 3C048012  LUI       $a0,8012\r\n0000004C 8C853456  LW        $a1,3456,($a0)\r\n"},
        {"ps2-ram", fixtures::WordsToBytes(kCode, 1), "li16", "5", "1 hit\n",
         "00000014 64040005  DADDIU    $a0,$zero,0005\r\n"},
        {"ps1-ram", fixtures::WordsToBytes(kCode, 1), "02", "5", "0 hits\n", ""}, // no DADDIU on the R3000
        {"n64-pj64", fixtures::MakePj64Save(kCode), "and16", "ff", "1 hit\n",
         "80000010 308400FF  ANDI      $a0,$a0,00FF\r\n"},
        {"n64-ram-le", fixtures::WordsToBytes(kCode, 1), "masked", "0C000000", "1 hit\n",
         "80000008 0C0048D0  JAL       80012340\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.kind);
        std::string image = dir.write("image", c.file);
        std::vector<std::string> args = {"search", "--mode", c.mode, "--kind", c.kind, "--value", c.value};
        if (std::string(c.kind) == "masked") args.insert(args.end(), {"--mask", "fc000000"});
        auto s = RunCli([&] {
            auto a = args;
            a.push_back(image);
            return a;
        }());
        ASSERT_EQ(s.status, 0) << s.err;
        EXPECT_EQ(s.out, c.expected);
        EXPECT_EQ(s.err, c.hits);
        args.insert(args.end(), {"-o", out, image});
        auto f = RunCli(args);
        ASSERT_EQ(f.status, 0) << f.err;
        EXPECT_EQ(fixtures::ReadText(out), c.expected);
    }
}

// Header words of an ELF can be hits: neither written nor counted in the reported count.
TEST(CliSearch, ElfHitsOutsideCodeSections) {
    TempDir dir;
    Bytes data(0x108, 0);
    fixtures::PutWord(data, 0x104, 0x20924001, 1); // also e_flags
    std::string elf = dir.write("s.elf", fixtures::MakeElf(0, {{1, 0x6, 0x00100000, 0x100, 8}}, data));
    auto r = RunCli({"search", "--mode", "ps2-elf", "--kind", "value32", "--value", "20924001", elf});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "1 hit\n");
    EXPECT_EQ(r.out, "00100004 20924001  ADDI      $s2,$a0,4001\r\n");
}

TEST(CliSearch, BadValuesWriteNothing) {
    TempDir dir;
    std::string image = dir.write("ram", fixtures::WordsToBytes(kCode, 1));
    std::string out = dir.path("hits.txt").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--kind", "li16", "--value", "10000"},
         2,
         "It's a 16-Bit search, asshole. Don't enter anything higher than FFFF."},
        {{"--kind", "and16", "--value", "123456789"}, 2, "Input value has more than 8 hex digits."},
        {{"--kind", "value32", "--value", "0x123456789"}, 2, "Input value has more than 8 hex digits."},
        {{"--kind", "value32", "--value", "12G4"}, 2, "Input value must be hex."},
        {{"--kind", "value32", "--value", ""}, 2, "Input value must be hex."},
        {{"--kind", "jal", "--value", "0"}, 2, "unknown search kind 'jal'"},
        {{"--kind", "03", "--value", "0"}, 2, "unknown search kind '03'"},
        {{"--kind", "masked", "--value", "0"}, 2, "needs --mask"},
        {{"--kind", "masked", "--value", "0", "--mask", "q"}, 2, "not a hexadecimal number"},
        {{"--value", "0"}, 2, "--kind is required"},
        {{"--kind", "value32"}, 2, "--value is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"search", "--mode", "ps2-ram", "-o", out, image};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunCli(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // No hits still gives an (empty) results file, so a script never reads an old one.
    auto r =
        RunCli({"search", "--mode", "ps2-ram", "--kind", "value32", "--value", "DEADBEEF", "-o", out, image});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "0 hits\n");
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(fixtures::ReadText(out), "");
}

// The count is the lines written: N LUI pairs close together are 2N lines, however many partners
// each LUI's look-ahead reaches; value32 takes a mask as the masked kind does.
TEST(CliSearch, CountsAreTheLinesWritten) {
    TempDir dir;
    for (uint32_t pairs : {1u, 2u, 10u}) {
        SCOPED_TRACE(pairs);
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < pairs; ++i)
            words.insert(words.end(), {0x3C048012, 0x34843456}); // LUI a0,8012; ORI a0,a0,3456
        std::string image = dir.write("ram", fixtures::WordsToBytes(words, 1));
        auto r = RunCli({"search", "--mode", "ps2-ram", "--kind", "ref32", "--value", "80123456", image});
        ASSERT_EQ(r.status, 0) << r.err;
        size_t lines = size_t(std::count(r.out.begin(), r.out.end(), '\n'));
        EXPECT_EQ(lines, 2 * pairs);
        EXPECT_EQ(r.err, std::to_string(lines) + " hits\n");
    }
    std::string image = dir.write("ram", fixtures::WordsToBytes(kCode, 1));
    auto r = RunCli({"search", "--mode", "ps2-ram", "--kind", "value32", "--value", "08000000", "--mask",
                     "FC000000", image});
    EXPECT_EQ(r.out, "00000000 080048D0  J         00012340\r\n");
    EXPECT_EQ(r.err, "1 hit\n");
}

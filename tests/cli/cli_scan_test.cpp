// vorpane-cli scan: a whole search from the shell, the search file between the commands.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using fixtures::Bytes;
using fixtures::RunCli;
using fixtures::TempDir;

namespace {
// PS2 RAM where the lives counter at 00101230 goes 3, 2, 2, 1 and a timer at 00100010 counts up.
Bytes Frame(uint32_t lives, uint32_t timer) {
    Bytes b(0x4000, 0);
    for (uint32_t i = 0; i < b.size(); i += 4)
        b[i] = uint8_t(i % 7); // small numbers everywhere
    fixtures::PutWord(b, 0x1230, lives, 1);
    fixtures::PutWord(b, 0x0010, timer, 1);
    return b;
}
} // namespace

TEST(CliScan, TheLivesLoopFromAScanToAPnachLine) {
    TempDir dir;
    std::string s3 = dir.write("lives3.bin", Frame(3, 100)), s2 = dir.write("lives2.bin", Frame(2, 160)),
                s2b = dir.write("lives2b.bin", Frame(2, 220)), s1 = dir.write("lives1.bin", Frame(1, 280));
    std::string scan = dir.path("lives.scan").string();
    auto r = RunCli({"scan", "start", "--mode", "ps2-ram", "--type", "u32", "--value", "3", s3, "-o", scan});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"scan", "next", scan, s2, "--cmp", "decreased"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "1 candidate\n");
    r = RunCli({"scan", "next", scan, s2b, "--cmp", "unchanged"});
    EXPECT_EQ(r.err, "1 candidate\n");
    r = RunCli({"scan", "next", scan, s1, "--cmp", "decreased-by", "--value", "1"});
    EXPECT_EQ(r.err, "1 candidate\n");
    r = RunCli({"scan", "list", scan, "--limit", "20"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "00001230 3 2 1\r\n");
    r = RunCli({"scan", "codes", scan, "--value", "99", "--codes", "pnach"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\r\npatch=1,EE,00001230,word,00000063\r\n"), std::string::npos) << r.out;
    r = RunCli({"scan", "codes", scan, "--value", "99", "--codes", "ps2"});
    EXPECT_EQ(r.out, "20001230 00000063\r\n");
    r = RunCli({"scan", "undo", scan});
    EXPECT_EQ(r.status, 0);
    r = RunCli({"scan", "list", scan});
    EXPECT_EQ(r.out, "00001230 3 2 2\r\n");
    // The timer: unknown at first, then increased by 60 each time.
    std::string t = dir.path("timer.scan").string();
    r = RunCli({"scan", "start", "--mode", "ps2-ram", "--type", "s16", "--unknown", s3, "-o", t});
    EXPECT_EQ(r.err, "8192 candidates\n");
    RunCli({"scan", "next", t, s2, "--cmp", "increased-by", "--value", "60"});
    r = RunCli({"scan", "next", t, s2b, "--cmp", "increased-by", "--value", "0x3C"});
    EXPECT_EQ(r.err, "1 candidate\n");
    r = RunCli({"scan", "list", t, "-o", dir.path("t.txt").string()});
    EXPECT_EQ(fixtures::ReadText(dir.path("t.txt")), "00000010 100 160 220\r\n");
    EXPECT_EQ(fixtures::ListDir(dir.dir()),
              (std::vector<std::string>{"lives.scan", "lives1.bin", "lives2.bin", "lives2b.bin", "lives3.bin",
                                        "t.txt", "timer.scan"}));
}

TEST(CliScan, RefusalsAndTheirExitStatus) {
    TempDir dir;
    std::string s3 = dir.write("a.bin", Frame(3, 0)), small = dir.write("small.bin", Bytes(0x2000, 0));
    std::string scan = dir.path("s.scan").string();
    ASSERT_EQ(
        RunCli({"scan", "start", "--mode", "ps2-ram", "--type", "u8", "--value", "3", s3, "-o", scan}).status,
        0);
    const Bytes before = fixtures::ReadFile(scan);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"scan", "next", scan, small, "--cmp", "changed"}, 1, "8192 bytes (0x2000)"},
        {{"scan", "next", dir.write("bad.scan", {'V', 'O', 'R', 'P'}), s3, "--cmp", "changed"},
         1,
         "not a search file"},
        {{"scan", "undo", scan}, 1, "cannot be undone"},
        {{"scan", "next", scan, s3}, 2, "--cmp is required"},
        {{"scan", "next", scan, s3, "--cmp", "eq"}, 2, "needs --value"},
        {{"scan", "next", scan, s3, "--cmp", "changed", "--value", "1"}, 2, "takes no --value"},
        {{"scan", "next", scan, s3, "--cmp", "eq", "--value", "300"}, 2, "out of range for u8"},
        {{"scan", "next", scan, s3, "--cmp", "unknown"}, 2, "unknown comparison"},
        {{"scan", "start", "--mode", "ps2-ram", "--type", "u9", "--value", "3", s3, "-o", scan}, 2, "u9"},
        {{"scan", "start", "--mode", "ps2-ram", "--type", "u8", "--unknown", "--value", "3", s3, "-o", scan},
         2,
         "--unknown"},
        {{"scan", "start", "--mode", "ps2-ram", "--type", "u8", "--value", "3", s3}, 2, "-o SEARCH"},
        {{"scan", "start", "--mode", "ps2-ram", "--type", "u8", "--value", "3", s3, "-o", s3}, 2, ""},
        {{"scan", "start", "--mode", "ps2-ram", "--type", "u8", "--cmp", "changed", "--value", "3", s3, "-o",
          scan},
         2,
         "no first scan"},
        {{"scan", "codes", scan, "--value", "1", "--codes", "text"}, 2, "ps2, ps1, n64 or pnach"},
        {{"scan", "frob", scan}, 2, "unknown scan step"},
    };
    for (const Case& c : cases) {
        auto r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1] << " " << c.says << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(fixtures::ReadFile(scan), before); // no refused step touched the search
    // pnach is a PS2 format.
    std::string ps1 = dir.path("p.scan").string();
    ASSERT_EQ(
        RunCli({"scan", "start", "--mode", "ps1-ram", "--type", "u16", "--value", "3", s3, "-o", ps1}).status,
        0);
    EXPECT_EQ(RunCli({"scan", "codes", ps1, "--value", "1", "--codes", "pnach"}).status, 2);
    auto r = RunCli({"scan", "codes", ps1, "--value", "7", "--codes", "ps1", "--limit", "1"});
    EXPECT_EQ(r.out, "80000018 0007\r\n"); // the first 3 of the small numbers
}

// Codes write RAM; a search of ELF files or N64 ROMs found file offsets, which a code would miss.
TEST(CliScan, NoCodesFromOffsetsThatAreNotRam) {
    TempDir dir;
    std::string elf = dir.write("game.elf", fixtures::ElfWithCode({0x03E00008, 0x24020003}, {}));
    std::string rom = dir.write("game.z64", fixtures::MakeN64Rom("GAME", {0x03E00008, 0x24020003}, 4));
    struct Case {
        const char *mode, *image, *codes, *says;
    } cases[] = {
        {"ps2-elf", "game.elf", "ps2", "file offsets"},
        {"ps2-elf", "game.elf", "pnach", "file offsets"},
        {"n64-rom", "game.z64", "n64", "ROM offsets"},
    };
    for (const Case& c : cases) {
        std::string scan = dir.path(std::string(c.mode) + ".scan").string();
        auto r = RunCli({"scan", "start", "--mode", c.mode, "--type", "u32", "--value", "0x24020003",
                         dir.path(c.image).string(), "-o", scan});
        ASSERT_EQ(r.status, 0) << r.err;
        r = RunCli({"scan", "codes", scan, "--value", "1", "--codes", c.codes});
        EXPECT_EQ(r.status, 1) << c.mode << " " << c.codes << ": " << r.out;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(RunCli({"scan", "list", scan}).status, 0); // the search itself stands
    }
}

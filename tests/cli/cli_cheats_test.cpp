// vorpane-cli cheats: list, convert within a console, and apply over an image or a running game.
#include "fixtures/Fixtures.h"
#include "fixtures/PineServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

using fixtures::Bytes;
using fixtures::RunCli;
using fixtures::TempDir;

namespace {

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

const char kPnach[] = "gametitle=Test\r\n[Lives]\r\nauthor=me\r\npatch=1,EE,20100000,extended,00000063\r\n"
                      "[Jump]\r\npatch=1,EE,D0100004,extended,00000000\r\npatch=1,EE,20100008,extended,3F800000\r\n";

TEST(CliCheats, ListsConvertsAndRefusesAcrossConsoles) {
    TempDir dir;
    const std::string pnach = dir.write("SLUS-20946_1A2B3C4D.pnach", Text(kPnach));
    auto r = RunCli({"cheats", "list", pnach});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Lives\tme\t1\tSLUS-20946 CRC 1A2B3C4D Test\nJump\t-\t2\tSLUS-20946 CRC 1A2B3C4D Test\n");
    EXPECT_EQ(r.err, "2 cheats, PCSX2 pnach (PS2)\n");
    const std::string raw = dir.path("out.cht").string();
    r = RunCli({"cheats", "convert", pnach, "--to", "raw", "-o", raw});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("author (1 cheat, first \"Lives\")"), std::string::npos) << r.err;
    r = RunCli({"cheats", "convert", raw, "--to", "pnach", "-o", dir.path("back.pnach").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(fixtures::ReadText(dir.path("back.pnach").string()).find("patch=1,EE,20100000,extended,00000063"),
              std::string::npos);
    EXPECT_EQ(RunCli({"cheats", "convert", pnach, "--to", "libretro", "-o", raw}).status, 2);
    EXPECT_EQ(RunCli({"cheats", "convert", pnach, "--to", "pnach", "-o", pnach}).status, 2);
    const std::string junk = dir.write("junk.txt", Text("hello\n"));
    r = RunCli({"cheats", "list", junk});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no cheat list"), std::string::npos);
}

// One game of a database written in the database's own form: that game's lines, as they were.
TEST(CliCheats, ConvertingOneGameKeepsItsOwnLines) {
    TempDir dir;
    const std::string game1 = "crc 11111111-22222222-C:45\ngn First Game\n cn Lives\n  80001000 0063\n\n";
    const std::string game2 = "crc 33333333-44444444-C:45\ngn Second Game\n cn Time\n  81002000 0999\n"
                              " cn Jump\n  80003000 0001\n\n";
    const std::string db = dir.write("mupencheat.txt", Text("; a database\n\n" + game1 + game2));
    const std::string out = dir.path("one.txt").string();
    auto r = RunCli({"cheats", "convert", db, "--to", "m64p", "--game", "33333333-44444444", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    // The blank line that ended the file went with the game before it.
    EXPECT_EQ(fixtures::ReadText(out), "; a database\n\n" + game2.substr(0, game2.size() - 1));
    r = RunCli({"cheats", "list", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("First Game"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Jump"), std::string::npos) << r.out;
}

TEST(CliCheats, ApplyRunsTheEngineOnceOverAnImage) {
    TempDir dir;
    const std::string pnach = dir.write("t.pnach", Text(kPnach));
    const std::string ram = dir.write("ram.bin", Bytes(0x2000000));
    const std::string out = dir.path("out.bin").string();
    auto r = RunCli({"cheats", "apply", pnach, "--mode", "ps2-ram", ram, "-o", out});
    EXPECT_EQ(r.status, 1) << "nothing is enabled in a pnach";
    EXPECT_NE(r.err.find("  Lives\n  Jump\n"), std::string::npos) << r.err;
    r = RunCli({"cheats", "apply", pnach, "--cheat", "Lives", "--cheat", "Cheat1", "--mode", "ps2-ram", ram, "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "2 words changed by 2 cheats, 0 lines not run\n");
    Bytes b = fixtures::ReadFile(out);
    ASSERT_EQ(b.size(), 0x2000000u);
    EXPECT_EQ(b[0x100000], 0x63);
    EXPECT_EQ(b[0x10000B], 0x3F);
    EXPECT_EQ(RunCli({"cheats", "apply", pnach, "--cheat", "Nope", "--mode", "ps2-ram", ram, "-o", out}).status, 1);
    EXPECT_EQ(RunCli({"cheats", "apply", pnach, "--cheat", "Lives", "--mode", "ps1-ram", ram, "-o", out}).status, 1);
    EXPECT_EQ(RunCli({"cheats", "apply", pnach, "--cheat", "Lives", "--buttons", "start", "--mode", "ps2-ram", ram,
                      "-o", out})
                  .status,
              2);
}

TEST(CliCheats, ApplyLiveHoldsTheWordsForTheSecondsGiven) {
    TempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.dir().c_str(), 1);
    fixtures::PineServer server(dir.path("pcsx2.sock").string());
    server.Poke32(0x100000, 5);
    const std::string pnach = dir.write("t.pnach", Text(kPnach));
    auto r = RunCli({"cheats", "apply", pnach, "--cheat", "Lives", "--live", "pine", "--seconds", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(server.Peek32(0x100000), 0x63u);
    EXPECT_NE(r.err.find("1 word held by 1 cheat"), std::string::npos) << r.err;
    EXPECT_EQ(RunCli({"cheats", "apply", pnach, "--cheat", "Lives", "--live", "pine"}).status, 2);
}

} // namespace

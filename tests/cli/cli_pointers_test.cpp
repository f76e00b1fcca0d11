// vorpane-cli pointers: the chain to a player object that moves, from dumps, save states and a
// running game of each console; its PCSX2 code run over a third session; and refusals.
#include "core/image/Settings.h"
#include "core/search/PointerScan.h"
#include "fixtures/PineServer.h"
#include "fixtures/PointerGame.h"
#include "fixtures/StateFixtures.h"
#include "text/TextKit.h"

#include <gtest/gtest.h>

using fixtures::Bytes;
using fixtures::PointerConsole;
using fixtures::RunCli;
using fixtures::TempDir;

namespace {

std::string Hex(uint32_t v) {
    return Hex8(v);
}
std::string Target(const PointerConsole& c, int session) {
    return Hex(c.pointerBase + fixtures::PointerGameTarget(session));
}
std::string StaticRange(const PointerConsole& c) {
    return Hex(c.pointerBase + fixtures::kStaticFrom) + "-" + Hex(c.pointerBase + fixtures::kStaticTo);
}

class CliPointers : public ::testing::TestWithParam<PointerConsole> {
  protected:
    TempDir dir;
    std::string Session(int n) {
        return dir.write("s" + std::to_string(n) + ".bin", fixtures::PointerGameRam(GetParam(), n));
    }
};

TEST_P(CliPointers, TwoDumpsGiveTheChainThatSurvives) {
    const PointerConsole& c = GetParam();
    const std::string base = Hex(c.pointerBase + fixtures::kStatic);
    auto r = RunCli({"pointers", "--mode", c.mode, Session(0), "--target", Target(c, 0), Session(1),
                     "--target", Target(c, 1), "--static", StaticRange(c)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "// bases in " + StaticRange(c) + "\r\n2 " + base + " +20 +48 | " +
                         Hex(c.pointerBase + fixtures::kGameAt + 0x8020) + " " + Target(c, 0) + " | " +
                         Hex(c.pointerBase + fixtures::kGameAt + 0xA420) + " " + Target(c, 1) + "\r\n");
    EXPECT_EQ(r.err, "1 chain\n");

    // A plain write for the last session where the console has no pointer codes.
    r = RunCli({"pointers", "--mode", c.mode, Session(0), "--target", Target(c, 0), Session(2), "--target",
                Target(c, 2), "--static", StaticRange(c), "--codes", "text", "--value", "0063"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string head =
        "// bases in " + StaticRange(c) + "\r\n// [[" + base + "]+20]+48: " + Target(c, 2) + " in s2.bin\r\n";
    const std::string at = Target(c, 2);
    const std::string plain =
        c.pointerBase ? (c.order == 1 && c.modeId == MODE_PS1_RAM ? "80" : "81") + at.substr(2) + " 0063\r\n"
                      : "1" + at.substr(1) + " 00000063\r\n";
    EXPECT_EQ(r.out, head + plain);
    if (c.pointerBase) {
        EXPECT_NE(r.err.find("cheat devices (GameShark, Action Replay) have no pointer codes"),
                  std::string::npos)
            << r.err;
        r = RunCli({"pointers", "--mode", c.mode, Session(0), "--target", Target(c, 0), "--codes", "pnach",
                    "--value", "63"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("have no pointer codes; --codes text writes"), std::string::npos) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Consoles, CliPointers,
                         ::testing::Values(fixtures::kPs2Ram, fixtures::kPs1Ram, fixtures::kN64Be),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliPointersPs2, TheCodeWrittenLandsTheValueInTheThirdSession) {
    TempDir dir;
    const PointerConsole& c = fixtures::kPs2Ram;
    std::vector<std::string> files;
    for (int n = 0; n < 3; ++n)
        files.push_back(dir.write("s" + std::to_string(n) + ".bin", fixtures::PointerGameRam(c, n)));
    const std::vector<std::string> scan = {"pointers",   "--mode",     "ps2-ram",      files[0],
                                           "--target",   Target(c, 0), files[1],       "--target",
                                           Target(c, 1), "--static",   "101000-101FFF"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> a = scan;
        a.insert(a.end(), more.begin(), more.end());
        return RunCli(a);
    };
    auto r = with({"--codes", "pnach", "--value", "00000063"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "// bases in 00101000-00101FFF\r\n[Pointer 00101100 +20 +48]\r\n"
                     "patch=1,EE,60101100,extended,00000063\r\npatch=1,EE,00020002,extended,00000020\r\n"
                     "patch=1,EE,00000048,extended,00000000\r\n");
    r = with({"--codes", "ps2", "--value", "63"}); // two digits: an 8-bit write
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "// bases in 00101000-00101FFF\r\n// 2 00101100 +20 +48\r\n60101100 00000063\r\n"
                     "00000002 00000020\r\n00000048 00000000\r\n");

    // PCSX2's engine (cheats apply) runs the pnach over the third session, which the scan never
    // read: the counter, and nothing else, takes the value.
    const std::string pnach = dir.path("codes.pnach").string(), out = dir.path("third.bin").string();
    r = with({"--codes", "pnach", "--value", "00000063", "-o", pnach});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"cheats", "apply", pnach, "--cheat", "Pointer 00101100 +20 +48", "--mode", "ps2-ram",
                files[2], "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fixtures::ReadFile(out), fixtures::PointerGameRam(c, 2, 0x63));

    // Without --static every address may be a base: the first line says so, and the heap word
    // that never moves is listed after the static one.
    r = RunCli({"pointers", "--mode", "ps2-ram", files[0], "--target", Target(c, 0), files[1], "--target",
                Target(c, 1), "--depth", "2", "--limit", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("\r\n")), "// bases anywhere in RAM");
    EXPECT_NE(
        r.out.find("\r\n2 00101100 +20 +48 | 00108020 00110048 | 0010A420 00109048\r\n2 00118000 +20 +48 |"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "2 chains\n"); // both found, both listed

    // One session lists the chain that holds there only, and says what a second would do.
    r = RunCli({"pointers", "--mode", "ps2-ram", files[0], "--target", Target(c, 0), "--static",
                "101000-101FFF", "--depth", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("\r\n2 00101100 +8")),
              "// bases in 00101000-00101FFF\r\n1 00101200 +58 | "
              "00110048\r\n2 00101100 +20 +48 | 00108020 00110048");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), std::string(kPointerOneSession) + "\n");
}

TEST(CliPointersPs2, TheProgramsSectionsAreTheBases) {
    TempDir dir;
    const PointerConsole& c = fixtures::kPs2Ram;
    const std::string s0 = dir.write("s0.bin", fixtures::PointerGameRam(c, 0)),
                      s1 = dir.write("s1.bin", fixtures::PointerGameRam(c, 1));
    // .text at 00100400 and .bss over the static area.
    std::vector<fixtures::Section> sections = {{1, 6, 0x100400, 0x100, 0x100},
                                               {8, 3, 0x101000, 0x200, 0x1000}};
    const std::string elf = dir.write("game.elf", fixtures::MakeElf(0x100400, sections, Bytes(0x200, 0)));
    auto r = RunCli({"pointers", "--mode", "ps2-ram", s0, "--target", Target(c, 0), s1, "--target",
                     Target(c, 1), "--program", elf});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("\r\n2 ")),
              "// bases in the program's sections 00100400-001004FF, 00101000-00101FFF");
    EXPECT_EQ(r.err, "1 chain\n");
}

TEST(CliPointersStates, TwoSaveStatesOfOneConsole) {
    TempDir dir;
    auto ram = [](const PointerConsole& c, int n, size_t size) {
        Bytes b = fixtures::PointerGameRam(c, n);
        b.resize(size);
        return b;
    };
    const std::string a = dir.write("a.p2s", fixtures::MakeP2s(ram(fixtures::kPs2Ram, 0, 32 << 20), 93));
    const std::string b = dir.write("b.p2s", fixtures::MakeP2s(ram(fixtures::kPs2Ram, 1, 32 << 20), 8));
    auto r = RunCli({"pointers", "--mode", "auto", a, "--target", "110048", b, "--target", "109048",
                     "--static", "101000-101FFF"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out,
        "// bases in 00101000-00101FFF\r\n2 00101100 +20 +48 | 00108020 00110048 | 0010A420 00109048\r\n");

    // A dump of the same RAM is the same console's; a DuckStation state is not.
    const std::string dump = dir.write("b.bin", ram(fixtures::kPs2Ram, 1, 32 << 20));
    r = RunCli({"pointers", "--mode", "p2s", a, "--target", "110048", "--mode", "ps2-ram", dump, "--target",
                "109048"});
    EXPECT_EQ(r.status, 2); // one --mode for every file
    const std::string duck =
        dir.write("c.sav", fixtures::MakeDuckStation(ram(fixtures::kPs1Ram, 1, 2 << 20), 2));
    r = RunCli({"pointers", "--mode", "auto", a, "--target", "110048", duck, "--target", "80109048"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("c.sav is PS1 RAM at 80000000, a.p2s PS2 RAM at 00000000: every session is the same "
                         "console's RAM"),
              std::string::npos)
        << r.err;
}

TEST(CliPointersLive, TheRunningGameIsASession) {
    TempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.dir().c_str(), 1);
    fixtures::PineServer server(dir.path("pcsx2.sock").string());
    Bytes ram = fixtures::PointerGameRam(fixtures::kPs2Ram, 1);
    server.Load(ram, 0);
    Bytes first = fixtures::PointerGameRam(fixtures::kPs2Ram, 0);
    first.resize(32 << 20);
    const std::string s0 = dir.write("s0.bin", first);
    auto r = RunCli({"pointers", "--mode", "ps2-ram", s0, "--target", "110048", "--live", "pine", "--target",
                     "109048", "--static", "101000-101FFF", "--codes", "text", "--value", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "// bases in 00101000-00101FFF\r\n// [[00101100]+20]+48: 00109048 in TEST GAME\r\n"
                     "00109048 00000003\r\n");
    EXPECT_EQ(r.err, "1 chain\n");
}

TEST(CliPointers, RefusesWhatMakesNoScan) {
    TempDir dir;
    const std::string a = dir.write("a.bin", Bytes(0x2000, 0)), b = dir.write("b.bin", Bytes(0x1000, 0));
    const std::string missing = dir.path("missing.bin").string();
    const std::string cut = dir.write("cut.p2s", Bytes{'P', 'K', 3, 4, 0, 0}); // a state cut short
    const std::string elf =
        dir.write("game.elf", fixtures::MakeElf(0x400, {{1, 6, 0x400, 0x100, 0x100}}, Bytes(0x200, 0)));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"--mode", "ps2-ram", a, "--target", "100", "--depth", "0"}, 2, "--depth is 1 to 6: '0'"},
        {{"--mode", "ps2-ram", a, "--target", "2000"}, 2, "the target 00002000 is outside the RAM of a.bin"},
        {{"--mode", "ps2-ram", a, "--target", "100", b, "--target", "100"},
         2,
         "b.bin holds 4096 bytes, a.bin 8192: every session is a snapshot of the same RAM"},
        {{"--mode", "ps2-ram", a, "--target", "100", missing, "--target", "100"}, 1, missing},
        {{"--mode", "ps2-elf", elf, "--target", "400"}, 2, "game.elf: a program file is no RAM"},
        {{"--target", "100", "--mode", "ps2-ram", a}, 2, "--target 100 goes after its SNAPSHOT or --live"},
        {{"--mode", "ps2-ram", a, "--target", "100", b}, 2, b + " needs --target ADDR"},
        {{"--mode", "ps2-ram", a, "--target", "100", "--target", "200"}, 2, a + " has two --target"},
        {{a, "--target", "100"}, 2, "--mode is required"},
        {{"--mode", "ps2-ram"}, 2, "no SNAPSHOT given"},
        {{"--mode", "ps2-ram", a, "--target", "100", "--static", "2000-1000"}, 2, "FROM is above TO"},
        {{"--mode", "ps2-ram", a, "--target", "100", "--static", "1000"}, 2, "--static takes FROM-TO"},
        {{"--mode", "ps2-ram", a, "--target", "100", "--codes", "pnach"}, 2, "--codes needs --value V"},
        {{"--mode", "ps2-ram", a, "--target", "100", "--codes", "ps1", "--value", "1"},
         2,
         "--codes takes pnach"},
        {{"--mode", "ps2-ram", a, "--target", "100", "--static", "0-10", "--program", a}, 2, "both say"},
        {{"--mode", "ps2-ram", a, "--target", "100", "--program", b}, 1, b + ": no 32-bit ELF file"},
        {{"--mode", "ps2-ram", a, "--target", "100", "-o", a}, 2, "is the input file"},
        {{"--mode", "ps2-ram", a, "--target", "xyz"}, 2, "--target is not a hexadecimal number"},
        {{"--mode", "p2s", cut, "--target", "100"}, 1, cut + ": Unable to read the PCSX2 save state"},
        {{"--mode", "ps2-ram", a, "--target", "100", "--limit", "0"}, 2, "--limit is 1 or more"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"pointers"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunCli(args);
        EXPECT_EQ(r.status, c.status) << c.says << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(fixtures::ListDir(dir.dir()), (std::vector<std::string>{"a.bin", "b.bin", "cut.p2s", "game.elf"}));
}

} // namespace

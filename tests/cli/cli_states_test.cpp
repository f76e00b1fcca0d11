// vorpane-cli on emulator save states: every verb reads a state as its RAM, patch writes it back.
#include "fixtures/StateFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using fixtures::Bytes;
using fixtures::RunCli;
using fixtures::TempDir;

namespace {

constexpr size_t kMiB = 1 << 20;

struct StateCase {
    const char* mode;     // the state's mode
    const char* dumpMode; // the mode of a plain dump of the same RAM
    Bytes ram, state;
    const char* at; // an address of the code in the RAM
    const char* codes;
    const char* header; // the header viewer's choice
};

std::vector<StateCase> Cases() {
    const Bytes ps2 = fixtures::StateRam(32 * kMiB), ps1 = fixtures::StateRam(2 * kMiB),
                n64 = fixtures::StateRam(8 * kMiB), n64small = fixtures::StateRam(4 * kMiB);
    return {
        {"p2s", "ps2-ram", ps2, fixtures::MakeP2s(ps2, 93), "1000", "pnach", "[PCSX2 Save State]"},
        {"duckstation", "ps1-ram", ps1, fixtures::MakeDuckStation(ps1, 2), "80001000", "ps1",
         "[DuckStation Save State]"},
        {"pj64", "n64-ram-le", n64small, fixtures::MakePj64State(n64small, false), "80001000", "n64",
         "[Project64 Save State]"},
        {"pj64", "n64-ram-le", n64, fixtures::MakePj64Zip(fixtures::MakePj64State(n64, true)), "80001000", "n64",
         "[Project64 Save State]"},
        {"m64p", "n64-ram-le", n64, fixtures::MakeM64p(n64), "80001000", "n64", "[Mupen64Plus Save State]"},
    };
}

std::string Next(const char* at) {
    char b[16];
    std::snprintf(b, sizeof b, "%lX", std::stoul(at, nullptr, 16) + 4);
    return b;
}

} // namespace

// List, search, codes and refs of a state are those of a dump of its RAM; auto tells each state.
TEST(CliStates, EveryVerbReadsAStateAsADumpOfItsRam) {
    TempDir dir, dumps; // one name for both: a pnach is named for its file
    for (const StateCase& c : Cases()) {
        SCOPED_TRACE(c.header);
        const std::string state = dir.write("game", c.state), dump = dumps.write("game", c.ram);
        const std::vector<std::vector<std::string>> verbs = {
            {"list", "--from", c.at, "--rows", "12"},
            {"search", "--kind", "value32", "--value", "27BDFFF0"},
            {"patch", "--set", std::string(c.at) + "=24020005", "--asm", Next(c.at) + "=nop",
             "--codes", c.codes},
        };
        for (const auto& v : verbs) {
            auto args = v;
            args.insert(args.begin() + 1, {"--mode", c.mode});
            args.push_back(state);
            auto fromState = RunCli(args);
            args[2] = c.dumpMode;
            args.back() = dump;
            auto fromDump = RunCli(args);
            ASSERT_EQ(fromState.status, 0) << v[0] << ": " << fromState.err;
            EXPECT_EQ(fromState.out, fromDump.out) << v[0];
            EXPECT_EQ(fromState.err, fromDump.err) << v[0];
            EXPECT_FALSE(fromState.out.empty()) << v[0];
        }
        auto headers = RunCli({"headers", "--mode", "auto", state});
        ASSERT_EQ(headers.status, 0) << headers.err;
        EXPECT_EQ(headers.out.rfind(std::string(c.header) + "\n", 0), 0u) << headers.out;
    }
}

// patch -o writes the state back; it reopens with the edit, and diff compares two states by RAM.
TEST(CliStates, PatchWritesTheStateBackAndDiffComparesRams) {
    TempDir dir;
    for (const StateCase& c : Cases()) {
        SCOPED_TRACE(c.header);
        const std::string state = dir.write("state", c.state), out = dir.path("patched").string();
        auto p = RunCli({"patch", "--mode", c.mode, state, "--set", std::string(c.at) + "=24020005", "-o", out});
        ASSERT_EQ(p.status, 0) << p.err;
        auto l = RunCli({"list", "--mode", "auto", "--from", c.at, "--rows", "1", out});
        ASSERT_EQ(l.status, 0) << l.err;
        EXPECT_NE(l.out.find(" 24020005 "), std::string::npos) << l.out;
        auto d = RunCli({"diff", "--mode", c.mode, state, out});
        EXPECT_EQ(d.status, 0) << d.err;
        EXPECT_EQ(d.err, "1 word differs\n");
    }
}

TEST(CliStates, ADamagedStateFailsAndWritesNothing) {
    TempDir dir;
    Bytes pj = fixtures::MakePj64State(fixtures::StateRam(4 * kMiB), false);
    pj[4] = 0xFF, pj[5] = 0xFF, pj[6] = 0xFF, pj[7] = 0xFF;
    const std::string in = dir.write("bad.pj", pj), out = dir.path("out.pj").string();
    auto r = RunCli({"patch", "--mode", "pj64", in, "--set", "80000000=0", "-o", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Unable to read the Project64 save state: it claims 4294967295 bytes of RDRAM, not 4 or 8 "
                     "MiB.\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    // A state in the wrong state mode is refused, not read as another format.
    auto wrong = RunCli({"list", "--mode", "m64p", in});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("Mupen64Plus save state: it is not a gzip stream"), std::string::npos) << wrong.err;
}

// A state the emulator would not load as it is opens all the same, and standard error says why.
TEST(CliStates, AnOlderPcsx2StateIsNamedOnStandardError) {
    TempDir dir;
    const Bytes ram = fixtures::StateRam(32 * kMiB);
    const std::string old = dir.write("old.p2s", fixtures::MakeP2s(ram, 8, 0x9A0E0000));
    auto r = RunCli({"list", "--mode", "auto", old, "--from", "1000", "--rows", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, old + ": written by an older PCSX2 (save version 9A0E0000); PCSX2 loads states of its own "
                           "version only\n");
    EXPECT_EQ(r.out, RunCli({"list", "--mode", "ps2-ram", dir.write("ram.bin", ram), "--from", "1000", "--rows",
                             "1"})
                         .out);
}

// vorpane-cli --live: the running game's RAM in place of IMAGE, through the test PINE server and a
// shared-memory object made as DuckStation makes it.
#include "fixtures/Fixtures.h"
#include "fixtures/GdbStub.h"
#include "fixtures/PineServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using fixtures::Bytes;
using fixtures::PineServer;
using fixtures::RunCli;
using fixtures::TempDir;

namespace {

// J 80012340, LUI a0 8012, JAL 80012340, LW a1 3456(a0), ANDI a0 a0 FF, DADDIU a0 zero 5.
const std::vector<uint32_t> kCode = {0x080048D0, 0x3C048012, 0x0C0048D0, 0x8C853456, 0x308400FF, 0x64040005};

// A PCSX2 on the default slot: its socket where the client looks ($XDG_RUNTIME_DIR/pcsx2.sock).
struct LivePcsx2 : ::testing::Test {
    TempDir dir;
    std::unique_ptr<PineServer> server;
    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", dir.dir().c_str(), 1);
        server = std::make_unique<PineServer>(dir.path("pcsx2.sock").string());
        server->Load(fixtures::WordsToBytes(kCode, 1), 0x100000);
    }
};

TEST_F(LivePcsx2, ListsAsTheSameBytesInAFile) {
    Bytes ram(0x2000000);
    Bytes code = fixtures::WordsToBytes(kCode, 1);
    std::copy(code.begin(), code.end(), ram.begin() + 0x100000);
    const std::string file = dir.write("ram.bin", ram);
    for (std::vector<std::string> tail : {std::vector<std::string>{"--from", "100000", "--rows", "6"},
                                          std::vector<std::string>{"--from", "FFFFF0", "--rows", "3"}}) {
        std::vector<std::string> live{"list", "--live", "pine"}, plain{"list", "--mode", "ps2-ram", file};
        live.insert(live.end(), tail.begin(), tail.end());
        plain.insert(plain.end(), tail.begin(), tail.end());
        auto a = RunCli(live), b = RunCli(plain);
        EXPECT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(a.out, b.out);
    }
    auto s = RunCli({"search", "--live", "pine", "--kind", "value32", "--value", "3C048012"});
    auto t = RunCli({"search", "--mode", "ps2-ram", file, "--kind", "value32", "--value", "3C048012"});
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.err, "1 hit\n");
    EXPECT_EQ(s.out, t.out);
}

TEST_F(LivePcsx2, SnapshotIsTheWholeRam) {
    const std::string out = dir.path("snap.bin").string();
    auto r = RunCli({"snapshot", "--live", "pine", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "33554432 bytes of RAM from TEST GAME\n");
    Bytes snap = fixtures::ReadFile(out);
    ASSERT_EQ(snap.size(), 0x2000000u);
    EXPECT_EQ(snap[0x100000], 0xD0);
    EXPECT_EQ(snap[0x100007], 0x3C);
}

TEST_F(LivePcsx2, PatchWritesIntoTheGameAndReadsBack) {
    const std::string out = dir.path("after.bin").string();
    auto r =
        RunCli({"patch", "--live", "pine", "--set", "100004=24020001", "--asm", "100010=NOP", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "2 words written into the game and read back\n");
    EXPECT_EQ(server->Peek32(0x100004), 0x24020001u);
    EXPECT_EQ(server->Peek32(0x100010), 0u);
    Bytes snap = fixtures::ReadFile(out);
    ASSERT_EQ(snap.size(), 0x2000000u);
    EXPECT_EQ(snap[0x100004], 0x01);

    // The game keeps its own word: the patch fails, says how far it got, and writes no file.
    server->beforeReply = [](std::vector<uint8_t>& ram) { ram[0x100014] = 0x05; };
    const std::string none = dir.path("none.bin").string();
    r = RunCli({"patch", "--live", "pine", "--set", "100000=0", "--set", "100014=0", "-o", none});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find("Unable to write 00000000 at 00100014 into the game: the game did not keep the write"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("(1 word written before it)"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(none));
}

TEST_F(LivePcsx2, HeadersAreWhatTheEmulatorReports) {
    auto r = RunCli({"headers", "--live", "pine"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[PCSX2]\nVersion\tPCSX2 v2.2.0\nTitle\tTEST GAME\nSerial\tSLUS-20001\nCRC\t1a2b3c4d\n"
                     "Game version\t1.00\nStatus\trunning\nRAM\t00000000-01FFFFFF (EE)\n");
}

TEST_F(LivePcsx2, NothingAnsweringIsExitOne) {
    server.reset();
    auto r = RunCli({"list", "--live", "pine", "--from", "0", "--rows", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "no PCSX2 PINE socket at " + dir.path("pcsx2.sock").string() + ": is PINE enabled?\n");
    r = RunCli({"snapshot", "--live", "pine:28012", "-o", dir.path("x").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("pcsx2.sock.28012: is PINE enabled?"), std::string::npos) << r.err;
}

TEST(CliLive, WrongUsage) {
    TempDir dir;
    const std::string f = dir.write("a.bin", Bytes(16));
    const std::vector<std::vector<std::string>> cases = {
        {"list", "--live", "pine", f},
        {"list", "--live", "pine", "--mode", "ps2-ram"},
        {"list", "--live", "gdb:localhost:1234"},
        {"list", "--live", "gdb:localhost:1234", "--mode", "auto"},
        {"list", "--live", "vba"},
        {"list", "--live", "pine", "--live", "pine"},
        {"snapshot", "--live", "pine"},
        {"snapshot", "-o", "x.bin", "--mode", "ps2-ram", f},
        {"list", "--live", "pine", "--timeout", "10"},
    };
    for (const auto& args : cases) {
        auto r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args[3] << ": " << r.err;
    }
}

TEST(CliLive, DuckStationSharedMemory) {
    const std::string pid = std::to_string(getpid());
    const std::string name = "/duckstation_" + pid;
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    const size_t size = 0x800000 + 0x80000;
    ASSERT_EQ(ftruncate(fd, off_t(size)), 0);
    auto* ram = static_cast<uint8_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(ram, MAP_FAILED);
    Bytes code = fixtures::WordsToBytes(kCode, 1);
    std::copy(code.begin(), code.end(), ram + 0x10000);

    auto r = RunCli({"list", "--live", "duckstation:" + pid, "--from", "80010000", "--rows", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "80010000 080048D0  J         80012340\r\n80010004 3C048012  LUI       $a0,8012\r\n");
    r = RunCli({"patch", "--live", "duckstation:" + pid, "--set", "80010014=00000000"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "1 word written into the game and read back\n");
    EXPECT_EQ(ram[0x10014], 0);
    r = RunCli({"refs", "--live", "duckstation:" + pid, "--addr", "80012340"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("80010008 0C0048D0  JAL       80012340"), std::string::npos) << r.out;

    munmap(ram, size);
    close(fd);
    shm_unlink(name.c_str());
}

} // namespace

namespace {

TEST_F(LivePcsx2, CheatSearchStepsOnTheRunningGame) {
    const std::string search = dir.path("s.vcs").string();
    server->Poke32(0x200000, 100);
    auto r = RunCli({"scan", "start", "--live", "pine", "--type", "u32", "--value", "100", "--from", "1FFF00",
                     "--to", "200100", "-o", search});
    ASSERT_EQ(r.status, 0) << r.err;
    server->Poke32(0x200000, 99);
    r = RunCli({"scan", "next", search, "--live", "pine", "--cmp", "decreased"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"scan", "list", search});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 9), "00200000 ") << r.out;
    EXPECT_EQ(RunCli({"scan", "next", search, "x.bin", "--live", "pine", "--cmp", "changed"}).status, 2);
}

} // namespace

namespace {

// The stub sees the client's c a moment after it is sent.
bool Runs(const fixtures::GdbStub& stub) {
    for (int i = 0; i < 400 && stub.paused(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !stub.paused();
}

// A DuckStation whose GDB server pauses the game for each client: every command leaves it
// running, and a page of two rows reads one packet of memory, not the 2 MiB RAM.
TEST(CliLive, AGdbGameRunsAfterEachCommand) {
    fixtures::GdbStub stub;
    for (size_t i = 0; i < kCode.size(); ++i)
        stub.Poke32(0x10000 + 4 * uint32_t(i), kCode[i]);
    const std::string target = "gdb:127.0.0.1:" + stub.port;
    TempDir dir;

    auto r = RunCli({"list", "--live", target, "--mode", "ps1-ram", "--from", "80010000", "--rows", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "80010000 080048D0  J         80012340\r\n80010004 3C048012  LUI       $a0,8012\r\n");
    EXPECT_TRUE(Runs(stub)) << "list left the game paused";
    EXPECT_EQ(stub.count('m'), 1);
    EXPECT_EQ(stub.received(), "$qSupported:swbreak+;hwbreak+#d5+$?#3f+$m80010000,1000#e3+$D#44+$c#63");

    stub.ClearLog();
    r = RunCli({"patch", "--live", target, "--mode", "ps1-ram", "--set", "80010014=00000000"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(stub.Peek32(0x10014), 0u);
    EXPECT_TRUE(Runs(stub)) << "patch left the game paused";
    EXPECT_EQ(stub.count('m'), 2); // the word's page, then the word read back
    EXPECT_EQ(stub.count('M'), 1);

    stub.ClearLog();
    const std::string snap = dir.path("snap.bin").string();
    r = RunCli({"snapshot", "--live", target, "--mode", "ps1-ram", "-o", snap});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fixtures::ReadFile(snap).size(), 0x200000u);
    EXPECT_TRUE(Runs(stub)) << "snapshot left the game paused";
    EXPECT_EQ(stub.count('m'), 0x200000 / 0x20000);

    // A failed command leaves it running too.
    r = RunCli({"list", "--live", target, "--mode", "ps1-ram", "--from", "80200000", "--rows", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Runs(stub));
    EXPECT_EQ(stub.connections(), 4);
}

} // namespace

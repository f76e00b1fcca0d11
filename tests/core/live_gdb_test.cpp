// GDB remote: a real stub (qemu-user running a small MIPS program) for reads, writes and detach,
// and a scripted stub for the faults a real one will not make on demand.
#include "core/image/ImageState.h"
#include "core/live/LiveImage.h"
#include "core/live/LiveSource.h"
#include "core/image/WordAccess.h"
#include "fixtures/Fixtures.h"
#include "fixtures/GdbStub.h"
#include "fixtures/PineServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using fixtures::StreamPeer;
using fixtures::TempDir;

namespace {

bool OnPath(const char* tool) {
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// A free TCP port on the loopback (free when asked; qemu binds it right after).
int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// The program: a counter that starts at a known value and a key it checks before it exits. No
// C library, so the cross compiler needs none for little-endian MIPS.
const char* kProgram = R"(
volatile unsigned counter = 0x0BADF00D;
volatile unsigned key = 0;
static void sys_exit(int code) {
    register int a0 __asm__("$4") = code;
    register int v0 __asm__("$2") = 4001;
    __asm__ volatile("syscall" : "+r"(v0) : "r"(a0) : "memory");
    for (;;) {}
}
void __start(void) {
    for (int i = 0; i < 1000; ++i) counter++;
    sys_exit(key == 0xC0DE1234u ? 42 : 3);
}
)";

uint32_t SymbolAddress(const std::string& nm, const std::string& name) {
    std::istringstream in(nm);
    std::string addr, type, sym;
    while (in >> addr >> type >> sym)
        if (sym == name) return uint32_t(std::stoul(addr, nullptr, 16));
    return 0;
}

TEST(GdbLive, WritesAWordThatTheProgramChecks) {
    if (!OnPath("mips-linux-gnu-gcc") || !OnPath("qemu-mipsel") || !OnPath("mips-linux-gnu-nm"))
        GTEST_SKIP() << "needs mips-linux-gnu-gcc and qemu-mipsel (scripts/deps.sh installs them)";
    TempDir dir;
    const std::string src = dir.path("p.c").string(), prog = dir.path("p").string();
    { std::ofstream(src) << kProgram; }
    ASSERT_EQ(std::system(("mips-linux-gnu-gcc -EL -static -O1 -nostdlib -fno-pic -mno-abicalls -o " + prog +
                           " " + src)
                              .c_str()),
              0);
    std::string nm;
    if (std::FILE* p = popen(("mips-linux-gnu-nm " + prog).c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            nm += buf;
        pclose(p);
    }
    const uint32_t counter = SymbolAddress(nm, "counter"), key = SymbolAddress(nm, "key");
    ASSERT_NE(counter, 0u);
    ASSERT_NE(key, 0u);

    const std::string port = std::to_string(FreePort());
    const char* argv[] = {"qemu-mipsel", "-g", port.c_str(), prog.c_str(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawnp(&pid, "qemu-mipsel", nullptr, nullptr, const_cast<char**>(argv), environ), 0);

    std::unique_ptr<LiveSource> live;
    std::string error;
    for (int i = 0; i < 100 && !live; ++i) {
        live = OpenGdb("127.0.0.1", port, kPs2RamMode, {}, error);
        if (!live) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(live) << error;
    EXPECT_EQ(live->Info().kind, "GDB");

    uint8_t b[4];
    ASSERT_TRUE(live->Read(counter, b, 4, error)) << error;
    EXPECT_EQ(uint32_t(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24), 0x0BADF00Du);
    const uint8_t magic[4] = {0x34, 0x12, 0xDE, 0xC0};
    ASSERT_TRUE(live->Write(key, magic, 4, error)) << error;

    // Unmapped memory below the program is refused page by page and reads as zero; the pages
    // around the data are read.
    ModeRecord mode = kPs2RamMode;
    ImageState img(mode);
    LiveImage image;
    image.Attach(img, std::move(live));
    ASSERT_TRUE(image.Ensure(0x3FE000, (counter & ~0xFFFu) + 0x1000 - 0x3FE000, error)) << error;
    EXPECT_GE(image.Unreadable(), 2u);
    EXPECT_NE(LoadWord(img.ELFData.data(), SymbolAddress(nm, "__start"), BO_LE32), 0u);
    EXPECT_EQ(LoadWord(img.ELFData.data(), counter, BO_LE32), 0x0BADF00Du);
    EXPECT_EQ(LoadWord(img.ELFData.data(), key, BO_LE32), 0xC0DE1234u);

    image.Detach(); // the program runs on to its end
    int status = -1;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        status = -1;
    }
    if (status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not run on after the detach";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42) << "the program did not see the written key";
}

// A stub that greets as a real one does and then answers each memory request with `answer`'s
// raw bytes (framing included), so a test can send a bad checksum or a short reply.
class ScriptedStub {
  public:
    explicit ScriptedStub(std::function<std::string(const std::string&)> answer)
        : answer_(std::move(answer)) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listen_, 1);
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port = std::to_string(ntohs(a.sin_port));
        thread_ = std::thread([this] { Run(); });
    }
    ~ScriptedStub() {
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        thread_.join();
    }
    static std::string Packet(const std::string& data) {
        unsigned sum = 0;
        for (char c : data)
            sum += uint8_t(c);
        char cs[3];
        std::snprintf(cs, sizeof cs, "%02x", sum & 0xFF);
        return "$" + data + "#" + cs;
    }
    std::string port;
    std::vector<std::string> seen;

  private:
    void Run() {
        int fd = accept(listen_, nullptr, nullptr);
        if (fd < 0) return;
        std::string in, last;
        char buf[4096];
        for (;;) {
            while (!in.empty() && (in[0] == '+' || in[0] == '-')) {
                if (in[0] == '-') send(fd, last.data(), last.size(), MSG_NOSIGNAL);
                in.erase(0, 1);
            }
            size_t dollar = in.find('$'), hash = in.find('#', dollar);
            if (dollar != std::string::npos && hash != std::string::npos && hash + 2 < in.size()) {
                std::string data = in.substr(dollar + 1, hash - dollar - 1);
                in.erase(0, hash + 3);
                seen.push_back(data);
                std::string out = "+";
                if (data.rfind("qSupported", 0) == 0)
                    out += Packet("PacketSize=1000");
                else if (data == "?")
                    out += Packet("S05");
                else if (data == "D")
                    out += Packet("OK");
                else {
                    std::string a = answer_(data);
                    if (a == "close") break;
                    out += a;
                }
                last = out.substr(1);
                send(fd, out.data(), out.size(), MSG_NOSIGNAL);
                continue;
            }
            ssize_t r = recv(fd, buf, sizeof buf, 0);
            if (r <= 0) break;
            in.append(buf, size_t(r));
        }
        close(fd);
    }
    std::function<std::string(const std::string&)> answer_;
    int listen_;
    std::thread thread_;
};

TEST(GdbLive, FaultsAreErrorsOfTheirStep) {
    struct Case {
        const char* what;
        std::string reply;
        const char* says;
        bool lost;
    };
    const Case cases[] = {
        {"a good reply", ScriptedStub::Packet("78563412"), "", false},
        {"a bad checksum, twice", "$78563412#00", "bad checksum", false},
        // Three bytes for four: the last is asked again, and three for one is too many.
        {"a reply short, then too long", ScriptedStub::Packet("785634"), "reply too long: 3 bytes for 1", true},
        {"a reply too long", ScriptedStub::Packet("7856341200"), "reply too long", true},
        {"a refusal", ScriptedStub::Packet("E14"), "the target refused (E14)", false},
        {"run-length encoding", ScriptedStub::Packet("0*\"12"), "", false},
        {"a closed connection", "close", "closed the connection", true},
    };
    for (const Case& c : cases) {
        ScriptedStub stub([&](const std::string&) { return c.reply; });
        std::string error;
        auto live = OpenGdb("127.0.0.1", stub.port, kPs2RamMode, {}, error);
        ASSERT_TRUE(live) << error;
        uint8_t b[4] = {};
        const bool ok = live->Read(0x100, b, 4, error);
        EXPECT_EQ(ok, *c.says == 0) << c.what << ": " << error;
        if (!ok) {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        }
        EXPECT_EQ(live->Alive(), !c.lost) << c.what;
        if (ok) {
            EXPECT_EQ(c.reply.find('*') == std::string::npos ? b[0] : b[3],
                      c.reply.find('*') == std::string::npos ? 0x78 : 0x12)
                << c.what;
        }
    }
}

// The smallest damaged replies to one m request, in no-ack mode (nothing asks again), from a stub
// whose greeting was good; and peers that send forever without finishing a packet.
TEST(GdbStream, DamagedRepliesAreErrorsAndEndlessOnesStop) {
    struct Case {
        const char* what;
        std::string reply;
        bool closes;
        std::string forever; // then sent again and again
        int pauseMs, timeoutMs;
        const char* says;
        bool lost, refused;
    };
    const std::string longRun = ScriptedStub::Packet("0" + [] {
        std::string r;
        for (int i = 0; i < 11000; ++i)
            r += "*~"; // each 97 more: past a MiB once expanded
        return r;
    }());
    const Case cases[] = {
        {"no checksum, then the end", "$78563412", true, "", 0, 1000, "closed the connection", true, false},
        {"half a checksum, then the end", "$78563412#3", true, "", 0, 1000, "closed the connection", true, false},
        {"a wrong checksum", "$78563412#00", false, "", 0, 1000, "bad checksum", false, false},
        {"an error reply", ScriptedStub::Packet("E01"), false, "", 0, 1000, "the target refused (E01)", false,
         true},
        {"an error reply with text", ScriptedStub::Packet("E.no such memory"), false, "", 0, 1000,
         "the target refused (E.no such memory)", false, true},
        {"a run past what was asked", ScriptedStub::Packet("0*~"), false, "", 0, 1000, "reply too long", true, false},
        {"a run with nothing to repeat", ScriptedStub::Packet("*!785634"), false, "", 0, 1000,
         "not hex digits", true, false},
        {"a run past any answer", longRun, false, "", 0, 1000, "has no end", true, false},
        {"data that never ends", "$", false, std::string(65536, '0'), 0, 60000, "has no end", true, false},
        {"noise that never becomes a packet", "", false, std::string(65536, '+'), 0, 60000, "has no end", true,
         false},
        {"noise trickling in", "", false, "+", 5, 200, "did not answer within 200 ms", true, false},
    };
    for (const Case& c : cases) {
        StreamPeer peer;
        peer.Send(ScriptedStub::Packet("PacketSize=4000;QStartNoAckMode+") + ScriptedStub::Packet("OK") +
                  ScriptedStub::Packet("S05"));
        LiveOptions opt;
        opt.timeoutMs = c.timeoutMs;
        std::string error;
        auto live = OpenGdbStream(peer.Client(), "test", kPs2RamMode, opt, error);
        ASSERT_TRUE(live) << error;
        peer.Send(c.reply);
        if (c.closes) peer.Close();
        if (!c.forever.empty()) peer.KeepSending(c.forever, c.pauseMs);
        uint8_t b[4];
        EXPECT_FALSE(live->Read(0x100, b, 4, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(live->Alive(), !c.lost) << c.what;
        EXPECT_EQ(live->LastReadRefused(), c.refused) << c.what;
        peer.Close(); // the detach meets the end of the stream
    }
}

TEST(GdbStream, AnErrorReplyToAWriteFailsOnlyThatWrite) {
    StreamPeer peer;
    peer.Send(ScriptedStub::Packet("PacketSize=4000;QStartNoAckMode+") + ScriptedStub::Packet("OK") +
              ScriptedStub::Packet("S05") + ScriptedStub::Packet("E0E") + ScriptedStub::Packet("OK") +
              ScriptedStub::Packet("01020304"));
    std::string error;
    auto live = OpenGdbStream(peer.Client(), "test", kPs2RamMode, {}, error);
    ASSERT_TRUE(live) << error;
    const uint8_t w[4] = {1, 2, 3, 4};
    EXPECT_FALSE(live->Write(0x100, w, 4, error));
    EXPECT_EQ(error, "writing 00000100-00000103: the target refused (E0E)");
    EXPECT_TRUE(live->Alive());
    EXPECT_TRUE(live->Write(0x100, w, 4, error)) << error;
    peer.Close();
}

TEST(GdbLive, WritesGoAsMPacketsInsideTheModesRam) {
    ScriptedStub stub(
        [](const std::string& req) { return ScriptedStub::Packet(req[0] == 'M' ? "OK" : "efbeadde"); });
    std::string error;
    ModeRecord ps1 = kPs1RamMode;
    auto live = OpenGdb("127.0.0.1", stub.port, ps1, {}, error);
    ASSERT_TRUE(live) << error;
    EXPECT_EQ(live->RamSize(), 0x200000u);
    const uint8_t w[4] = {0xEF, 0xBE, 0xAD, 0xDE};
    ASSERT_TRUE(live->Write(0x10, w, 4, error)) << error;
    EXPECT_FALSE(live->Write(0x200000, w, 4, error)); // past the PS1 RAM: never sent
    live.reset();
    ASSERT_EQ(stub.seen.size(), 5u);
    EXPECT_EQ(stub.seen[2], "M80000010,4:efbeadde");
    EXPECT_EQ(stub.seen[3], "m80000010,4");
    EXPECT_EQ(stub.seen.back(), "D");
}

TEST(GdbLive, NothingListeningIsAClearFailure) {
    std::string error;
    EXPECT_FALSE(OpenGdb("127.0.0.1", std::to_string(FreePort()), kPs2RamMode, {}, error));
    EXPECT_NE(error.find("nothing answers at 127.0.0.1:"), std::string::npos) << error;
    ModeRecord elf = kPs2RamMode;
    elf.FileType = FT_ELF;
    EXPECT_FALSE(OpenGdb("127.0.0.1", "1", elf, {}, error));
    EXPECT_NE(error.find("RAM mode"), std::string::npos) << error;
}

} // namespace

namespace {

using fixtures::GdbStub;

// The stub sees the client's c a moment after it is sent.
bool Runs(const GdbStub& stub) {
    for (int i = 0; i < 400 && stub.paused(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !stub.paused();
}

// The bytes on the wire, written from the protocol's rules and DuckStation's answers (not from
// either side's code): the stub paused on connect, offers nothing, answers D with an empty packet,
// and runs again only on c, which this client sends after such a D.
TEST(GdbDuckStation, TheExchangeByteForByte) {
    GdbStub stub;
    stub.Poke32(0x10000, 0x0C0048D0);
    stub.Poke32(0x10004, 0x3C048012);
    std::string error;
    auto live = OpenGdb("127.0.0.1", stub.port, kPs1RamMode, {}, error);
    ASSERT_TRUE(live) << error;
    EXPECT_TRUE(stub.paused());
    uint8_t b[8];
    ASSERT_TRUE(live->Read(0x10000, b, 8, error)) << error;
    EXPECT_EQ(b[0], 0xD0);
    EXPECT_EQ(b[7], 0x3C);
    live.reset();
    EXPECT_TRUE(Runs(stub)) << "the game was left paused";
    EXPECT_EQ(stub.received(), "$qSupported:swbreak+;hwbreak+#d5+$?#3f+$m80010000,8#5a+$D#44+$c#63");
    EXPECT_EQ(stub.sent(), "+$#00+$S02#b5+$d048000c1280043c#b8+$#00+");
}

// Attached to run between accesses: DuckStation's stub is read while the game runs; a stub that
// reads nothing while running is interrupted for each access and continued after it.
TEST(GdbDuckStation, TheGameRunsBetweenAccesses) {
    for (bool answersRunning : {true, false}) {
        SCOPED_TRACE(answersRunning ? "answers while running" : "interrupted");
        GdbStub stub(0x200000, answersRunning);
        stub.Poke32(0x1000, 0x12345678);
        LiveOptions opt;
        opt.probeMs = 50;
        std::string error;
        auto live = OpenGdb("127.0.0.1", stub.port, kPs1RamMode, opt, error);
        ASSERT_TRUE(live) << error;
        ASSERT_TRUE(live->LetRun(error)) << error;
        EXPECT_TRUE(Runs(stub));
        for (uint32_t v : {0xCAFEF00Du, 0x0BADF00Du}) {
            stub.Poke32(0x1000, v);
            uint8_t b[4];
            ASSERT_TRUE(live->Read(0x1000, b, 4, error)) << error;
            EXPECT_EQ(uint32_t(b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24), v);
            const uint8_t w[4] = {1, 2, 3, 4};
            ASSERT_TRUE(live->Write(0x2000, w, 4, error)) << error;
            EXPECT_EQ(stub.Peek32(0x2000), 0x04030201u);
            EXPECT_TRUE(Runs(stub)) << "paused after an access";
        }
        const std::string wire = stub.received();
        const size_t interrupts = size_t(std::count(wire.begin(), wire.end(), '\x03'));
        // One for the probe, then one for each read and each write (its read-back within it).
        EXPECT_EQ(interrupts, answersRunning ? 0u : 5u);
        live.reset();
        EXPECT_TRUE(Runs(stub));
    }
}

// Without a PacketSize the RAM is read in large steps: a shorter answer is gone on from, a
// refused step is halved.
TEST(GdbDuckStation, LargeStepsShortAnswersAndHalving) {
    GdbStub stub;
    for (uint32_t a = 0; a < 0x200000; a += 0x1000)
        stub.Poke32(a, a ^ 0x5A5A5A5A);
    stub.maxReply = 0x3000;
    stub.refuseOver = 0x8000;
    std::string error;
    auto live = OpenGdb("127.0.0.1", stub.port, kPs1RamMode, {}, error);
    ASSERT_TRUE(live) << error;
    std::vector<uint8_t> ram(0x200000);
    ASSERT_TRUE(live->Read(0, ram.data(), uint32_t(ram.size()), error)) << error;
    for (uint32_t a = 0; a < 0x200000; a += 0x1000)
        ASSERT_EQ(LoadWord(ram.data(), a, BO_LE32), a ^ 0x5A5A5A5A) << a;
    // 128 and 64 KiB refused; 32 KiB asked from then on, 12 KiB answered.
    EXPECT_EQ(stub.count('m'), 2 + (0x200000 + 0x2FFF) / 0x3000);
}

} // namespace

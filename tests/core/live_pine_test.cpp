// PINE: the test server against bytes written out by hand from the protocol, then the client
// against the server (batching, failure replies, cut and closed connections, timeouts).
#include "core/live/LiveSource.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PineServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using fixtures::Bytes;
using fixtures::PineServer;
using fixtures::StreamPeer;
using fixtures::TempDir;

namespace {

// A bare client socket: what goes over the wire is exactly what the test wrote.
struct RawClient {
    explicit RawClient(const std::string& path) {
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        connected = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        timeval tv{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawClient() { close(fd); }
    // Sends the bytes and returns everything that comes back until `want` bytes or the peer closes.
    Bytes Ask(const Bytes& request, size_t want) {
        EXPECT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
        Bytes got;
        uint8_t buf[4096];
        while (got.size() < want) {
            ssize_t r = recv(fd, buf, sizeof buf, 0);
            if (r <= 0) break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }
    int fd;
    bool connected = false;
};

struct Transcript {
    const char* what;
    Bytes request, reply;
};

TEST(PineServer, AnswersAsTheHandWrittenTranscript) {
    TempDir dir;
    PineServer server(dir.path("pcsx2.sock").string());
    server.Poke32(0x100, 0x11223344);
    server.Poke32(0x104, 0x55667788);
    const Transcript cases[] = {
        {"Read32 at 0x100",
         {0x09, 0, 0, 0, 0x02, 0x00, 0x01, 0, 0},
         {0x09, 0, 0, 0, 0x00, 0x44, 0x33, 0x22, 0x11}},
        {"Read8, Read16, Read64 in one batch",
         {0x13, 0, 0, 0, 0x00, 0x03, 0x01, 0, 0, 0x01, 0x06, 0x01, 0, 0, 0x03, 0x00, 0x01, 0, 0},
         {0x10, 0, 0, 0, 0x00, 0x11, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}},
        {"Write32 then Read32 back",
         {0x12, 0, 0, 0, 0x06, 0x00, 0x02, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE, 0x02, 0x00, 0x02, 0, 0},
         {0x09, 0, 0, 0, 0x00, 0xEF, 0xBE, 0xAD, 0xDE}},
        {"Write8 and Write16 reply nothing",
         {0x11, 0, 0, 0, 0x04, 0x00, 0x03, 0, 0, 0xAA, 0x05, 0x02, 0x03, 0, 0, 0xCC, 0xBB},
         {0x05, 0, 0, 0, 0x00}},
        {"an address past the RAM reads 0",
         {0x09, 0, 0, 0, 0x02, 0, 0, 0, 0x10},
         {0x09, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Title: u32 length with the NUL, then the text and the NUL",
         {0x05, 0, 0, 0, 0x0B},
         {0x13, 0, 0, 0, 0x00, 0x0A, 0, 0, 0, 'T', 'E', 'S', 'T', ' ', 'G', 'A', 'M', 'E', 0}},
        {"ID and Status", {0x06, 0, 0, 0, 0x0C, 0x0F}, {0x18, 0,   0,   0,   0x00, 0x0B, 0,   0,
                                                        0,    'S', 'L', 'U', 'S',  '-',  '2', '0',
                                                        '0',  '0', '1', 0,   0,    0,    0,   0}},
        {"an unknown opcode fails the batch", {0x0A, 0, 0, 0, 0x02, 0, 0, 0, 0, 0x20}, {0x05, 0, 0, 0, 0xFF}},
        {"a command cut short fails", {0x07, 0, 0, 0, 0x02, 0x00, 0x01}, {0x05, 0, 0, 0, 0xFF}},
    };
    RawClient c(server.path());
    ASSERT_TRUE(c.connected);
    for (const Transcript& t : cases)
        EXPECT_EQ(c.Ask(t.request, t.reply.size()), t.reply) << t.what;
    EXPECT_EQ(server.Peek32(0x200), 0xDEADBEEFu);
    EXPECT_EQ(server.Peek32(0x300), 0xBBCC00AAu);
}

TEST(PineServer, AFailedBatchKeepsTheWritesBeforeIt) {
    TempDir dir;
    PineServer server(dir.path("pcsx2.sock").string());
    RawClient c(server.path());
    EXPECT_EQ(c.Ask({0x0F, 0, 0, 0, 0x06, 0x10, 0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x0B, 0x7F}, 5),
              (Bytes{0x05, 0, 0, 0, 0xFF}));
    EXPECT_EQ(server.Peek32(0x10), 0x04030201u);
    server.gameRunning = false; // no game: Title fails
    EXPECT_EQ(c.Ask({0x05, 0, 0, 0, 0x0B}, 5), (Bytes{0x05, 0, 0, 0, 0xFF}));
}

TEST(PineServer, RefusesOversizedRequestsAndReplies) {
    TempDir dir;
    PineServer server(dir.path("pcsx2.sock").string());
    // 56250 Read64s make a reply of 450005 bytes: over the limit, so the batch fails.
    Bytes big{0, 0, 0, 0};
    for (int i = 0; i < 56250; ++i)
        big.insert(big.end(), {0x03, 0, 0, 0, 0});
    const uint32_t n = uint32_t(big.size());
    std::memcpy(big.data(), &n, 4);
    {
        RawClient c(server.path());
        EXPECT_EQ(c.Ask(big, 5), (Bytes{0x05, 0, 0, 0, 0xFF}));
    }
    // A declared length under 4 or over 650,000 gets no reply at all.
    for (Bytes head : {Bytes{0x03, 0, 0, 0}, Bytes{0x11, 0xEB, 0x09, 0x00}}) {
        RawClient c(server.path());
        EXPECT_TRUE(c.Ask(head, 1).empty());
    }
}

// The client against the server.
struct PineFixture : ::testing::Test {
    TempDir dir;
    PineServer server{dir.path("pcsx2.sock").string()};
    LiveOptions opt;
    std::unique_ptr<LiveSource> Open() {
        std::string error;
        auto s = OpenPine(server.path(), opt, error);
        EXPECT_TRUE(s) << error;
        return s;
    }
};

TEST_F(PineFixture, ReadsInBatchesWithinTheLimits) {
    Bytes ram(0x180000);
    for (size_t i = 0; i < ram.size(); ++i)
        ram[i] = uint8_t(i * 7 + (i >> 12));
    server.Load(ram, 0x100000);
    auto src = Open();
    EXPECT_EQ(src->Mode().ModeId, 1u); // the PS2 RAM mode
    EXPECT_EQ(src->RamSize(), 0x2000000u);
    Bytes got(ram.size());
    std::string error;
    // An odd start and length: Read8/16/32 at the edges, Read64 between.
    ASSERT_TRUE(src->Read(0x100003, got.data() + 3, uint32_t(got.size() - 5), error)) << error;
    EXPECT_TRUE(std::equal(got.begin() + 3, got.end() - 2, ram.begin() + 3));
    EXPECT_GE(server.requests(), 4);
    EXPECT_LE(server.largestRequest(), PineServer::kMaxRequest);
    EXPECT_LT(server.largestReply(), PineServer::kMaxReply);
}

TEST_F(PineFixture, WritesAreReadBack) {
    auto src = Open();
    std::string error;
    const uint8_t word[4] = {0x78, 0x56, 0x34, 0x12};
    ASSERT_TRUE(src->Write(0x1234, word, 4, error)) << error;
    EXPECT_EQ(server.Peek32(0x1234), 0x12345678u);
    // The game puts its own value back before the read-back: the write is not reported as done.
    server.beforeReply = [](std::vector<uint8_t>& ram) { ram[0x2000] = 0x99; };
    EXPECT_FALSE(src->Write(0x2000, word, 4, error));
    EXPECT_NE(error.find("did not keep the write"), std::string::npos) << error;
    // Never outside the RAM: refused before anything is sent.
    const int before = server.requests();
    EXPECT_FALSE(src->Write(0x1FFFFFE, word, 4, error));
    EXPECT_FALSE(src->Read(0x2000000, nullptr, 1, error));
    EXPECT_EQ(server.requests(), before);
}

TEST_F(PineFixture, TellsTheGamesTitleAndSerial) {
    auto src = Open();
    LiveInfo i = src->Info();
    EXPECT_EQ(i.kind, "PCSX2");
    EXPECT_EQ(i.title, "TEST GAME");
    auto row = [&](const std::string& name) {
        for (const auto& r : i.rows)
            if (r.first == name) return r.second;
        return std::string("(missing)");
    };
    EXPECT_EQ(row("Serial"), "SLUS-20001");
    EXPECT_EQ(row("CRC"), "1a2b3c4d");
    EXPECT_EQ(row("Status"), "running");
    EXPECT_EQ(src->Caption(), "TEST GAME");
    server.gameRunning = false; // the BIOS: no title, the rest still answers
    i = src->Info();
    EXPECT_EQ(i.title, "");
    EXPECT_EQ(row("Serial"), "(missing)");
    EXPECT_EQ(row("Version"), "PCSX2 v2.2.0");
}

TEST_F(PineFixture, AFailureReplyFailsOnlyThatStep) {
    auto src = Open();
    uint8_t b[8];
    std::string error;
    server.FailNext();
    EXPECT_FALSE(src->Read(0, b, 8, error));
    EXPECT_NE(error.find("failure reply"), std::string::npos) << error;
    EXPECT_TRUE(src->Alive());
    EXPECT_TRUE(src->Read(0, b, 8, error)) << error;
}

TEST_F(PineFixture, BrokenExchangesLoseTheSource) {
    struct Case {
        const char* what;
        std::function<void(PineServer&)> fault;
        const char* says;
    };
    const Case cases[] = {
        {"a reply cut short", [](PineServer& s) { s.CutNextReply(100); }, "closed the connection mid-reply"},
        {"a socket closed mid-batch", [](PineServer& s) { s.CloseOnNext(1); }, "closed the connection"},
        {"a reply longer than asked", [](PineServer& s) { s.LengthenNextReply(); }, "reply is too long"},
    };
    for (const Case& c : cases) {
        auto src = Open();
        c.fault(server);
        Bytes got(0x100000); // three batches
        std::string error;
        EXPECT_FALSE(src->Read(0, got.data(), uint32_t(got.size()), error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(src->Alive()) << c.what;
        EXPECT_FALSE(src->Read(0, got.data(), 4, error)) << c.what;
        EXPECT_EQ(error, src->Lost()) << c.what;
    }
}

TEST_F(PineFixture, ASilentEmulatorTimesOut) {
    opt.timeoutMs = 100;
    auto src = Open();
    server.StopAnswering();
    uint8_t b[4];
    std::string error;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(src->Read(0, b, 4, error));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    EXPECT_NE(error.find("did not answer within 100 ms"), std::string::npos) << error;
}

// The smallest replies that break an exchange, each to one Read32 (4 bytes of results asked). The
// header alone condemns most of them: none may wait for a body that is not coming.
TEST(PineStream, DamagedRepliesFailAtOnce) {
    struct Case {
        const char* what;
        Bytes reply;
        bool closes;
        const char* says;
        bool lost;
    };
    const Case cases[] = {
        {"a good reply", {9, 0, 0, 0, 0, 1, 2, 3, 4}, false, "", false},
        {"the failure reply", {5, 0, 0, 0, 0xFF}, false, "refused the request (failure reply)", false},
        {"a length past the limit", {0xFF, 0xFF, 0xFF, 0x7F, 0}, false, "impossible length 2147483647", true},
        {"a length inside the header", {4, 0, 0, 0, 0}, false, "impossible length 4", true},
        {"more results declared than asked", {0x0D, 0, 0, 0, 0}, false, "too long: 8 bytes of results, 4 asked",
         true},
        {"fewer results declared than asked", {7, 0, 0, 0, 0}, false, "too short: 2 bytes", true},
        {"a failure reply declaring a body", {6, 0, 0, 0, 0xFF}, false, "failure reply with a body", true},
        {"an unknown result byte", {9, 0, 0, 0, 1}, false, "unknown result byte 01", true},
        {"the socket closing mid-header", {9, 0}, true, "mid-reply (2 of 5 bytes)", true},
        {"the socket closing mid-body", {9, 0, 0, 0, 0, 1, 2}, true, "mid-reply (7 of 9 bytes)", true},
    };
    for (const Case& c : cases) {
        StreamPeer peer;
        LiveOptions opt;
        opt.timeoutMs = 20000; // a step waiting for the body would sit here, then fail
        auto src = OpenPineStream(peer.Client(), "test", opt);
        peer.Send(std::string(c.reply.begin(), c.reply.end()));
        if (c.closes) peer.Close();
        uint8_t b[4] = {};
        std::string error;
        const bool ok = src->Read(0, b, 4, error);
        EXPECT_EQ(ok, *c.says == 0) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(src->Alive(), !c.lost) << c.what;
        if (ok) {
            EXPECT_EQ(Bytes(b, b + 4), (Bytes{1, 2, 3, 4}));
        }
    }
}

TEST(Pine, NoSocketSaysWhatToTurnOn) {
    TempDir dir;
    std::string error;
    const std::string path = dir.path("pcsx2.sock").string();
    EXPECT_FALSE(OpenPine(path, {}, error));
    EXPECT_EQ(error, "no PCSX2 PINE socket at " + path + ": is PINE enabled?");
}

TEST(Pine, SocketPathFollowsTheSlot) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(PineSocketPath(28011), "/run/user/1000/pcsx2.sock");
    EXPECT_EQ(PineSocketPath(28012), "/run/user/1000/pcsx2.sock.28012");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(PineSocketPath(28011), "/tmp/pcsx2.sock");
    if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(LiveTarget, ReadsTheThreeForms) {
    LiveTarget s;
    std::string error;
    ASSERT_TRUE(ParseLiveTarget("pine", s, error));
    EXPECT_EQ(s.kind, LiveTarget::Pine);
    EXPECT_EQ(s.slot, 28011u);
    ASSERT_TRUE(ParseLiveTarget("pine:28012", s, error));
    EXPECT_EQ(s.slot, 28012u);
    ASSERT_TRUE(ParseLiveTarget("duckstation:4242", s, error));
    EXPECT_EQ(s.pid, "4242");
    ASSERT_TRUE(ParseLiveTarget("gdb:localhost:2345", s, error));
    EXPECT_EQ(s.host, "localhost");
    EXPECT_EQ(s.port, "2345");
    ASSERT_TRUE(ParseLiveTarget("gdb:[::1]:2345", s, error));
    EXPECT_EQ(s.host, "::1");
    for (const char* bad : {"pine:0", "pine:x", "pine:70000", "duckstation:../x", "duckstation:", "gdb:host",
                            "gdb::1", "gdb:host:", "vba", ""})
        EXPECT_FALSE(ParseLiveTarget(bad, s, error)) << bad;
}

} // namespace

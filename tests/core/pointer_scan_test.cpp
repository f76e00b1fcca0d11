// The pointer scan: a simulated game in each console's address space whose player object moves
// between sessions, with its decoys; the walk against a brute-force one on small random memory;
// refusals; and the PCSX2 pointer code of a chain run over a session the scan never saw.
#include "core/codes/CheatEngine.h"
#include "core/codes/CheatList.h"
#include "core/codes/Export.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "core/search/PointerScan.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PointerGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <set>

using fixtures::Bytes;
using fixtures::PointerConsole;

namespace {

std::shared_ptr<ScanSnapshot> Snap(const ModeRecord& m, Bytes b, const std::string& name) {
    auto s = std::make_shared<ScanSnapshot>();
    s->size = uint32_t(b.size());
    s->bytes = std::move(b);
    s->mode = m;
    s->name = name;
    return s;
}

PointerSession GameSession(const PointerConsole& c, int session) {
    const ModeRecord& m = SysVars[c.modeId];
    PointerSession s;
    s.name = "s" + std::to_string(session);
    s.target = AddressOfPosition(m, fixtures::PointerGameTarget(session));
    s.snapshots.push_back(Snap(m, fixtures::PointerGameRam(c, session), s.name));
    return s;
}

PointerChain Chain(uint32_t base, std::vector<uint32_t> offsets) {
    PointerChain c;
    c.base = base;
    c.depth = uint32_t(offsets.size());
    std::copy(offsets.begin(), offsets.end(), c.offsets.begin());
    return c;
}

PointerScanResult ScanOrFail(const std::vector<PointerSession>& s, const PointerOptions& o) {
    std::string error;
    auto r = ScanPointers(s, o, error);
    EXPECT_TRUE(r) << error;
    return r.value_or(PointerScanResult{});
}

std::vector<std::string> Texts(const PointerScanResult& r) {
    std::vector<std::string> t;
    for (const PointerChain& c : r.chains)
        t.push_back(PointerChainText(c));
    return t;
}

class PointerGame : public ::testing::TestWithParam<PointerConsole> {};

TEST_P(PointerGame, TheTrueChainAloneSurvivesTwoSessions) {
    const PointerConsole& c = GetParam();
    const uint32_t base = c.pointerBase;
    std::vector<PointerSession> two = {GameSession(c, 0), GameSession(c, 1)};
    PointerOptions o;
    o.statics = {{base + fixtures::kStaticFrom, base + fixtures::kStaticTo}};
    PointerScanResult r = ScanOrFail(two, o);
    const PointerChain truth = Chain(base + fixtures::kStatic, {0x20, 0x48});
    ASSERT_EQ(Texts(r), std::vector<std::string>{PointerChainText(truth)});
    EXPECT_EQ(r.found, 1u);
    EXPECT_EQ(r.stop, PointerScanResult::Stop::Done);
    EXPECT_EQ(r.levels, 4u);
    // Per session the manager's field, then the counter; the second session reached the player
    // through the other segment.
    EXPECT_EQ(PointerResultLine(truth, two), "2 " + Hex8(base + fixtures::kStatic) + " +20 +48 | " +
                                                 Hex8(base + fixtures::kGameAt + 0x8020) + " " +
                                                 Hex8(base + fixtures::kGameAt + 0x10048) + " | " +
                                                 Hex8(base + fixtures::kGameAt + 0xA420) + " " +
                                                 Hex8(base + fixtures::kGameAt + 0x9048));

    // Anywhere: the heap word that never moves is a base too, ranked after the lower static one.
    o.statics.clear();
    r = ScanOrFail(two, o);
    ASSERT_GE(r.chains.size(), 2u);
    EXPECT_EQ(r.chains[0], truth);
    EXPECT_EQ(r.chains[1], Chain(base + fixtures::kHeapBase, {0x20, 0x48}));

    // One session keeps the chain that holds there only, and it ranks first (it is shorter).
    r = ScanOrFail(
        {two[0]},
        PointerOptions{.depth = 2, .statics = {{base + fixtures::kStaticFrom, base + fixtures::kStaticTo}}});
    ASSERT_GE(r.chains.size(), 2u);
    EXPECT_EQ(PointerChainText(r.chains[0]), "1 " + Hex8(base + fixtures::kOneSession) + " +58");
    EXPECT_EQ(r.chains[1], truth);

    // The third session, which the scan never saw: the chain walked over it ends at its counter.
    const PointerSession third = GameSession(c, 2);
    std::vector<uint32_t> passes = PointerPasses(*third.snapshots[0], truth);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[1], third.target);
}

INSTANTIATE_TEST_SUITE_P(Consoles, PointerGame,
                         ::testing::Values(fixtures::kPs2Ram, fixtures::kPs1Ram, fixtures::kN64Be,
                                           fixtures::kN64Le),
                         [](const auto& info) { return std::string(info.param.name); });

// A PS2 RAM as PCSX2's engine reaches it.
struct BytesRam : RamAccess {
    Bytes& b;
    explicit BytesRam(Bytes& bytes) : b(bytes) {}
    uint32_t Size() const override { return uint32_t(b.size()); }
    bool Read(uint32_t at, uint8_t* out, uint32_t n) override {
        std::memcpy(out, b.data() + at, n);
        return true;
    }
    void Write(uint32_t at, const uint8_t* data, uint32_t n) override { std::memcpy(b.data() + at, data, n); }
};

// The chain's pnach cheat run for one frame by the PS2 code engine.
void RunCheat(const PointerChain& c, uint32_t value, uint32_t width, Bytes& ram) {
    std::vector<char> text;
    AtomicWriter w;
    w.AttachMemory(&text);
    PutPointerCheat(w, CODES_PNACH, c, value, *PointerWriteSize(width));
    w.Flush();
    CheatList list;
    std::string error;
    ASSERT_TRUE(ReadCheatList(std::string(text.begin(), text.end()), "", list, error)) << error;
    ASSERT_EQ(list.cheats.size(), 1u);
    auto engine = CheatEngine::For(CheatForm::Pnach);
    engine->Load(list, {0});
    EXPECT_TRUE(engine->Notes().empty()) << engine->NoteText(engine->Notes()[0]);
    BytesRam mem(ram);
    engine->Run(mem, EngineRun{});
}

TEST(PointerCode, TheChainsCodeLandsTheValueInTheThirdSession) {
    const PointerChain truth = Chain(fixtures::kStatic, {0x20, 0x48});
    std::vector<char> text;
    AtomicWriter w;
    w.AttachMemory(&text);
    PutPointerCheat(w, CODES_PS2, truth, 0x63, 2);
    PutPointerCheat(w, CODES_PNACH, truth, 0x63, 2);
    w.Flush();
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "// 2 00101100 +20 +48\r\n60101100 00000063\r\n00020002 00000020\r\n00000048 00000000\r\n"
              "[Pointer 00101100 +20 +48]\r\npatch=1,EE,60101100,extended,00000063\r\n"
              "patch=1,EE,00020002,extended,00000020\r\npatch=1,EE,00000048,extended,00000000\r\n");

    // Over the third session, which no scan read, the engine writes the counter and nothing else.
    Bytes third = fixtures::PointerGameRam(fixtures::kPs2Ram, 2);
    RunCheat(truth, 0x63, 4, third);
    EXPECT_EQ(third, fixtures::PointerGameRam(fixtures::kPs2Ram, 2, 0x63));
    // A 16-bit write changes two bytes.
    third = fixtures::PointerGameRam(fixtures::kPs2Ram, 2);
    RunCheat(truth, 0xABCD, 2, third);
    const uint32_t at = fixtures::PointerGameTarget(2);
    EXPECT_EQ(third[at], 0xCD);
    EXPECT_EQ(third[at + 1], 0xAB);
    EXPECT_EQ(third[at + 2], 0);
}

TEST(PointerCode, OffsetsGoTwoToALineAsTheEngineReadsThem) {
    // Depth 1 to 4: the count line, then ceil((depth - 1) / 2) lines, an unused second slot 0.
    EXPECT_EQ(PointerCodeWords(Chain(0x80100, {0x10}), 1, 0),
              (std::vector<std::pair<uint32_t, uint32_t>>{{0x60080100, 1}, {0x00000001, 0x10}}));
    EXPECT_EQ(
        PointerCodeWords(Chain(0x100, {0x10, 0x20, 0x30}), 0x12345, 1),
        (std::vector<std::pair<uint32_t, uint32_t>>{{0x60000100, 0x2345}, {0x00010003, 0x10}, {0x20, 0x30}}));
    EXPECT_EQ(PointerCodeWords(Chain(0x100, {1, 2, 3, 4}), 0x12345678, 2),
              (std::vector<std::pair<uint32_t, uint32_t>>{
                  {0x60000100, 0x12345678}, {0x00020004, 1}, {2, 3}, {4, 0}}));

    // Four levels, the second through the uncached mirror: the engine follows them as the walk
    // does; with the last pointer null it writes nothing.
    Bytes ram(0x81000, 0);
    fixtures::PutWord(ram, 0x80100, 0x80200, 1);
    fixtures::PutWord(ram, 0x80204, 0x20080300, 1);
    fixtures::PutWord(ram, 0x8030C, 0x80400, 1);
    fixtures::PutWord(ram, 0x80410, 0x80500, 1);
    const PointerChain four = Chain(0x80100, {4, 0xC, 0x10, 0x20});
    EXPECT_EQ(PointerPasses(*Snap(SysVars[MODE_PS2_RAM], ram, "ram"), four),
              (std::vector<uint32_t>{0x80204, 0x8030C, 0x80410, 0x80520}));
    RunCheat(four, 0x77, 1, ram);
    EXPECT_EQ(ram[0x80520], 0x77);
    fixtures::PutWord(ram, 0x80410, 0x20000000, 1); // null, as the engine masks it
    RunCheat(four, 0x78, 1, ram);
    EXPECT_EQ(ram[0x20], 0);
    EXPECT_EQ(ram[0x80520], 0x77);
}

// Every chain of depth <= D from any base, found by trying every offset forward from every word.
std::set<std::string> BruteForce(const std::vector<PointerSession>& sessions, uint32_t depth,
                                 uint32_t maxOff) {
    std::set<std::string> found;
    const ScanSnapshot& s0 = *sessions[0].snapshots[0];
    for (uint32_t base = 0; base + 4 <= s0.size; base += 4) {
        PointerChain c;
        c.base = AddressOfPosition(s0.mode, base);
        std::function<void(uint32_t)> grow = [&](uint32_t d) {
            c.depth = d;
            bool all = true;
            for (const PointerSession& s : sessions)
                for (const auto& snap : s.snapshots) {
                    std::vector<uint32_t> p = PointerPasses(*snap, c);
                    if (p.size() != d || p.back() != s.target) {
                        all = false;
                        continue;
                    }
                    // No word read twice, no object reached twice.
                    std::set<uint32_t> read(p.begin(), p.end()), objects;
                    read.insert(c.base);
                    for (uint32_t k = 0; k < d; ++k)
                        objects.insert(p[k] - c.offsets[k]);
                    all = all && read.size() == d + 1 && objects.size() == d;
                }
            if (all) found.insert(PointerChainText(c));
            if (d == depth) return;
            for (uint32_t o = 0; o <= maxOff; o += 4) {
                c.offsets[d] = o;
                grow(d + 1);
            }
        };
        for (uint32_t o = 0; o <= maxOff; o += 4) {
            c.offsets[0] = o;
            grow(1);
        }
    }
    return found;
}

TEST(PointerWalk, FindsWhatTryingEveryOffsetFinds) {
    const ModeRecord& m = SysVars[MODE_PS1_RAM];
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        // 256 words: 64 static ones, then a heap; half the words point into the heap (a few
        // of them at odd places). The second session is the same game with its heap turned by 40
        // bytes and one word in eight changed.
        std::vector<uint32_t> a(256), b(256);
        for (uint32_t& w : a)
            w = rng() % 2 ? rng() % 9 : 0x80000100 + (rng() % 0x300 & (rng() % 8 ? ~3u : ~0u));
        auto moved = [](uint32_t off) { return off < 0x100 ? off : 0x100 + (off - 0x100 + 0x40) % 0x300; };
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t w = a[i] >= 0x80000100 ? 0x80000000 + moved(a[i] - 0x80000000) : a[i];
            b[moved(i * 4) / 4] = rng() % 8 ? w : 0x80000100 + rng() % 0x300;
        }
        std::vector<PointerSession> sessions(2);
        sessions[0] = {"a", 0x80000200, {Snap(m, fixtures::WordsToBytes(a, 1), "a")}};
        sessions[1] = {"b", 0x80000240, {Snap(m, fixtures::WordsToBytes(b, 1), "b")}};
        for (size_t n : {size_t(1), size_t(2)}) {
            std::vector<PointerSession> some(sessions.begin(), sessions.begin() + long(n));
            PointerOptions o;
            o.depth = 3;
            o.maxOffset = 0x30;
            o.limit = 1u << 30;
            PointerScanResult r = ScanOrFail(some, o);
            std::set<std::string> got;
            for (const PointerChain& c : r.chains)
                got.insert(PointerChainText(c));
            const std::set<std::string> want = BruteForce(some, 3, 0x30);
            EXPECT_GT(want.size(), n == 1 ? 200u : 40u) << "seed " << seed; // a walk worth checking
            EXPECT_EQ(got, want) << "seed " << seed << ", " << n << " sessions";
            EXPECT_EQ(r.found, got.size());
            EXPECT_TRUE(std::is_sorted(r.chains.begin(), r.chains.end(), PointerChainBefore));
        }
    }
}

TEST(PointerWalk, OffsetsStopAtTheLargestAndKeepTheirAlignment) {
    const ModeRecord& m = SysVars[MODE_PS2_RAM];
    Bytes b(0x104000, 0);
    const uint32_t t = 0x103001;               // an 8-bit value at an odd address, so its pointers are odd
    fixtures::PutWord(b, 0x10, t - 0x1000, 1); // the largest offset
    fixtures::PutWord(b, 0x14, t - 0x1004, 1); // one step past it
    fixtures::PutWord(b, 0x18, t, 1);          // offset 0
    fixtures::PutWord(b, 0x1C, t - 0x101, 1);  // an offset of 101: only with any alignment
    fixtures::PutWord(b, 0x20, t - 0x100, 1);
    std::vector<PointerSession> one = {{"ram", t, {Snap(m, b, "ram")}}};
    PointerOptions o;
    o.depth = 1;
    EXPECT_EQ(Texts(ScanOrFail(one, o)),
              (std::vector<std::string>{"1 00000018 +0", "1 00000020 +100", "1 00000010 +1000"}));
    o.anyAlign = true;
    EXPECT_EQ(Texts(ScanOrFail(one, o)), (std::vector<std::string>{"1 00000018 +0", "1 00000020 +100",
                                                                   "1 0000001C +101", "1 00000010 +1000"}));
}

TEST(PointerWalk, StopsAtTheLimitTheBudgetOrACancel) {
    std::vector<PointerSession> one = {GameSession(fixtures::kPs2Ram, 0)};
    PointerOptions o;
    o.limit = 1;
    PointerScanResult r = ScanOrFail(one, o);
    EXPECT_EQ(r.stop, PointerScanResult::Stop::Limit);
    ASSERT_EQ(r.chains.size(), 1u);
    EXPECT_GE(r.found, 1u);
    EXPECT_LT(r.levels, 4u); // the listed chain is the first whatever the deeper ones are

    o = PointerOptions{};
    o.budget = 50;
    r = ScanOrFail(one, o);
    EXPECT_EQ(r.stop, PointerScanResult::Stop::Budget);
    EXPECT_LT(r.levels, 4u);

    ScanProgress p;
    p.cancel = true;
    std::string error = "x";
    EXPECT_FALSE(ScanPointers(one, PointerOptions{}, error, &p));
    EXPECT_EQ(error, "");
}

TEST(PointerWalk, RefusesSessionsThatDoNotMakeAScan) {
    const ModeRecord ps2 = SysVars[MODE_PS2_RAM], ps1 = SysVars[MODE_PS1_RAM], elf = SysVars[MODE_PS2_ELF];
    const Bytes ram(0x1000, 0);
    auto session = [](std::shared_ptr<ScanSnapshot> s, uint32_t target) {
        return PointerSession{s->name, target, {s}};
    };
    struct Case {
        std::vector<PointerSession> sessions;
        uint32_t depth;
        std::string error;
    } cases[] = {
        {{session(Snap(ps2, ram, "a.bin"), 0x100), session(Snap(ps2, Bytes(0x2000), "b.bin"), 0x100)},
         4,
         "b.bin holds 8192 bytes, a.bin 4096: every session is a snapshot of the same RAM"},
        {{session(Snap(ps2, ram, "a.bin"), 0x100), session(Snap(ps1, ram, "c.bin"), 0x80000100)},
         4,
         "c.bin is PS1 RAM at 80000000, a.bin PS2 RAM at 00000000: every session is the same console's RAM"},
        {{session(Snap(ps2, ram, "a.bin"), 0x1000)},
         4,
         "the target 00001000 is outside the RAM of a.bin (00000000-00000FFF)"},
        {{session(Snap(ps1, ram, "c.bin"), 0x00100000)},
         4,
         "the target 00100000 is outside the RAM of c.bin (80000000-80000FFF)"},
        {{session(Snap(elf, ram, "game.elf"), 0x100)},
         4,
         "game.elf: a program file is no RAM; give a RAM dump or a save state"},
        {{session(Snap(ps2, ram, "a.bin"), 0x100)}, 0, "the depth is 1 to 6, not 0"},
        {{session(Snap(ps2, ram, "a.bin"), 0x100)}, 7, "the depth is 1 to 6, not 7"},
        {{PointerSession{"empty", 0, {}}}, 4, "empty has no snapshot"},
        {{}, 4, "no session given"},
    };
    for (const Case& c : cases) {
        PointerOptions o;
        o.depth = c.depth;
        std::string error;
        EXPECT_FALSE(ScanPointers(c.sessions, o, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(PointerWalk, ProgramSectionsAreTheBases) {
    fixtures::TempDir dir;
    // .text 00100000 (0x40 bytes), .data 00100040 (0x20, adjacent: one range), .bss 00200000.
    std::vector<fixtures::Section> sections = {{1, 6, 0x100000, 0x100, 0x40},
                                               {1, 3, 0x100040, 0x140, 0x20},
                                               {8, 3, 0x200000, 0x160, 0x1000},
                                               {1, 0, 0, 0x160, 0x10}};
    const std::string elf = dir.write("game.elf", fixtures::MakeElf(0x100000, sections, Bytes(0x200, 0)));
    std::vector<PointerRange> r;
    std::string error;
    ASSERT_TRUE(ProgramStaticRanges(elf, r, error)) << error;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].from, 0x100000u);
    EXPECT_EQ(r[0].to, 0x10005Fu);
    EXPECT_EQ(r[1].from, 0x200000u);
    EXPECT_EQ(r[1].to, 0x200FFFu);
    const std::string junk = dir.write("junk.bin", Bytes(100, 0x7F));
    EXPECT_FALSE(ProgramStaticRanges(junk, r, error));
    EXPECT_EQ(error, junk + ": no 32-bit ELF file");
    Bytes cut = fixtures::MakeElf(0x100000, sections, Bytes(0x200, 0));
    cut[48] = 0xFF; // more section headers than the file holds
    EXPECT_FALSE(ProgramStaticRanges(dir.write("cut.elf", cut), r, error));
    EXPECT_EQ(error, dir.path("cut.elf").string() + ": its section headers run past its end");
}

} // namespace

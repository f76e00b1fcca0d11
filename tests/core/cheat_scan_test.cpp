// The cheat search: a simulated game whose counter the scans must find, undo, the search file and
// its refusals, typed values and the code lines of a result.
#include "core/search/CheatScan.h"
#include "core/codes/CodeList.h"
#include "core/codes/Export.h"
#include "core/files/SaveStates.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "core/image/WordAccess.h"
#include "fixtures/Fixtures.h"
#include "fixtures/StateFixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <random>

using fixtures::Bytes;
using fixtures::ResealScanFile;
using fixtures::TempDir;

namespace {

constexpr uint32_t kSize = 0x10000;
constexpr uint32_t kCounterAt = 0x1234;

ModeRecord ModeOf(uint32_t cmd) {
    return SysVars[cmd];
}

// The bytes of `value` for the type, in the processor's order.
void PutValue(Bytes& mem, uint32_t at, ScanType t, double value, bool big) {
    uint32_t w = ScanTypeWidth(t);
    uint32_t bits = t == ScanType::F32 ? std::bit_cast<uint32_t>(float(value)) : uint32_t(int64_t(value));
    for (uint32_t i = 0; i < w; ++i)
        mem[at + i] = uint8_t(bits >> (8 * (big ? w - 1 - i : i)));
}

// Frames of a game's memory as the console holds it: a counter at kCounterAt takes `values`, every
// other byte either never changes or changes at every frame (and so do the bytes around the
// counter). Many bytes hold small numbers, so equal values abound.
std::vector<Bytes> PlayGame(ScanType t, const std::vector<double>& values, bool big, uint32_t seed = 7) {
    std::mt19937 rng(seed);
    Bytes mem(kSize);
    std::vector<bool> changing(kSize);
    for (uint32_t i = 0; i < kSize; ++i) {
        uint32_t r = rng();
        mem[i] = r % 4 ? uint8_t(r >> 8) % 5 : uint8_t(r >> 16);
        changing[i] = rng() % 3 == 0 || (i + 4 >= kCounterAt && i < kCounterAt + 8);
    }
    std::vector<Bytes> frames;
    for (double v : values) {
        if (!frames.empty())
            for (uint32_t i = 0; i < kSize; ++i)
                if (changing[i]) mem[i] = uint8_t(mem[i] + 1 + rng() % 255);
        PutValue(mem, kCounterAt, t, v, big);
        frames.push_back(mem);
    }
    return frames;
}

// A snapshot of console memory as a dump in `mode` stores it.
ScanSnapshot Snap(const Bytes& console, const ModeRecord& mode) {
    ScanSnapshot s;
    s.mode = mode;
    s.size = uint32_t(console.size());
    s.name = "frame";
    s.bytes = console;
    const uint32_t want = ScanBigEndian(mode) ? BO_BE32 : BO_LE32;
    if (mode.ByteOrder != want)
        for (uint32_t o = 0; o + 4 <= s.size; o += 4)
            StoreWord(s.bytes.data(), o, LoadWord(console.data(), o, want), mode.ByteOrder);
    return s;
}

struct Step {
    ScanCmp cmp;
    std::string a = "", b = "";
};

ScanQuery Query(ScanType t, const Step& s, double tolerance = 0) {
    ScanQuery q;
    q.cmp = s.cmp;
    std::string error;
    if (!s.a.empty()) q.a = *ParseScanValue(t, s.a, error);
    if (!s.b.empty()) q.b = *ParseScanValue(t, s.b, error);
    q.tolerance = tolerance;
    return q;
}

CheatSearch Play(ScanType t, const std::vector<Bytes>& frames, const std::vector<Step>& steps,
                 const ModeRecord& m, bool anyAlign = false, double tolerance = 0) {
    std::string error;
    auto s = CheatSearch::Start(Snap(frames[0], m), t, anyAlign, 0, 0xFFFFFFFF, Query(t, steps[0], tolerance),
                                error);
    EXPECT_TRUE(s) << error;
    for (size_t i = 1; i < steps.size(); ++i) {
        auto step = s->ComputeNext(Snap(frames[i], m), Query(t, steps[i], tolerance), error);
        EXPECT_TRUE(step) << error;
        s->Push(std::move(*step));
    }
    return std::move(*s);
}

std::vector<uint32_t> Offsets(const CheatSearch& s) {
    std::vector<uint32_t> r;
    for (uint64_t i = 0; i < s.count() && i < 50; ++i)
        r.push_back(s.Row(i).offset);
    return r;
}

const ScanType kNumberTypes[] = {ScanType::U8,  ScanType::U16, ScanType::U32, ScanType::S8,
                                 ScanType::S16, ScanType::S32, ScanType::F32};
} // namespace

TEST(CheatScan, EveryTypeAndComparisonFindsTheCounter) {
    using C = ScanCmp;
    const std::vector<std::vector<Step>> down = {
        {{C::Eq, "3"}, {C::Eq, "2"}, {C::Eq, "2"}, {C::Eq, "1"}},
        {{C::Eq, "3"}, {C::Decreased}, {C::Unchanged}, {C::Decreased}},
        {{C::Unknown}, {C::DecreasedBy, "1"}, {C::Unchanged}, {C::DecreasedBy, "1"}},
        {{C::Unknown}, {C::Changed}, {C::Unchanged}, {C::Changed}},
        {{C::Gt, "2"}, {C::Lt, "3"}, {C::Unchanged}, {C::Lt, "2"}},
        {{C::Between, "3", "4"}, {C::Between, "1", "2"}, {C::Unchanged}, {C::Decreased}},
    };
    const std::vector<Step> up = {{C::Eq, "1"}, {C::Increased}, {C::Unchanged}, {C::IncreasedBy, "2"}};
    for (uint32_t cmd : {1u, 4u, 3u}) { // PS2 RAM, N64 RAM big-endian, N64 RAM in little-endian words
        const ModeRecord m = ModeOf(cmd);
        for (ScanType t : kNumberTypes) {
            auto frames = PlayGame(t, {3, 2, 2, 1}, ScanBigEndian(m));
            for (size_t k = 0; k < down.size(); ++k) {
                CheatSearch s = Play(t, frames, down[k], m);
                EXPECT_EQ(Offsets(s), std::vector<uint32_t>{kCounterAt})
                    << "mode " << cmd << " " << ScanTypeName(t) << " sequence " << k;
            }
            CheatSearch s = Play(t, PlayGame(t, {1, 2, 2, 4}, ScanBigEndian(m)), up, m);
            EXPECT_EQ(Offsets(s), std::vector<uint32_t>{kCounterAt})
                << "up " << cmd << " " << ScanTypeName(t);
        }
    }
    // Values that may start at any byte: the counter's neighbours change with every frame, so no
    // value overlapping it survives.
    for (ScanType t : {ScanType::U16, ScanType::S32, ScanType::F32}) {
        CheatSearch s = Play(t, PlayGame(t, {3, 2, 2, 1}, false), down[1], ModeOf(1), true);
        EXPECT_EQ(Offsets(s), std::vector<uint32_t>{kCounterAt}) << ScanTypeName(t);
    }
}

TEST(CheatScan, ResultRowsShowFirstPreviousAndCurrent) {
    const ModeRecord m = ModeOf(4); // N64 RAM: addresses with the mask bit, values big-endian
    CheatSearch s =
        Play(ScanType::S16, PlayGame(ScanType::S16, {3, 2, 2, -1}, true),
             {{ScanCmp::Eq, "3"}, {ScanCmp::Decreased}, {ScanCmp::Unchanged}, {ScanCmp::Decreased}}, m);
    ASSERT_EQ(s.count(), 1u);
    ScanRow r = s.Row(0);
    EXPECT_EQ(r.address, 0x80000000 | kCounterAt);
    EXPECT_EQ(s.Value(r.first), "3");
    EXPECT_EQ(s.Value(r.previous), "2");
    EXPECT_EQ(s.Value(r.current), "-1");
}

TEST(CheatScan, FloatsWithinATolerance) {
    const ModeRecord m = ModeOf(1);
    auto frames = PlayGame(ScanType::F32, {100.5, 99.25, 99.25, 98.0}, false);
    CheatSearch s = Play(
        ScanType::F32, frames,
        {{ScanCmp::Eq, "100.4"}, {ScanCmp::DecreasedBy, "1.3"}, {ScanCmp::Unchanged}, {ScanCmp::Lt, "99"}}, m,
        false, 0.11);
    EXPECT_EQ(Offsets(s), std::vector<uint32_t>{kCounterAt});
    EXPECT_EQ(s.Value(s.Row(0).first), "100.5");
    // Without the tolerance the first scan misses it.
    std::string error;
    auto exact = CheatSearch::Start(Snap(frames[0], m), ScanType::F32, false, 0, 0xFFFFFFFF,
                                    Query(ScanType::F32, {ScanCmp::Eq, "100.4"}), error);
    EXPECT_EQ(exact->count(), 0u);
}

TEST(CheatScan, BytePatternWithWildcards) {
    const ModeRecord m = ModeOf(1);
    std::vector<Bytes> frames;
    Bytes mem(kSize, 0);
    const uint8_t code[] = {0x27, 0xBD, 0xFF, 0xE0, 0xAF, 0xBF, 0x00, 0x10};
    for (int f = 0; f < 3; ++f) {
        std::memcpy(&mem[0x2001], code, 8);
        mem[0x2001 + 3] = uint8_t(0xE0 - f); // the wildcards change from frame to frame
        mem[0x2001 + 7] = uint8_t(0x10 + f);
        std::memcpy(&mem[0x3000], code, 8);
        mem[0x3000 + 6] = 0x01; // one fixed byte off
        frames.push_back(mem);
    }
    const std::string pattern = "27 BD FF ?? AF BF 00 ??";
    CheatSearch s = Play(ScanType::Bytes, frames,
                         {{ScanCmp::Eq, pattern}, {ScanCmp::Changed}, {ScanCmp::Eq, pattern}}, m);
    EXPECT_EQ(Offsets(s), std::vector<uint32_t>{0x2001});
    EXPECT_EQ(s.Value(s.Row(0).current), "27BDFFDEAFBF0012");
    EXPECT_EQ(Play(ScanType::Bytes, frames, {{ScanCmp::Eq, pattern}, {ScanCmp::Unchanged}}, m).count(), 0u);
    std::string error;
    EXPECT_FALSE(s.ComputeNext(Snap(frames[2], m), Query(ScanType::Bytes, {ScanCmp::Eq, "27 BD"}), error));
    EXPECT_NE(error.find("2 bytes"), std::string::npos) << error;
    EXPECT_FALSE(s.ComputeNext(Snap(frames[2], m), Query(ScanType::Bytes, {ScanCmp::Increased}), error));
}

TEST(CheatScan, UndoReturnsEveryStepAndCompareWithFirst) {
    const ModeRecord m = ModeOf(1);
    auto frames = PlayGame(ScanType::U32, {3, 2, 2, 1, 3, 4}, false);
    std::vector<Step> steps = {
        {ScanCmp::Unknown}, {ScanCmp::Decreased}, {ScanCmp::Unchanged}, {ScanCmp::Decreased}};
    CheatSearch s = Play(ScanType::U32, frames, steps, m);
    std::vector<uint64_t> counts;
    for (const ScanStep& st : s.steps())
        counts.push_back(st.set.count());
    EXPECT_EQ(counts.front(), kSize / 4);
    EXPECT_EQ(counts.back(), 1u);
    for (size_t n = counts.size(); n > 1; --n) {
        EXPECT_EQ(s.count(), counts[n - 1]);
        ASSERT_TRUE(s.Undo());
    }
    EXPECT_EQ(s.count(), counts[0]);
    EXPECT_FALSE(s.Undo());
    // Stepping again after the undo gives the same counts.
    std::string error;
    for (size_t i = 1; i < steps.size(); ++i) {
        s.Push(*s.ComputeNext(Snap(frames[i], m), Query(ScanType::U32, steps[i]), error));
        EXPECT_EQ(s.count(), counts[i]);
    }
    // Back to 3: equal to the first snapshot's value; then 4: not.
    s.Push(*s.ComputeNext(Snap(frames[4], m), Query(ScanType::U32, {ScanCmp::EqFirst}), error));
    EXPECT_EQ(Offsets(s), std::vector<uint32_t>{kCounterAt});
    EXPECT_EQ(s.ComputeNext(Snap(frames[5], m), Query(ScanType::U32, {ScanCmp::EqFirst}), error)->set.count(),
              0u);
}

TEST(CheatScan, RangeAndRefusals) {
    const ModeRecord m = ModeOf(1);
    auto frames = PlayGame(ScanType::U8, {3, 2}, false);
    std::string error;
    auto s = CheatSearch::Start(Snap(frames[0], m), ScanType::U32, false, 0x1231, 0x1234,
                                Query(ScanType::U32, {ScanCmp::Unknown}), error);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->count(), 1u); // only 1234 is aligned inside the range
    EXPECT_EQ(s->Row(0).offset, 0x1234u);
    EXPECT_FALSE(CheatSearch::Start(Snap(frames[0], m), ScanType::U32, false, 0xFFFE, 0xFFFFFFFF,
                                    Query(ScanType::U32, {ScanCmp::Unknown}), error));
    EXPECT_FALSE(error.empty());

    // Another size: both sizes named. Another mode: refused.
    Bytes longer = frames[1];
    longer.resize(kSize + 4);
    EXPECT_FALSE(s->ComputeNext(Snap(longer, m), Query(ScanType::U32, {ScanCmp::Changed}), error));
    EXPECT_NE(error.find("65540 bytes"), std::string::npos) << error;
    EXPECT_NE(error.find("65536 bytes"), std::string::npos) << error;
    EXPECT_FALSE(s->ComputeNext(Snap(frames[1], ModeOf(7)), Query(ScanType::U32, {ScanCmp::Changed}), error));
    EXPECT_NE(error.find("mode"), std::string::npos) << error;
    EXPECT_FALSE(s->ComputeNext(Snap(frames[1], m), Query(ScanType::U32, {ScanCmp::Unknown}), error));
    EXPECT_EQ(s->count(), 1u);

    // A cancelled step leaves nothing behind.
    ScanProgress p;
    p.cancel = true;
    error = "x";
    EXPECT_FALSE(s->ComputeNext(Snap(frames[1], m), Query(ScanType::U32, {ScanCmp::Changed}), error, &p));
    EXPECT_EQ(error, "");
    EXPECT_EQ(s->steps().size(), 1u);
}

namespace {
Bytes ReadAll(const std::string& p) {
    return fixtures::ReadFile(p);
}
void WriteAll(const std::string& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write((const char*)b.data(), std::streamsize(b.size()));
}
} // namespace

TEST(CheatScan, SearchFileKeepsEveryStep) {
    TempDir dir;
    const ModeRecord m = ModeOf(3);
    auto frames = PlayGame(ScanType::U16, {3, 2, 2, 1}, true);
    std::vector<Step> steps = {
        {ScanCmp::Unknown}, {ScanCmp::Changed}, {ScanCmp::Unchanged}, {ScanCmp::Decreased}};
    std::string path = dir.path("s.scan").string(), error;
    // Stepping through the file gives what stepping in memory gives (sets of every kind: all, bitmap, list).
    CheatSearch mem = Play(ScanType::U16, frames, steps, m);
    {
        auto s = CheatSearch::Start(Snap(frames[0], m), ScanType::U16, false, 0, 0xFFFFFFFF,
                                    Query(ScanType::U16, steps[0]), error);
        ASSERT_TRUE(s->Save(path, error)) << error;
    }
    std::vector<uintmax_t> sizes;
    for (size_t i = 1; i < steps.size(); ++i) {
        const Bytes before = ReadAll(path);
        CheatSearch s;
        ASSERT_TRUE(s.Load(path, error)) << error;
        s.Push(*s.ComputeNext(Snap(frames[i], m), Query(ScanType::U16, steps[i]), error));
        ASSERT_TRUE(s.Append(path, error)) << error;
        // The step went after the ones before, which stay byte for byte.
        const Bytes after = ReadAll(path);
        ASSERT_GT(after.size(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "step " << i;
        sizes.push_back(after.size());
    }
    CheatSearch back;
    ASSERT_TRUE(back.Load(path, error)) << error;
    ASSERT_EQ(back.steps().size(), mem.steps().size());
    for (size_t i = 0; i < mem.steps().size(); ++i)
        EXPECT_EQ(back.steps()[i].set.count(), mem.steps()[i].set.count());
    EXPECT_EQ(Offsets(back), std::vector<uint32_t>{kCounterAt});
    EXPECT_EQ(back.Value(back.Row(0).previous), "2");
    EXPECT_EQ(back.mode(), m);
    // Steps that keep few candidates add little.
    EXPECT_LT(sizes.back() - sizes.front(), 2048u);
    EXPECT_TRUE(back.Undo());
    EXPECT_EQ(back.count(), mem.steps()[2].set.count());
    EXPECT_EQ(fixtures::ListDir(dir.dir()), std::vector<std::string>{"s.scan"});

    // A file of the first version reads as it did; its next step writes it whole in today's layout.
    const std::string old = dir.path("old.scan").string();
    WriteAll(old, fixtures::ScanFileVersion1(ReadAll(path)));
    CheatSearch v1;
    ASSERT_TRUE(v1.Load(old, error)) << error;
    ASSERT_EQ(v1.steps().size(), mem.steps().size());
    EXPECT_EQ(Offsets(v1), std::vector<uint32_t>{kCounterAt});
    ASSERT_TRUE(v1.Undo());
    v1.Push(*v1.ComputeNext(Snap(frames[3], m), Query(ScanType::U16, steps[3]), error));
    ASSERT_TRUE(v1.Append(old, error)) << error;
    EXPECT_EQ(ReadAll(old), ReadAll(path));
}

TEST(CheatScan, DamagedOrForeignSearchFilesAreRefused) {
    TempDir dir;
    const ModeRecord m = ModeOf(1);
    // Two counters in quiet memory: each step keeps both, as a list.
    std::vector<Bytes> frames(2, Bytes(kSize, 0));
    for (uint32_t at : {0x100u, 0x200u})
        frames[0][at] = 3, frames[1][at] = 2;
    CheatSearch good = Play(ScanType::U32, frames, {{ScanCmp::Eq, "3"}, {ScanCmp::Decreased}}, m);
    std::string path = dir.path("good.scan").string(), error;
    ASSERT_TRUE(good.Save(path, error));
    const Bytes file = ReadAll(path);
    ASSERT_EQ(good.steps()[1].set.kind(), ScanSet::List);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> edit;
        const char* says;
    } cases[] = {
        {"cut short", [](Bytes& f) { f.resize(f.size() - 8); }, "damaged"},
        {"a flipped bit", [](Bytes& f) { f[f.size() / 2] ^= 0x10; }, "checksum"},
        {"foreign",
         [](Bytes& f) {
             f.assign({'h', 'e', 'l', 'l', 'o'});
         },
         "not a search file"},
        {"empty", [](Bytes& f) { f.clear(); }, "not a search file"},
        {"a step's seal", [](Bytes& f) { f[f.size() - 20] ^= 1; }, "step 2 checksum"},
        {"newer", [](Bytes& f) { f[8] = 3; }, "version 3"},
        {"count", [](Bytes& f) { f[88 + 8] += 1, ResealScanFile(f); }, "step 1 values"},
        {"type", [](Bytes& f) { f[52] = 99, ResealScanFile(f); }, "value type"},
        {"range", [](Bytes& f) { f[64 + 2] = 0x7F, ResealScanFile(f); }, "range"},
        {"no step", [](Bytes& f) { f.resize(88); }, "no step"},
        {"half a step", [](Bytes& f) { f.resize(88 + 32); }, "step 1 cut short"},
    };
    for (const Case& c : cases) {
        Bytes f = file;
        c.edit(f);
        std::string bad = dir.path("bad.scan").string();
        WriteAll(bad, f);
        CheatSearch s = good;
        EXPECT_FALSE(s.Load(bad, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find("bad.scan"), std::string::npos) << c.name;
        EXPECT_EQ(s.steps().size(), 2u) << c.name; // the search as it was
    }
    // A list whose entries are out of order, resealed: the structure check refuses it.
    {
        CheatSearch s;
        ASSERT_TRUE(s.Load(path, error));
        ASSERT_GE(s.count(), 2u);
        Bytes f = file;
        // The last step's list sits before its values and the trailer.
        size_t at = f.size() - 16 - ((good.steps()[1].values.size + 7) & ~size_t(7)) -
                    ((good.count() * 4 + 7) & ~size_t(7));
        std::swap_ranges(f.begin() + long(at), f.begin() + long(at) + 4, f.begin() + long(at) + 4);
        ResealScanFile(f);
        WriteAll(dir.path("bad.scan").string(), f);
        EXPECT_FALSE(s.Load(dir.path("bad.scan").string(), error));
        EXPECT_NE(error.find("candidates"), std::string::npos) << error;
    }
    EXPECT_FALSE(CheatSearch().Load(dir.dir().string(), error));
    EXPECT_NE(error.find("directory"), std::string::npos) << error;
}

TEST(CheatScan, TypedValues) {
    struct Case {
        ScanType t;
        const char* text;
        bool ok;
        uint64_t bits;
    } cases[] = {
        {ScanType::U8, "255", true, 0xFF},
        {ScanType::U8, "256", false, 0},
        {ScanType::U8, "-1", false, 0},
        {ScanType::S8, "-1", true, 0xFF},
        {ScanType::S8, "0xFF", true, 0xFF},
        {ScanType::S8, "128", false, 0},
        {ScanType::U16, "0x1234", true, 0x1234},
        {ScanType::S32, "-2147483648", true, 0x80000000},
        {ScanType::U32, "4294967296", false, 0},
        {ScanType::U32, "12ab", false, 0},
        {ScanType::U32, " 7 ", true, 7},
        {ScanType::F32, "100.5", true, 0x42C90000},
        {ScanType::F32, "0x40400000", true, 0x40400000},
        {ScanType::F32, "1e3", true, 0x447A0000},
        {ScanType::F32, "one", false, 0},
        {ScanType::U16, "", false, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto v = ParseScanValue(c.t, c.text, error);
        EXPECT_EQ(bool(v), c.ok) << c.text;
        if (v && c.ok) {
            EXPECT_EQ(v->bits, c.bits) << c.text;
        }
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
    std::string error;
    auto p = ParseScanValue(ScanType::Bytes, "27 BD FF ?? af bf 00 ??", error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bytes, (std::vector<uint8_t>{0x27, 0xBD, 0xFF, 0, 0xAF, 0xBF, 0, 0}));
    EXPECT_EQ(p->mask, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0}));
    for (const char* bad : {"", "27 B", "27 GG", "2?"})
        EXPECT_FALSE(ParseScanValue(ScanType::Bytes, bad, error)) << bad;
}

TEST(CheatScan, CodeLinesByWidthReadBackAsTheSameWrites) {
    struct Case {
        uint32_t format, language;
        ScanType t;
        uint32_t address;
        const char* value;
        const char* lines;
    } cases[] = {
        {CODES_PS2, CPU_R5900, ScanType::U8, 0x00123456, "99", "00123456 00000063\r\n"},
        {CODES_PS2, CPU_R5900, ScanType::S16, 0x00123456, "-2", "10123456 0000FFFE\r\n"},
        {CODES_PS2, CPU_R5900, ScanType::F32, 0x00123454, "1", "20123454 3F800000\r\n"},
        {CODES_PNACH, CPU_R5900, ScanType::U8, 0x00123456, "99", "patch=1,EE,00123456,byte,00000063\r\n"},
        {CODES_PNACH, CPU_R5900, ScanType::U16, 0x00123456, "0x1234",
         "patch=1,EE,00123456,short,00001234\r\n"},
        {CODES_PNACH, CPU_R5900, ScanType::U32, 0x00123454, "99", "patch=1,EE,00123454,word,00000063\r\n"},
        {CODES_PS1, CPU_R3000, ScanType::U8, 0x800ABCDE, "9", "300ABCDE 0009\r\n"},
        {CODES_PS1, CPU_R3000, ScanType::U16, 0x800ABCDE, "999", "800ABCDE 03E7\r\n"},
        {CODES_PS1, CPU_R3000, ScanType::U32, 0x800ABCDC, "0x12345678", "800ABCDC 5678\r\n800ABCDE 1234\r\n"},
        {CODES_N64, CPU_R4300, ScanType::U8, 0x80123457, "99", "80123457 0063\r\n"},
        {CODES_N64, CPU_R4300, ScanType::U16, 0x80123456, "99", "81123456 0063\r\n"},
        {CODES_N64, CPU_R4300, ScanType::U32, 0x80123454, "0x12345678", "81123454 1234\r\n81123456 5678\r\n"},
        // Not aligned for its width: byte by byte, in the processor's order.
        {CODES_N64, CPU_R4300, ScanType::U16, 0x80123457, "0x1234", "80123457 0012\r\n80123458 0034\r\n"},
        {CODES_PS2, CPU_R5900, ScanType::U16, 0x00123457, "0x1234",
         "00123457 00000034\r\n00123458 00000012\r\n"},
        {CODES_PS1, CPU_R3000, ScanType::Bytes, 0x80010001, "AB CD", "30010001 00AB\r\n30010002 00CD\r\n"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto v = ParseScanValue(c.t, c.value, error);
        ASSERT_TRUE(v) << c.value;
        uint32_t width = c.t == ScanType::Bytes ? uint32_t(v->bytes.size()) : ScanTypeWidth(c.t);
        std::vector<char> text;
        AtomicWriter w;
        w.AttachMemory(&text);
        PutScanCodeLines(w, c.format, c.address, *v, c.t, width, c.language == CPU_R4300);
        w.Flush();
        std::string got(text.begin(), text.end());
        EXPECT_EQ(got, c.lines) << c.value;
        // The code reader sees writes that leave the same bytes in the console's memory.
        CodeList list = ReadCodeList(got.data(), got.size(), c.language);
        EXPECT_TRUE(list.skipped.empty()) << got;
        uint32_t bytes = 0;
        for (const CodeWrite& cw : list.writes)
            bytes += cw.size;
        EXPECT_EQ(bytes, width) << got;
        if (c.format == CODES_PNACH) {
            EXPECT_EQ(ScanCodeWrites(c.address, c.t, width), list.writes.size()) << got;
        }
    }
}

TEST(CheatScan, SaveStatesAreSnapshotsAndTheirSearchFilesReadBack) {
    TempDir dir;
    ModeRecord m;
    SelectBuiltinMode(0x300 | MODE_DUCKSTATION, m);
    std::vector<std::string> states;
    for (uint32_t lives : {3u, 2u}) {
        Bytes ram = fixtures::StateRam(2u << 20);
        for (uint32_t i = 0; i < 4; ++i)
            ram[0x1234 + i] = uint8_t(lives >> (8 * i));
        for (uint32_t i = 0x2000; i < 0x3000; i += 4)
            ram[i] = uint8_t(lives + 1); // decreased too, but not to 2
        states.push_back(dir.write("s" + std::to_string(lives) + ".sav", fixtures::MakeDuckStation(ram, 2)));
    }
    ScanSnapshot a, b;
    ASSERT_TRUE(LoadScanSnapshot(states[0], m, a));
    ASSERT_TRUE(LoadScanSnapshot(states[1], m, b));
    EXPECT_EQ(a.size, 2u << 20);
    std::string error, path = dir.path("s.scan").string();
    ScanQuery q;
    q.cmp = ScanCmp::Unknown;
    auto s = CheatSearch::Start(a, ScanType::U32, false, 0, 0xFFFFFFFF, q, error);
    ASSERT_TRUE(s) << error;
    q.cmp = ScanCmp::Eq;
    q.a.bits = 2;
    s->Push(*s->ComputeNext(b, q, error));
    ASSERT_TRUE(s->Save(path, error)) << error;
    CheatSearch back;
    ASSERT_TRUE(back.Load(path, error)) << error;
    EXPECT_EQ(Offsets(back), std::vector<uint32_t>{0x1234});
    EXPECT_EQ(back.Row(0).address, 0x80001234u);
}

// A ROM snapshot is read in the byte order its header shows, whatever the mode said.
TEST(CheatScan, RomSnapshotsKeepTheByteOrderFound) {
    TempDir dir;
    ModeRecord m;
    SelectBuiltinMode(0x300 | MODE_N64_ROM, m);
    for (uint32_t order : {BO_LE32, BO_V64, BO_BE32}) {
        const std::string rom = dir.write("game.z64", fixtures::MakeN64Rom("GAME", {0x24020003}, order));
        ScanSnapshot snap;
        ASSERT_TRUE(LoadScanSnapshot(rom, m, snap)) << order;
        EXPECT_EQ(snap.mode.ByteOrder, order);
        EXPECT_EQ(snap.size, fixtures::ReadFile(rom).size() - 0x40); // the header is no part of it
    }
}

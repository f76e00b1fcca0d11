// References to an address and the address a LUI pair builds, on a small hand-assembled block.
#include "core/search/References.h"

#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr uint32_t kBase = 0x00120000;
constexpr uint32_t kTarget = 0x0012B450;

// Every kind of reference to kTarget, and near misses. Index i is shown at kBase + 4i.
const std::vector<uint32_t> kCode = {
    0x3C040013, //  0 lui   a0, 0x13
    0x00000000, //  1 nop
    0x2484B450, //  2 addiu a0, a0, -0x4BB0      addr with 0, split by a nop
    0x3C050013, //  3 lui   a1, 0x13
    0x8CA6B450, //  4 lw    a2, -0x4BB0(a1)      load with 3
    0xACA7B450, //  5 sw    a3, -0x4BB0(a1)      store with 3
    0x3C020012, //  6 lui   v0, 0x12
    0x24020005, //  7 addiu v0, zero, 5          overwrites v0
    0x3443B450, //  8 ori   v1, v0, 0xB450       not a pair
    0x3C080012, //  9 lui   t0, 0x12
    0x0C04AD14, // 10 jal   0x0012B450           jump
    0x3509B450, // 11 ori   t1, t0, 0xB450       addr with 9, in the delay slot of a call
    0x350AB450, // 12 ori   t2, t0, 0xB450       after the call: not a pair
    0x10002D06, // 13 beq   zero, zero, target   branch
    0x04812D05, // 14 bgez  a0, target           branch
    0x0012B450, // 15 .word target               pointer
    0x0804AD15, // 16 j     target + 4           no
    0x18812D02, // 17 blez  a0 with rt 1         not an instruction: no
    0x50002D01, // 18 beql  zero, zero, target   branch where likely forms exist
    0x45012D00, // 19 bc1t  target              branch where the FPU branches exist
    0x03E00008, // 20 jr    ra
    0x3C040013, // 21 lui   a0, 0x13             in the delay slot of a register jump
    0x2484B450, // 22 addiu a0, a0, -0x4BB0      not a pair
};

struct Hit {
    uint32_t index;
    RefKind kind;
    uint32_t hiIndex;
    bool operator==(const Hit&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Hit& h) {
    return os << "{" << h.index << " " << RefKindName(h.kind) << " " << h.hiIndex << "}";
}

struct ScanImage {
    fixtures::Bytes bytes;
    std::vector<WordRun> runs;
    RefImage ref;
    ScanImage(const std::vector<uint32_t>& words, uint32_t order, uint32_t cpu, uint32_t delta = kBase) {
        bytes = fixtures::WordsToBytes(words, order);
        runs = {{0, uint32_t(bytes.size()), delta, 0}};
        ref = {bytes.data(), bytes.size(), runs, order, cpu};
    }
};

std::vector<Hit> Hits(const RefImage& img, uint32_t target) {
    std::vector<Hit> v;
    for (const Reference& r : FindReferences(img, target)) {
        EXPECT_EQ(r.address, img.runs[0].delta + r.offset);
        v.push_back({r.offset / 4, r.kind, r.hiOffset / 4});
    }
    return v;
}

const RefKind J = RefKind::Jump, B = RefKind::Branch, H = RefKind::Hi, L = RefKind::Load, S = RefKind::Store,
              A = RefKind::Addr, P = RefKind::Pointer;

} // namespace

TEST(References, FindsEachKindOnEveryProcessorAndByteOrder) {
    const std::vector<Hit> common = {{0, H, 0},   {2, A, 0},  {3, H, 3},   {4, L, 3},   {5, S, 3},  {9, H, 9},
                                     {10, J, 10}, {11, A, 9}, {13, B, 13}, {14, B, 14}, {15, P, 15}};
    std::vector<Hit> withLikely = common;
    withLikely.push_back({18, B, 18});
    withLikely.push_back({19, B, 19});
    // Also laid across the scan's block edges, at the same addresses.
    for (uint32_t pad : {0u, 250u, 1000u}) {
        std::vector<uint32_t> words(pad, 0);
        words.insert(words.end(), kCode.begin(), kCode.end());
        words.resize(words.size() + 300, 0);
        auto shifted = [&](std::vector<Hit> v) {
            for (Hit& h : v)
                h.index += pad, h.hiIndex += pad;
            return v;
        };
        for (uint32_t order : {BO_LE32, BO_V64, BO_BE32}) {
            const uint32_t delta = kBase - 4 * pad;
            EXPECT_EQ(Hits(ScanImage(words, order, CPU_R5900, delta).ref, kTarget), shifted(withLikely))
                << order << " " << pad;
            EXPECT_EQ(Hits(ScanImage(words, order, CPU_R4300, delta).ref, kTarget), shifted(withLikely))
                << order << " " << pad;
            EXPECT_EQ(Hits(ScanImage(words, order, CPU_R3000, delta).ref, kTarget), shifted(common))
                << order << " " << pad;
        }
    }
    EXPECT_EQ(Hits(ScanImage(kCode, BO_LE32, 0x101).ref, kTarget), withLikely); // low byte decides
    EXPECT_EQ(Hits(ScanImage(kCode, BO_LE32, 3).ref, kTarget), (std::vector<Hit>{{15, P, 15}}));
    ScanImage unknownOrder(kCode, BO_LE32, CPU_R5900);
    unknownOrder.ref.byteOrder = 0;
    EXPECT_TRUE(Hits(unknownOrder.ref, kTarget).empty());
    for (auto [kind, name] : {std::pair{H, "hi"}, {L, "load"}, {S, "store"}, {A, "addr"}})
        EXPECT_EQ(std::string(RefKindName(kind)), name);
}

TEST(References, FollowsTheRegisterAtMost64Words) {
    for (uint32_t gap : {63u, 64u}) {
        std::vector<uint32_t> words = {0x3C040013};
        words.resize(1 + gap, 0x00000000);
        words.push_back(0x2484B450); // addiu a0, a0, -0x4BB0, gap + 1 words after the LUI
        std::vector<Hit> want;
        if (gap + 1 <= 64) want = {{0, H, 0}, {gap + 1, A, 0}};
        EXPECT_EQ(Hits(ScanImage(words, BO_LE32, CPU_R5900).ref, kTarget), want) << gap;
    }
}

TEST(References, StaysInsideRunsAndTheImage) {
    // A straight run ends with its word run: the LUI at the end of one, its partner opening the next.
    fixtures::Bytes bytes = fixtures::WordsToBytes({0x3C040013, 0x2484B450, 0x0012B450}, BO_LE32);
    std::vector<WordRun> split = {{0, 4, kBase, 0}, {4, 12, kBase, 0}};
    RefImage img{bytes.data(), bytes.size(), split, BO_LE32, CPU_R5900};
    std::vector<Reference> refs = FindReferences(img, kTarget);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].kind, RefKind::Pointer);
    EXPECT_EQ(PairAddress(img, 0), std::nullopt);
    EXPECT_EQ(PairAddress(img, 4), std::nullopt);

    // Runs reaching past the image, an odd size, unaligned starts: only whole words are read.
    fixtures::Bytes odd = fixtures::WordsToBytes({0x0012B450, 0x3C040013}, BO_LE32);
    odd.resize(7);
    std::vector<WordRun> wide = {{0, 0xFFFFFFF0, 0x80000000, 0x80000000}, {1, 0x100, 0, 0}};
    RefImage oddImg{odd.data(), odd.size(), wide, BO_LE32, CPU_R5900};
    refs = FindReferences(oddImg, kTarget);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].address, 0x80000000u);
    EXPECT_EQ(PairAddress(oddImg, 4), std::nullopt);
    EXPECT_TRUE(FindReferences(RefImage{}, kTarget).empty());
}

TEST(References, PairAddressFromEitherHalf) {
    ScanImage img(kCode, BO_LE32, CPU_R5900);
    struct Case {
        uint32_t index;
        std::optional<uint32_t> built;
    } const cases[] = {
        {0, kTarget},       {2, kTarget},       {3, kTarget},      {4, kTarget},       {5, kTarget},
        {9, kTarget},       {11, kTarget},      {6, std::nullopt}, {8, std::nullopt},  {12, std::nullopt},
        {21, std::nullopt}, {22, std::nullopt}, {1, std::nullopt}, {15, std::nullopt}, {10, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PairAddress(img.ref, 4 * c.index), c.built) << c.index;
    EXPECT_EQ(PairAddress(img.ref, 2), std::nullopt);
    EXPECT_EQ(PairAddress(img.ref, uint32_t(4 * kCode.size())), std::nullopt);

    // ORI takes the low half as it is; the first partner of a LUI answers for it.
    ScanImage ori({0x3C048012, 0x3484B450, 0x8C85FFFC}, BO_BE32, CPU_R4300);
    EXPECT_EQ(PairAddress(ori.ref, 0), 0x8012B450u);
    EXPECT_EQ(PairAddress(ori.ref, 4), 0x8012B450u);
    EXPECT_EQ(PairAddress(ori.ref, 8), std::nullopt); // a0 was rewritten by the ORI
}

namespace {

// Words drawn mostly from what pairs are made of: LUIs and partners on a few registers, writes of
// them, jumps, branches, register jumps, words of no instruction, NOPs and noise.
// With `quiet`, most words are stores of the target's low half through registers never followed:
// long straight runs full of candidates that pair with nothing.
std::vector<uint32_t> PairDenseWords(uint32_t seed, size_t n, uint32_t target, bool quiet = false) {
    std::mt19937 rng(seed);
    const uint32_t hi = target >> 16, lo = target & 0xFFFF;
    std::vector<uint32_t> w(n);
    for (uint32_t& x : w) {
        const uint32_t r = 1 + rng() % 5, t = rng() % 6;
        if (quiet && rng() % 8 < 7) {
            x = 0xAC000000 | (20 + rng() % 4) << 21 | t << 16 | lo; // sw t, lo(s4-s7)
            continue;
        }
        switch (rng() % 12) {
        case 0:
            x = 0x3C000000 | r << 16 | ((rng() & 1) ? hi : hi + 1); // lui r, hi
            break;
        case 1:
            x = 0x24000000 | r << 21 | t << 16 | lo; // addiu t, r, lo
            break;
        case 2:
            x = 0x34000000 | r << 21 | t << 16 | lo; // ori t, r, lo
            break;
        case 3:
            x = (0x8C000000 | (rng() % 2) << 29) | r << 21 | t << 16 | lo; // lw / sw t, lo(r)
            break;
        case 4:
            x = 0xDC000000 | r << 21 | t << 16 | lo; // ld (no instruction of the R3000)
            break;
        case 5:
            // beq or beql, most within reach, both ways
            x = ((rng() & 1) ? 0x10000000 : 0x50000000) | r << 21 | t << 16 |
                ((rng() % 4 ? rng() % 80 - 40 : rng()) & 0xFFFF);
            break;
        case 6: {
            // jal; jr ra, syscall, break or teq with bits where rd would be (no register written)
            const uint32_t funct[] = {8, 12, 13, 52};
            x = (rng() & 1) ? 0x0C000000 | (rng() & 0x03FFFFFF) : 0x03E00000 | r << 11 | funct[rng() % 4];
            break;
        }
        case 7:
            x = 0x00000021 | t << 21 | r << 11; // addu r, t, zero
            break;
        case 8:
            x = 0x74000000 | (rng() & 0x03FFFFFF); // op 29: no instruction
            break;
        case 9:
            x = 0x3C000000 | (rng() % 3) << 21 | r << 16 | hi; // lui, sometimes with rs set
            break;
        case 10:
            x = 0;
            break;
        default:
            x = rng();
            break;
        }
    }
    return w;
}

void ExpectSameAsPlain(const RefImage& img, uint32_t target, const std::string& what) {
    std::vector<Reference> fast = FindReferences(img, target), plain = FindReferencesPlainly(img, target);
    ASSERT_EQ(fast.size(), plain.size()) << what << " target " << std::hex << target;
    for (size_t i = 0; i < fast.size(); ++i) {
        const Reference &a = fast[i], &b = plain[i];
        ASSERT_TRUE(a.offset == b.offset && a.address == b.address && a.kind == b.kind &&
                    a.hiOffset == b.hiOffset)
            << what << " target " << std::hex << target << " at " << b.offset << " " << RefKindName(b.kind);
    }
}

void CompareOnEveryProcessor(const std::vector<uint32_t>& words, const std::vector<uint32_t>& targets,
                             const std::string& what) {
    for (uint32_t order : {BO_LE32, BO_V64, BO_BE32}) {
        fixtures::Bytes bytes = fixtures::WordsToBytes(words, order);
        const uint32_t n = uint32_t(bytes.size());
        // One run, and several that split straight code, start unaligned or reach past the end.
        const std::vector<WordRun> layouts[] = {
            {{0, n, 0x00100000, 0}},
            {{0, n / 3, 0x00100000, 0}, {n / 3 + 2, n / 2, 0x80000000, 0}, {n / 2, n + 64, 0, 0x80000000}},
        };
        for (const std::vector<WordRun>& runs : layouts)
            for (uint32_t cpu : {CPU_R5900, CPU_R4300, CPU_R3000})
                for (uint32_t target : targets)
                    ExpectSameAsPlain(RefImage{bytes.data(), bytes.size(), runs, order, cpu}, target,
                                      what + " order " + std::to_string(order) + " cpu " +
                                          std::to_string(cpu));
    }
}

} // namespace

// The filtered scan follows only LUIs of the target's upper half with a word carrying its low half
// in reach; the plain scan follows every LUI. Both must find the same pairs, in the same places.
TEST(References, AgreesWithThePlainScanOnDenseAndRandomWords) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        for (bool quiet : {false, true}) {
            std::vector<uint32_t> dense = PairDenseWords(seed, quiet ? 2000 : 6000, kTarget, quiet);
            CompareOnEveryProcessor(dense, {kTarget, kTarget + 0x10000, 0, dense[77]},
                                    "dense " + std::to_string(seed) + (quiet ? " quiet" : ""));
        }
    }
    // A word keeping a code where rd would be writes no register, however far back the LUI is.
    std::vector<uint32_t> coded = {0x3C040013, 0x0000200C}; // lui a0, 0x13; syscall (code bits)
    coded.insert(coded.end(), 10, 0xAE80B450);              // sw zero, -0x4BB0(s4)
    coded.push_back(0x2484B450);                            // addiu a0, a0, -0x4BB0
    EXPECT_EQ(Hits(ScanImage(coded, BO_LE32, CPU_R5900).ref, kTarget),
              (std::vector<Hit>{{0, H, 0}, {12, A, 0}}));
    std::mt19937 rng(7);
    std::vector<uint32_t> noise(20000);
    for (uint32_t& x : noise)
        x = rng();
    // Targets whose low half many words share, so most candidates are partner-shaped.
    CompareOnEveryProcessor(noise, {0, noise[5] & 0xFFFF, noise[9]}, "random");
}

// Compiled code from bench/make_mips_corpus.sh (big-endian words), when $VORPANE_MIPS_CORPUS names
// its folder: address 0, the most common, and addresses its LUI pairs build.
TEST(References, AgreesWithThePlainScanOnCompiledCode) {
    const char* dir = std::getenv("VORPANE_MIPS_CORPUS");
    if (!dir) GTEST_SKIP() << "VORPANE_MIPS_CORPUS not set";
    for (const char* name : {"r5900", "r4300i", "r3000"}) {
        const std::filesystem::path path = std::filesystem::path(dir) / (std::string(name) + ".bin");
        if (!std::filesystem::exists(path)) continue;
        fixtures::Bytes be = fixtures::ReadFile(path);
        std::vector<uint32_t> words(be.size() / 4);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = uint32_t(be[4 * i]) << 24 | uint32_t(be[4 * i + 1]) << 16 |
                       uint32_t(be[4 * i + 2]) << 8 | be[4 * i + 3];
        std::vector<uint32_t> targets = {0, 0x00100000};
        fixtures::Bytes le = fixtures::WordsToBytes(words, BO_LE32);
        std::vector<WordRun> runs = {{0, uint32_t(le.size()), 0x00100000, 0}};
        RefImage img{le.data(), le.size(), runs, BO_LE32, CPU_R5900};
        for (size_t i = 0; i < words.size() && targets.size() < 12; i += 97)
            if (std::optional<uint32_t> a = PairAddress(img, uint32_t(4 * i))) targets.push_back(*a);
        CompareOnEveryProcessor(words, targets, name);
    }
}

// Paths through branches, in the shapes a compiler gives them: the register is followed as the CPU
// runs the code, through both ways of a branch and from a LUI in a delay slot.
TEST(References, FollowsTheRegisterThroughBranches) {
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
        std::vector<Hit> want;
    } const cases[] = {
        {"a load and two stores, one on each way of a branch",
         {0x3C030013,  // 0 lui   v1, 0x13
          0x10800006,  // 1 beqz  a0, 8
          0x8C62B450,  // 2 lw    v0, lo(v1)     delay slot
          0x24420001,  // 3 addiu v0, v0, 1
          0xAC62B450,  // 4 sw    v0, lo(v1)
          0x3C020013,  // 5 lui   v0, 0x13
          0x03E00008,  // 6 jr    ra
          0xAC44B450,  // 7 sw    a0, lo(v0)     delay slot
          0x2442FFFF,  // 8 addiu v0, v0, -1
          0xAC62B450}, // 9 sw    v0, lo(v1)
         {{0, H, 0}, {2, L, 0}, {4, S, 0}, {5, H, 5}, {7, S, 5}, {9, S, 0}}},
        {"a LUI in the delay slot of a conditional branch",
         {0x18800007, // 0 blez  a0, 8
          0x3C020013, // 1 lui   v0, 0x13       delay slot
          0x00042080, // 2 sll   a0, a0, 2
          0x2442B450, // 3 addiu v0, v0, lo
          0x00000000, 0x00000000, 0x00000000, 0x00000000,
          0xAC40B450}, // 8 sw    zero, lo(v0)   the branch target: v0 holds the LUI there too
         {{1, H, 1}, {3, A, 1}, {8, S, 1}}},
        {"a likely branch runs its delay slot only when taken",
         {0x50800002,  // 0 beql  a0, zero, 3
          0x3C020013,  // 1 lui   v0, 0x13       delay slot
          0x2442B450,  // 2 addiu v0, v0, lo     fall-through: the LUI did not run
          0x8C43B450}, // 3 lw    v1, lo(v0)
         {{1, H, 1}, {3, L, 1}}},
        {"an always-taken branch skips what follows its delay slot",
         {0x3C020013,  // 0 lui   v0, 0x13
          0x10000003,  // 1 b     5
          0x00000000,  // 2 nop
          0xAC43B450,  // 3 sw    v1, lo(v0)     never reached
          0x00000000,  // 4
          0xAC43B450}, // 5 sw    v1, lo(v0)
         {{0, H, 0}, {5, S, 0}}},
        {"a loop back to before the LUI",
         {0x8C43B450,  // 0 lw    v1, lo(v0)     reached from the branch below
          0x3C020013,  // 1 lui   v0, 0x13
          0x1460FFFD,  // 2 bnez  v1, 0
          0x00000000}, // 3 nop
         {{0, L, 1}, {1, H, 1}}},
    };
    for (const Case& c : cases)
        for (uint32_t order : {BO_LE32, BO_BE32})
            EXPECT_EQ(Hits(ScanImage(c.words, order, CPU_R5900).ref, kTarget), c.want) << c.what;
    // A partner names the nearest LUI that reaches it, through the branch as well.
    ScanImage branchy(cases[0].words, BO_LE32, CPU_R5900);
    EXPECT_EQ(PairAddress(branchy.ref, 4 * 9), kTarget);
    ScanImage loop(cases[4].words, BO_LE32, CPU_R5900);
    EXPECT_EQ(PairAddress(loop.ref, 0), kTarget);
}

TEST(References, DataRunsAreSearchedForPointersOnly) {
    // A LUI pair and a jump in the data run are no references; the pointer is.
    fixtures::Bytes bytes =
        fixtures::WordsToBytes({0x00000000, 0x3C040013, 0x2484B450, 0x0C04AD14, kTarget}, BO_LE32);
    std::vector<WordRun> code = {{0, 4, kBase, 0}}, data = {{4, 20, 0x00200000, 0}};
    RefImage img{bytes.data(), bytes.size(), code, BO_LE32, CPU_R5900, data};
    std::vector<Reference> refs = FindReferences(img, kTarget);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].kind, P);
    EXPECT_EQ(refs[0].address, 0x00200010u);
}

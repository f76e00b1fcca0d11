// References to an address and the address a LUI pair builds, on a small hand-assembled block.
#include "core/References.h"

#include "core/Settings.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kBase = 0x00120000;
constexpr uint32_t kTarget = 0x0012B450;

// Every kind of reference to kTarget, and near misses. Index i is shown at kBase + 4i.
const std::vector<uint32_t> kCode = {
    0x3C040013, //  0 lui   a0, 0x13
    0x00000000, //  1 nop
    0x2484B450, //  2 addiu a0, a0, -0x4BB0      hi/lo with 0, split by a nop
    0x3C050013, //  3 lui   a1, 0x13
    0x8CA6B450, //  4 lw    a2, -0x4BB0(a1)      hi/lo with 3
    0xACA7B450, //  5 sw    a3, -0x4BB0(a1)      hi/lo with 3 again
    0x3C020012, //  6 lui   v0, 0x12
    0x24020005, //  7 addiu v0, zero, 5          overwrites v0
    0x3443B450, //  8 ori   v1, v0, 0xB450       not a pair
    0x3C080012, //  9 lui   t0, 0x12
    0x0C04AD14, // 10 jal   0x0012B450           jump
    0x3509B450, // 11 ori   t1, t0, 0xB450       hi/lo with 9, in the delay slot
    0x350AB450, // 12 ori   t2, t0, 0xB450       past the delay slot: not a pair
    0x10002D06, // 13 beq   zero, zero, target   branch
    0x04812D05, // 14 bgez  a0, target           branch
    0x0012B450, // 15 .word target               pointer
    0x0804AD15, // 16 j     target + 4           no
    0x18812D02, // 17 blez  a0 with rt 1         not an instruction: no
    0x50002D01, // 18 beql  zero, zero, target   branch where likely forms exist
    0x45012D00, // 19 bc1t  target              branch where the FPU branches exist
    0x03E00008, // 20 jr    ra
    0x3C040013, // 21 lui   a0, 0x13             in a delay slot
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

const RefKind J = RefKind::Jump, B = RefKind::Branch, H = RefKind::HiLo, P = RefKind::Pointer;

} // namespace

TEST(References, FindsEachKindOnEveryProcessorAndByteOrder) {
    const std::vector<Hit> common = {{2, H, 0},  {4, H, 3},   {5, H, 3},   {10, J, 10},
                                     {11, H, 9}, {13, B, 13}, {14, B, 14}, {15, P, 15}};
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
    EXPECT_EQ(std::string(RefKindName(H)), "hi/lo");
}

TEST(References, FollowsTheRegisterAtMost64Words) {
    for (uint32_t gap : {63u, 64u}) {
        std::vector<uint32_t> words = {0x3C040013};
        words.resize(1 + gap, 0x00000000);
        words.push_back(0x2484B450); // addiu a0, a0, -0x4BB0, gap + 1 words after the LUI
        std::vector<Hit> want;
        if (gap + 1 <= 64) want.push_back({gap + 1, H, 0});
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

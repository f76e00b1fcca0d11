// Which sub-codes each decoder knows: every listed value decodes with its operand fields zero, and
// every other value stays unknown whatever the remaining bits hold.
#include "disasm/Disassemble.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <set>

namespace {

DisOptions gDis; // the editor's defaults unless a test sets them

constexpr uint32_t R5900 = 1, R3000 = 2, R4300 = 4;

struct Values {
    std::set<uint32_t> v;
    Values(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
        for (auto [lo, hi] : ranges)
            for (uint32_t x = lo; x <= hi; ++x)
                v.insert(x);
    }
};
using R = std::pair<uint32_t, uint32_t>;
R One(uint32_t x) {
    return {x, x};
}

bool Known(uint32_t word, uint32_t cpu) {
    char text[128];
    uint64_t w = word;
    return Disassemble(0, w, text, cpu, gDis) == 1;
}

// The field at `shift` (`bits` wide) under the fixed bits `base` (mask `fixed`): the `known` values
// decode with every other bit zero, the `split` ones (told apart by a further field) are left to other
// checks, and the rest are unknown for random fill of the free bits.
void Space(const char* what, uint32_t cpu, uint32_t base, uint32_t fixed, int shift, int bits,
           const Values& known, const Values& split = {}) {
    std::mt19937 rng(shift * 131 + bits + base);
    uint32_t field = ((1u << bits) - 1) << shift;
    for (uint32_t v = 0; v < 1u << bits; ++v) {
        uint32_t w = base | v << shift;
        if (split.v.count(v)) continue;
        if (known.v.count(v)) {
            EXPECT_TRUE(Known(w, cpu)) << what << " cpu " << cpu << std::hex << " value " << v;
            continue;
        }
        for (int i = 0; i < 64; ++i) {
            uint32_t r = i == 0 ? 0 : rng();
            uint32_t word = (r & ~(fixed | field)) | w;
            EXPECT_FALSE(Known(word, cpu)) << what << " cpu " << cpu << std::hex << " word " << word;
        }
    }
}

const uint32_t kOp = 0xFC000000;

} // namespace

TEST(SubCodes, Opcodes) {
    // Opcodes whose words are all unknown, whatever the other bits hold.
    Space("op", R5900, 0, 0, 26, 6,
          {{0x00, 0x11}, {0x14, 0x1C}, {0x1E, 0x2F}, One(0x31), One(0x33), One(0x37), One(0x39), One(0x3F)},
          {One(0x12)});
    Space("op", R4300, 0, 0, 26, 6,
          {{0x00, 0x11}, {0x14, 0x1B}, {0x20, 0x31}, {0x34, 0x35}, {0x37, 0x39}, {0x3C, 0x3D}, One(0x3F)});
    Space("op", R3000, 0, 0, 26, 6,
          {{0x00, 0x10}, {0x1A, 0x1B}, {0x20, 0x2F}, One(0x31), One(0x37), One(0x39), One(0x3F)});
}

TEST(SubCodes, SpecialAndRegimm) {
    Space("SPECIAL", R5900, 0, kOp, 0, 6,
          {{0x00, 0x00},
           {0x02, 0x04},
           {0x06, 0x0D},
           {0x0F, 0x14},
           {0x16, 0x1B},
           {0x20, 0x34},
           One(0x36),
           One(0x38),
           {0x3A, 0x3C},
           {0x3E, 0x3F}});
    Space("SPECIAL", R4300, 0, kOp, 0, 6,
          {{0x00, 0x00},
           {0x02, 0x04},
           {0x06, 0x09},
           {0x0C, 0x0D},
           {0x0F, 0x14},
           {0x16, 0x27},
           {0x2A, 0x34},
           One(0x36),
           One(0x38),
           {0x3A, 0x3C},
           {0x3E, 0x3F}});
    Space("SPECIAL", R3000, 0, kOp, 0, 6,
          {{0x00, 0x00},
           {0x02, 0x04},
           {0x06, 0x09},
           {0x0C, 0x0D},
           {0x0F, 0x13},
           {0x18, 0x1B},
           {0x20, 0x27},
           {0x2A, 0x2B}});
    const uint32_t regimm = 0x04000000, fixed = kOp | 0x001F0000;
    Space("REGIMM", R5900, regimm, fixed, 16, 5,
          {{0x00, 0x03}, {0x08, 0x0C}, One(0x0E), {0x10, 0x13}, {0x18, 0x19}});
    Space("REGIMM", R4300, regimm, fixed, 16, 5, {{0x00, 0x03}, {0x08, 0x0C}, One(0x0E), {0x10, 0x13}});
    Space("REGIMM", R3000, regimm, fixed, 16, 5, {{0x00, 0x01}, {0x10, 0x11}});
}

TEST(SubCodes, Coprocessors) {
    const uint32_t rsField = kOp | 0x03E00000;
    // rs 0x10 (the CO operations) holds only exact words; those are checked by the examples.
    Space("COP0 rs", R5900, 0x40000000, rsField, 21, 5, {One(0x00), One(0x04), One(0x08)}, {One(0x10)});
    Space("COP0 rs", R4300, 0x40000000, rsField, 21, 5, {One(0x00), One(0x04)}, {One(0x10)});
    Space("COP0 rs", R3000, 0x40000000, rsField, 21, 5, {One(0x00), One(0x04)}, {One(0x10)});
    Space("COP1 rs", R5900, 0x44000000, rsField, 21, 5,
          {One(0x00), One(0x02), One(0x04), One(0x06), One(0x08), One(0x10)}, {One(0x14)});
    Space("COP1 rs", R4300, 0x44000000, rsField, 21, 5, {{0x00, 0x02}, {0x04, 0x06}, One(0x08), {0x10, 0x11}},
          {{0x14, 0x15}});
    Space("COP1 rs", R3000, 0x44000000, kOp, 21, 5, {});
    Space("COP2 rs", R5900, 0x48000000, rsField, 21, 5, {{0x01, 0x02}, {0x05, 0x06}, One(0x08)},
          {{0x10, 0x1F}});
    Space("COP2 rs", R4300, 0x48000000, kOp, 21, 5, {});
    Space("COP2 rs", R3000, 0x48000000, kOp, 21, 5, {});
    // VU0 operations: with dest 0 the integer, call and exact-word forms; with any dest set only the
    // element-selecting and xyz-only forms.
    const uint32_t coFunct = rsField | 0x3F;
    Space("CO funct", R5900, 0x4A000000, coFunct, 0, 6, {{0x30, 0x32}, {0x34, 0x35}, One(0x38)},
          {One(0x39), {0x3C, 0x3F}});
    for (uint32_t dest = 1; dest < 16; ++dest)
        Space("CO funct", R5900, 0x4A000000 | dest << 21, coFunct, 0, 6, {}, {One(0x2E), {0x3C, 0x3F}});
    // BC0, BC1, BC2: rt 0 to 3 only.
    for (uint32_t op : {0x41000000u, 0x45000000u, 0x49000000u}) {
        Values bc = {{0x00, 0x03}};
        Space("BCz rt", R5900, op, rsField | 0x001F0000, 16, 5, bc);
    }
    Space("BC1 rt", R4300, 0x45000000, rsField | 0x001F0000, 16, 5, {{0x00, 0x03}});
}

TEST(SubCodes, FloatingPointFunctions) {
    const uint32_t fixed = kOp | 0x03E00000 | 0x3F;
    Space("S funct", R5900, 0x46000000, fixed, 0, 6,
          {{0x00, 0x07},
           One(0x16),
           {0x18, 0x1A},
           {0x1C, 0x1F},
           One(0x24),
           {0x28, 0x29},
           One(0x30),
           One(0x32),
           One(0x34),
           One(0x36)});
    Space("W funct", R5900, 0x46800000, fixed, 0, 6, {One(0x20)});
    Space("S funct", R4300, 0x46000000, fixed, 0, 6, {{0x00, 0x0F}, One(0x21), {0x24, 0x25}, {0x30, 0x3F}});
    Space("D funct", R4300, 0x46200000, fixed, 0, 6, {{0x00, 0x0F}, One(0x20), {0x24, 0x25}, {0x30, 0x3F}});
    Space("W funct", R4300, 0x46800000, fixed, 0, 6, {{0x20, 0x21}});
    Space("L funct", R4300, 0x46A00000, fixed, 0, 6, {{0x20, 0x21}});
}

TEST(SubCodes, Multimedia) {
    const uint32_t mmi = 0x70000000;
    Space("MMI funct", R5900, mmi, kOp, 0, 6,
          {{0x00, 0x01},
           One(0x04),
           {0x08, 0x09},
           {0x10, 0x13},
           {0x18, 0x1B},
           {0x20, 0x21},
           One(0x29),
           {0x30, 0x31},
           One(0x34),
           {0x36, 0x37},
           One(0x3C),
           {0x3E, 0x3F}},
          {One(0x28)});
    const uint32_t sa = kOp | 0x7C0 | 0x3F;
    Space("MMI0", R5900, mmi | 0x08, sa, 6, 5, {{0, 10}, {16, 27}, {30, 31}});
    Space("MMI1", R5900, mmi | 0x28, sa, 6, 5, {{1, 7}, One(10), {16, 18}, {20, 22}, {24, 27}});
    Space("MMI2", R5900, mmi | 0x09, sa, 6, 5, {One(0), {2, 4}, {8, 10}, {12, 14}, {16, 21}, {26, 31}});
    Space("MMI3", R5900, mmi | 0x29, sa, 6, 5,
          {One(0), One(3), {8, 10}, {12, 14}, {18, 19}, {26, 27}, One(30)});
    Space("PMFHL", R5900, mmi | 0x30, sa, 6, 5, {{0, 4}});
    Space("PMTHL", R5900, mmi | 0x31, sa, 6, 5, {One(0)});
}

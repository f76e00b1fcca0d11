// A printed line assembles back: when a word decodes to text T at address A, assembling T at A gives
// a word that decodes to T again, with no exceptions. Words are drawn from every opcode and sub-code space
// with random fields, many of them zeroed so that the forms with must-be-zero fields come up as well.
#include "asm/Assemble.h"
#include "asm/MnemonicTable.h"
#include "disasm/Disassemble.h"
#include "isa/Processors.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

bool IsBranch(const InsnRow& row) {
    const FormSpec& f = SpecOf(row.form);
    for (int i = 0; i < f.count; ++i)
        if (f.op[i].kind == Kind::Branch) return true;
    return false;
}

// Every opcode, and inside each the sub-code field it uses, as (fixed bits, their mask).
std::vector<std::pair<uint32_t, uint32_t>> Spaces() {
    std::vector<std::pair<uint32_t, uint32_t>> s;
    const uint32_t kOp = 0xFC000000, kRs = 0x03E00000, kRt = 0x001F0000, kSa = 0x7C0, kFn = 0x3F;
    for (uint32_t op = 0; op < 64; ++op)
        s.push_back({op << 26, kOp});
    for (uint32_t fn = 0; fn < 64; ++fn)
        s.push_back({fn, kOp | kFn}); // SPECIAL
    for (uint32_t rt = 0; rt < 32; ++rt)
        s.push_back({0x04000000 | rt << 16, kOp | kRt}); // REGIMM
    for (uint32_t fn = 0; fn < 64; ++fn)
        s.push_back({0x70000000 | fn, kOp | kFn});                 // MMI
    for (uint32_t fn : {0x08u, 0x28u, 0x09u, 0x29u, 0x30u, 0x31u}) // MMI groups
        for (uint32_t sa = 0; sa < 32; ++sa)
            s.push_back({0x70000000 | sa << 6 | fn, kOp | kSa | kFn});
    for (uint32_t z = 0; z < 3; ++z) {
        const uint32_t cop = (0x10 + z) << 26;
        for (uint32_t rs = 0; rs < 32; ++rs) {
            s.push_back({cop | rs << 21, kOp | kRs});
            for (uint32_t rt = 0; rt < 4; ++rt)
                s.push_back({cop | rs << 21 | rt << 16, kOp | kRs | kRt});
        }
        for (uint32_t rs : {0x10u, 0x11u, 0x14u, 0x15u, 0x18u, 0x1Cu}) // CO / FPU formats / VU dest
            for (uint32_t fn = 0; fn < 64; ++fn)
                s.push_back({cop | rs << 21 | fn, kOp | kRs | kFn});
    }
    for (uint32_t fn = 0x3C; fn < 0x40; ++fn) // COP2 special2, by sa
        for (uint32_t sa = 0; sa < 32; ++sa)
            s.push_back({0x4A000000 | sa << 6 | fn, kOp | 1u << 25 | kSa | kFn});
    return s;
}

struct Sampler {
    std::mt19937 rng{20240601};

    uint32_t Word(uint32_t fixed, uint32_t mask) {
        static const uint32_t kFields[] = {0x03E00000, 0x001F0000, 0x0000F800,
                                           0x000007C0, 0x0000003F, 0x0000FFFF};
        uint32_t w = rng();
        for (uint32_t f : kFields)
            if (rng() % 2) w &= ~f;
        return (w & ~mask) | fixed;
    }
    uint32_t Address() {
        switch (rng() % 4) {
        case 0:
            return 0x00000000 + (rng() % 0x40) * 4; // branches that wrap below 0
        case 1:
            return 0xFFFFFF00 + (rng() % 0x40) * 4; // and above the top
        default:
            return rng() & ~3u;
        }
    }
};

struct Tally {
    int decoded = 0, nextWord = 0, reserved = 0, masked = 0;
    std::set<std::string> reached; // mnemonics assembled back
};

std::string Mnemonic(const char* text) {
    const char* sp = std::strchr(text, ' ');
    return sp ? std::string(text, sp) : std::string(text);
}

// Every display the list can have: four register styles, operands aligned or not, and the address
// mask of the RAW modes (with the address typed as the list shows it).
// The row the assembler reads a printed mnemonic through: as typed, or without its dest letters.
const InsnRow* RowOfPrinted(const MnemonicTable& table, std::string mn) {
    for (char& c : mn)
        c = char(std::toupper(uint8_t(c)));
    if (const InsnRow* row = FindMnemonic(table, mn.c_str())) return row;
    const size_t dot = mn.rfind('.');
    return dot == std::string::npos ? nullptr : FindMnemonic(table, mn.substr(0, dot).c_str());
}

void RoundTrip(uint32_t cpu, bool full, uint32_t word, uint32_t address, Tally& tally) {
    for (uint32_t mask : {0u, 0x80000000u})
        for (uint32_t style = 517; style <= 520; ++style)
            for (uint32_t align : {8u, 0u}) {
                DisOptions dis{style, align, mask};
                dis.FullCop2 = full;
                const uint32_t shown = address | mask;
                char text[128];
                if (Disassemble(shown, word, text, cpu, dis) != 1) return;
                ++tally.decoded;
                const std::string printed = text, mn = Mnemonic(text);
                std::string line = printed;
                AsmOptions asmOptions{mask};
                asmOptions.FullCop2 = full;
                const AsmResult r = Assemble(shown, line.data(), cpu, asmOptions);
                const std::string context = printed + " (word " + std::to_string(word) + ", at " +
                                            std::to_string(shown) + ", style " + std::to_string(style) +
                                            ", align " + std::to_string(align) + ")";
                ASSERT_EQ(r.result, 1) << context << ": " << r.message;
                EXPECT_EQ(r.warning, "") << context; // a printed line reads back as printed
                tally.masked += mask != 0;
                const InsnRow* row = RowOfPrinted(MnemonicTableOf(RowSetOf(uint8_t(cpu), full)), mn);
                ASSERT_NE(row, nullptr) << context;
                tally.reached.insert(row->mnemonic);
                if (IsBranch(*row) && (word & 0xFFFF) == 0) ++tally.nextWord;
                if (printed.find("*Reserved*") != std::string::npos) {
                    ++tally.reserved; // any reserved COP0 register comes back as 7, which prints the same
                    EXPECT_EQ((r.word >> 11) & 31, 7u) << context;
                }
                char again[128];
                Disassemble(shown, r.word, again, cpu, dis);
                ASSERT_EQ(std::string(again), printed) << context;
            }
}

// `full`: with the whole of coprocessor 2, whose rows come under the property with the rest.
void RunProperty(uint8_t cpu, bool full = false) {
    Sampler s;
    Tally tally;
    const uint8_t set = RowSetOf(cpu, full);
    for (const auto& [fixed, mask] : Spaces()) {
        for (int i = 0; i < 128; ++i) {
            RoundTrip(cpu, full, s.Word(fixed, mask), s.Address(), tally);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    // And every row of the processor, with random operand fields.
    for (const InsnRow& r : InsnRows())
        for (int i = 0; (r.disCpus & set) && i < 8; ++i) {
            RoundTrip(cpu, full, r.match | (s.rng() & ~r.mask), s.Address(), tally);
            if (::testing::Test::HasFatalFailure()) return;
        }
    // The sample must have reached each kind of case, or the property says little.
    EXPECT_GT(tally.decoded, 100000);
    EXPECT_GT(tally.nextWord, 0);
    EXPECT_GT(tally.reserved, 0);
    EXPECT_GT(tally.masked, 0);
    // Every mnemonic the decoder prints came back (the ".NI" spellings are never printed).
    std::set<std::string> printed;
    for (const InsnRow& r : InsnRows())
        if (r.disCpus & set) printed.insert(r.mnemonic);
    EXPECT_EQ(tally.reached, printed);
}

} // namespace

TEST(AsmRoundTrip, R5900) {
    RunProperty(1);
}
TEST(AsmRoundTrip, R3000) {
    RunProperty(2);
}
TEST(AsmRoundTrip, R4300i) {
    RunProperty(4);
}
TEST(AsmRoundTrip, R5900FullCop2) {
    RunProperty(1, true);
}
TEST(AsmRoundTrip, R3000FullCop2) {
    RunProperty(2, true);
}

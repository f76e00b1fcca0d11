// Names in operands: the decoder's target lookup and the assembler's name lookup, and that a named
// line assembles back to its word.
#include "asm/ASMlib.h"
#include "disasm/Dislib.h"
#include "isa/Processors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Names looked up exactly as typed, as the decoder spells them.
struct Names {
    std::map<uint32_t, std::string> byAddress;
    static const char* Name(const void* c, uint32_t a, size_t& n) {
        auto& m = static_cast<const Names*>(c)->byAddress;
        auto it = m.find(a);
        if (it == m.end()) return nullptr;
        n = it->second.size();
        return it->second.c_str();
    }
    static bool Find(const void* c, const char* name, uint32_t& a) {
        for (auto& [addr, n] : static_cast<const Names*>(c)->byAddress)
            if (n == name) return a = addr, true;
        return false;
    }
};

const Names kNames{{{0x00100040, "loop_top"},
                    {0x00200000, "PlayerUpdate"},
                    {0x80001000, "nmi"},
                    {0x00300000, "Sinf"},
                    {0x00300100, "sinf"}}};

DisOptions Named(uint32_t mask = 0) {
    DisOptions o{517, 8, mask};
    o.TargetName = Names::Name;
    o.TargetNameContext = &kNames;
    return o;
}

AsmOptions NamedAsm(uint32_t mask = 0) {
    AsmOptions o{mask};
    o.FindName = Names::Find;
    o.FindNameContext = &kNames;
    return o;
}

std::string Dis(uint32_t at, uint32_t word, const DisOptions& o) {
    char text[256];
    Disassemble(nullptr, at, word, text, CPU_R5900, o);
    return text;
}

} // namespace

TEST(TargetNames, ReplaceTheDigitsOfNamedTargetsOnly) {
    struct Case {
        uint32_t at, word;
        const char* plain;
        const char* named;
    } cases[] = {
        {0x00100050, 0x1440FFFB, "BNEZ      $v0,00100040", "BNEZ      $v0,loop_top"},
        {0x00100000, 0x0C080000, "JAL       00200000", "JAL       PlayerUpdate"},
        {0x00100000, 0x08040010, "J         00100040", "J         loop_top"},
        {0x00100000, 0x0C080001, "JAL       00200004", "JAL       00200004"}, // no name there
        {0x00100000, 0x24420040, "ADDIU     $v0,$v0,0040", "ADDIU     $v0,$v0,0040"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Dis(c.at, c.word, DisOptions{}), c.plain);
        EXPECT_EQ(Dis(c.at, c.word, Named()), c.named);
        // The fast export path gives the same text and its length.
        char text[256];
        int n = DisassembleLen(c.at, c.word, text, CPU_R5900, Named());
        EXPECT_EQ(std::string(text, size_t(n)), c.named);
    }
    // Targets in the masked address space are looked up with the mask bits.
    EXPECT_EQ(Dis(0x80000000, 0x0C000400, Named(0x80000000)), "JAL       nmi");
}

TEST(TargetNames, NamedLinesAssembleBackToTheirWords) {
    struct Case {
        uint32_t at, word;
    } cases[] = {{0x00100050, 0x1440FFFB}, {0x00100000, 0x0C080000}, {0x00100000, 0x08040010}};
    for (const Case& c : cases) {
        std::string line = Dis(c.at, c.word, Named());
        ASSERT_EQ(Assemble(c.at, line.data(), CPU_R5900, NamedAsm()), 1) << line << ": " << ASMerror;
        EXPECT_EQ(AssembledOP, c.word) << line;
    }
    // Mnemonics and registers in any case, names only as spelled: Sinf and sinf are two functions.
    struct Typed {
        const char* line;
        int result;
        uint32_t word;
    } typed[] = {{"jal PlayerUpdate", 1, 0x0C080000},
                 {"jal playerupdate", -1, 0},
                 {"JAL Sinf", 1, 0x0C0C0000},
                 {"jal sinf", 1, 0x0C0C0040},
                 {"bnez $V0,loop_top", 1, 0x1440FFFB}};
    for (const Typed& t : typed) {
        std::string line = t.line;
        const uint32_t at = t.word == 0x1440FFFB ? 0x00100050 : 0;
        ASSERT_EQ(Assemble(at, line.data(), CPU_R5900, NamedAsm()), t.result) << t.line << ": " << ASMerror;
        if (t.result == 1) {
            EXPECT_EQ(AssembledOP, t.word) << t.line;
        }
    }
    char masked[] = "JAL nmi";
    ASSERT_EQ(Assemble(0x80000000, masked, CPU_R5900, NamedAsm(0x80000000)), 1);
    EXPECT_EQ(AssembledOP, 0x0C000400u);
}

TEST(TargetNames, UnknownNamesAndNamesOutsideTargetsAreRefused) {
    char unknown[] = "JAL nowhere";
    EXPECT_EQ(Assemble(0, unknown, CPU_R5900, NamedAsm()), -1);
    EXPECT_STREQ(ASMerror, "Unrecognized argument 'NOWHERE'. (JAL)");
    char noLookup[] = "JAL PlayerUpdate";
    EXPECT_EQ(Assemble(0, noLookup, CPU_R5900, AsmOptions{}), -1);
    char register_[] = "ADDIU $v0,loop_top,1"; // a name is a target, never a register
    EXPECT_EQ(Assemble(0, register_, CPU_R5900, NamedAsm()), -1);
    char far[] = "beqz $v0,PlayerUpdate"; // out of a branch's reach from 0x80000000
    EXPECT_EQ(Assemble(0x80000000, far, CPU_R5900, NamedAsm()), -1);
    EXPECT_STREQ(ASMerror, "Invalid branch target: 00200000");
}

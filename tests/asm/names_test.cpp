// Names in operands: the decoder's target lookup and the assembler's name lookup, and that a named
// line assembles back to its word.
#include "asm/Assemble.h"
#include "disasm/Disassemble.h"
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
                    {0x00300100, "sinf"},
                    {0x00100ADC, "add"}}};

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
    Disassemble(at, word, text, CPU_R5900, o);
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
        const AsmResult r = Assemble(c.at, line.data(), CPU_R5900, NamedAsm());
        ASSERT_EQ(r.result, 1) << line << ": " << r.message;
        EXPECT_EQ(r.word, c.word) << line;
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
        const AsmResult r = Assemble(at, line.data(), CPU_R5900, NamedAsm());
        ASSERT_EQ(r.result, t.result) << t.line << ": " << r.message;
        if (t.result == 1) {
            EXPECT_EQ(r.word, t.word) << t.line;
        }
    }
    char masked[] = "JAL nmi";
    const AsmResult m = Assemble(0x80000000, masked, CPU_R5900, NamedAsm(0x80000000));
    ASSERT_EQ(m.result, 1);
    EXPECT_EQ(m.word, 0x0C000400u);
}

TEST(TargetNames, UnknownNamesAndNamesOutsideTargetsAreRefused) {
    char unknown[] = "JAL nowhere";
    const AsmResult u = Assemble(0, unknown, CPU_R5900, NamedAsm());
    EXPECT_EQ(u.result, -1);
    EXPECT_EQ(u.message, "Unrecognized argument 'nowhere'. (JAL)"); // a name keeps its case
    char noLookup[] = "JAL PlayerUpdate";
    const AsmResult n = Assemble(0, noLookup, CPU_R5900, AsmOptions{});
    EXPECT_EQ(n.result, -1);
    EXPECT_EQ(n.message, "Unrecognized argument 'PLAYERUPDATE'. (JAL)"); // no names: as described
    char register_[] = "ADDIU $v0,loop_top,1"; // a name is a target, never a register
    EXPECT_EQ(Assemble(0, register_, CPU_R5900, NamedAsm()).result, -1);
    char far[] = "beqz $v0,PlayerUpdate"; // out of a branch's reach from 0x80000000
    const AsmResult f = Assemble(0x80000000, far, CPU_R5900, NamedAsm());
    EXPECT_EQ(f.result, -1);
    EXPECT_EQ(f.message, "Invalid branch target: 00200000");
}

// A target typed as hex digits that a name spells too is the name; 0x or $ makes it the number.
TEST(TargetNames, ANameThatReadsAsANumberIsTheName) {
    struct Case {
        const char* line;
        uint32_t word;
        const char* clash;
    } cases[] = {{"jal add", 0x0C0402B7, "add"},
                 {"jal 0xadd", 0x0C0002B7, ""},
                 {"jal $add", 0x0C0002B7, ""},
                 {"jal ADD", 0x0C0002B7, ""}, // names are spelled as typed
                 {"jal 100ADC", 0x0C0402B7, ""}};
    for (const Case& c : cases) {
        std::string line = c.line;
        const AsmResult r = Assemble(0, line.data(), CPU_R5900, NamedAsm());
        ASSERT_EQ(r.result, 1) << c.line << ": " << r.message;
        EXPECT_EQ(r.word, c.word) << c.line << std::hex << " got " << r.word;
        EXPECT_EQ(r.clash, c.clash) << c.line;
    }
}

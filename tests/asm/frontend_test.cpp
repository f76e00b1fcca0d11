// The shared front end over a small private table, so that parsing, operand reading, templates and
// messages are checked independently of the processors' rows.
#include "asm/Assemble.h"
#include "asm/MIPSasm.h"
#include "asm/MnemonicTable.h"
#include "isa/FormPacking.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using T = OperandTemplate;
constexpr uint8_t kAll = CPU_R5900 | CPU_R3000 | CPU_R4300;

const InsnRow kRows[] = {
    {"ADDIU", 0x24000000, 0xFC000000, kAll, kAll, Form::RtRsImm},
    {"LUI", 0x3C000000, 0xFFE00000, kAll, kAll, Form::RtImm},
    {"TGEI", 0x04080000, 0xFC1F0000, kAll, kAll, Form::RsImm},
    {"LW", 0x8C000000, 0xFC000000, kAll, kAll, Form::RtOffBase},
    {"SLL", 0x00000000, 0xFFE0003F, kAll, kAll, Form::RdRtSa},
    {"SLLV", 0x00000004, 0xFC0007FF, kAll, kAll, Form::RdRtRs},
    {"ADDU", 0x00000021, 0xFC0007FF, kAll, kAll, Form::RdRsRt},
    {"DIV", 0x0000001A, 0xFC00FFFF, kAll, kAll, Form::RsRt},
    {"JALR", 0x00000009, 0xFC1F07FF, kAll, kAll, Form::RdRs},
    {"C.EQ.S", 0x46000032, 0xFFE007FF, kAll, kAll, Form::FsFt},
    {"MFC0", 0x40000000, 0xFFE007FF, kAll, kAll, Form::RtCop0},
    {"JR", 0x00000008, 0xFC1FFFFF, kAll, kAll, Form::Rs},
    {"MFHI", 0x00000010, 0xFFFF07FF, kAll, kAll, Form::Rd},
    {"ADD.S", 0x46000000, 0xFFE0003F, kAll, kAll, Form::FdFsFt},
    {"SQRT.S", 0x46000004, 0xFFE0F83F, kAll, CPU_R5900, Form::FdFt},
    {"SQRT.S", 0x46000004, 0xFFE0F83F, kAll, CPU_R4300, Form::FdFs},
    {"ABS.S", 0x46000005, 0xFFE0F83F, kAll, kAll, Form::FdFs},
    {"MULT", 0x00000018, 0xFC0007FF, kAll, CPU_R5900, Form::Multiply},
    {"TGE", 0x00000030, 0xFC00003F, kAll, kAll, Form::Trap},
    {"SYSCALL", 0x0000000C, 0xFC00003F, kAll, kAll, Form::Code20},
    {"SYNC", 0x0000000F, 0xFFFFF83F, kAll, kAll, Form::Sync},
    {"ERET", 0x42000018, 0xFFFFFFFF, kAll, kAll, Form::None},
    {"J", 0x08000000, 0xFC000000, kAll, kAll, Form::Jump},
    {"BEQ", 0x10000000, 0xFC000000, kAll, kAll, Form::RsRtTarget},
    {"BGEZ", 0x04010000, 0xFC1F0000, kAll, kAll, Form::RsTarget},
    {"BC1T", 0x45010000, 0xFFFF0000, kAll, kAll, Form::Target},
    {"BEQZ", 0x10000000, 0xFC1F0000, kAll, 0, Form::RsTarget}, // printed only
    {"ADDIU", 0x11111111, 0xFFFFFFFF, 0, kAll, Form::RtRsImm}, // a second row of one text is left out
};

const MnemonicTable& Table() {
    static const MnemonicTable t = BuildMnemonicTable(kRows, CPU_R5900);
    return t;
}

struct Outcome {
    int result;
    uint32_t word;
    std::string error;
};

Outcome Asm(const std::string& line, uint32_t address = 0x00100000, const MnemonicTable& table = Table()) {
    std::vector<char> buf(line.begin(), line.end());
    buf.push_back(0);
    const AsmResult r = AsmWithTable(address, buf.data(), table, {});
    return {r.result, r.result == 1 ? r.word : 0xDEADBEEF, r.result == 1 ? "" : r.message};
}

struct WordCase {
    const char* line;
    uint32_t word;
};

void ExpectWords(const std::vector<WordCase>& cases, uint32_t address = 0x00100000) {
    for (const auto& c : cases) {
        Outcome o = Asm(c.line, address);
        EXPECT_EQ(o.result, 1) << c.line << ": " << o.error;
        EXPECT_EQ(o.word, c.word) << c.line << std::hex << " got " << o.word;
        EXPECT_EQ(o.error, "") << c.line;
    }
}

struct ErrorCase {
    const char* line;
    const char* error;
};

void ExpectErrors(const std::vector<ErrorCase>& cases, uint32_t address = 0x00100000) {
    for (const auto& c : cases) {
        Outcome o = Asm(c.line, address);
        EXPECT_EQ(o.result, -1) << c.line;
        EXPECT_EQ(o.error, c.error) << c.line;
    }
}

} // namespace

TEST(AsmFrontEnd, LineSyntax) {
    ExpectWords({
        {"addiu sp,sp,fff0", 0x27BDFFF0},
        {"  ADDIU   SP , SP , FFF0  ", 0x27BDFFF0},
        {"\t\r\nADDIU SP,SP,FFF0\v\f", 0x27BDFFF0},
        {"ADDIU A0,A0,A0", 0x24840004},   // a name wins over the number
        {"ADDIU A0,A0,0XA0", 0x248400A0}, // unless the number carries its prefix
        {"ADDIU A0,A0,0xa0", 0x248400A0},
        {"ADDIU $A0,R4,$a0", 0x24840004},
        {"ADDIU A0,A0,$F0", 0x248400F0},
        {"ADDIU 2,3,10", 0x24620010}, // plain numbers in register fields; every number is hex
        {"ADDIU F1,F2,F12", 0x2441000C},
        {"LW A0,0010(SP)", 0x8FA40010},
        {"LW A0,0010,(SP)", 0x8FA40010},
        {"lw $a0, 10, sp", 0x8FA40010},
        {"LW A0,,((0010)),,SP)", 0x8FA40010}, // runs of separators count as one
        {"ADDIU A0,A0,00000001", 0x24840001}, // eight digits are still a number
        {"JR RA,T0", 0x03E00008},             // operands a template does not use are ignored
        {"ERET A0", 0x42000018},
        {"MFC0 T0,STATUS", 0x40086000},
        {"mfc0 t0,Status", 0x40086000},
        {"MFC0 T0,C", 0x40086000},
        {"MFC0 T0,*reserved*", 0x40083800}, // the first of the shared texts
        {"MFC0 T0,errorepc", 0x4008F000},
    });
}

TEST(AsmFrontEnd, EveryTemplatePlacesItsFields) {
    ExpectWords({
        {"ADDIU V0,A0,1234", 0x24821234},
        {"LUI AT,8001", 0x3C018001},
        {"TGEI A1,7FFF", 0x04A87FFF},
        {"LW T0,FFFC(A0)", 0x8C88FFFC},
        {"SLL V0,A0,1F", 0x000417C0},
        {"SLLV V0,A0,A1", 0x00A41004}, // rd, rt, rs
        {"ADDU V0,A0,A1", 0x00851021}, // rd, rs, rt
        {"DIV A0,A1", 0x0085001A},
        {"JALR RA,T9", 0x0320F809},
        {"C.EQ.S F2,F4", 0x46041032}, // fs, ft
        {"MFC0 K0,EPC", 0x401A7000},
        {"JR RA", 0x03E00008},
        {"MFHI V0", 0x00001010},
        {"ADD.S F1,F2,F3", 0x46031040}, // fd, fs, ft
        {"SQRT.S F0,F1", 0x46010004},   // this processor reads fd, ft
        {"ABS.S F1,F2", 0x46001045},
        {"MULT V0,A0,A1", 0x00851018},
        {"MULT A0,A1", 0x00850018},
        {"TGE A0,A1,3FF", 0x0085FFF0},
        {"TGE A0,A1,400", 0x00850030}, // the code is masked to ten bits
        {"TGE A0,A1", 0x00850030},
        {"SYSCALL", 0x0000000C},
        {"SYSCALL 123456", 0x008D158C}, // masked to twenty bits
        {"SYNC", 0x0000000F},
        {"SYNC 10", 0x0000040F},
        {"SYNC 3F,FF", 0x000007CF},
        {"ERET", 0x42000018},
        {"J 80123456", 0x08048D15}, // the top four and low two bits are dropped
        {"BEQ A0,A1,00100010", 0x10850003},
        {"BGEZ A0,00100010", 0x04810003},
        {"BC1T 00100010", 0x45010003},
    });
}

TEST(AsmFrontEnd, BranchReach) {
    ExpectWords({
        {"BEQ ZERO,ZERO,00100008", 0x10000001},
        {"BEQ ZERO,ZERO,00100000", 0x1000FFFF},
        {"BEQ ZERO,ZERO,000E0004", 0x10008000},
        {"BEQ ZERO,ZERO,00120000", 0x10007FFF},
        {"BEQ ZERO,ZERO,0010000B", 0x10000001}, // the low two bits of the target are ignored
        {"BEQ ZERO,ZERO,00100004", 0x10000000}, // the next word
        {"BEQ ZERO,ZERO,00100007", 0x10000000},
    });
    ExpectErrors({
        {"BEQ ZERO,ZERO,000E0000", "Invalid branch target: 000E0000"},
        {"BEQ ZERO,ZERO,00120004", "Invalid branch target: 00120004"},
        {"BEQ 20,ZERO,00100008", "Reg/Shift value too high (arg 1): 00000020"},
        {"BEQ 20,ZERO,00100004", "Reg/Shift value too high (arg 1): 00000020"},
        {"BGEZ A0,20,00100008", "Wrong number of arguments: BGEZ"},
        // the count is checked before the target, the target before the registers
        {"BEQ 20,ZERO,00120004", "Invalid branch target: 00120004"},
    });
    // Targets wrap around the address space both ways.
    EXPECT_EQ(Asm("BEQ ZERO,ZERO,00000004", 0xFFFFFFFC).word, 0x10000001u);
    EXPECT_EQ(Asm("BEQ ZERO,ZERO,FFFFFFF8", 0x00000000).word, 0x1000FFFDu);
    // A branch on an unaligned row can print FFFFFFFF, which must assemble back there; elsewhere
    // FFFFFFFF stays the number rules' refusal.
    EXPECT_EQ(Asm("BEQ ZERO,ZERO,FFFFFFFF", 0x000000B3).word, 0x1000FFD2u);
    EXPECT_EQ(Asm("BEQ ZERO,ZERO,0XFFFFFFFF", 0x000000B3).word, 0x1000FFD2u);
    EXPECT_EQ(Asm("J FFFFFFFF", 0).error, std::string("Unrecognized argument 'FFFFFFFF'. (J)"));
    EXPECT_EQ(Asm("ADDIU A0,A0,FFFFFFFF", 0).error, std::string("Unrecognized argument 'FFFFFFFF'. (ADDIU)"));
}

TEST(AsmFrontEnd, EveryMessage) {
    ExpectErrors({
        {"ADDIU A0,A0,FFFFFFFF", "Unrecognized argument 'FFFFFFFF'. (ADDIU)"},
        {"ADDIU A0,A0,0XZZ", "Unrecognized argument 'ZZ'. (ADDIU)"},
        {"ADDIU A0,A0,$G", "Unrecognized argument 'G'. (ADDIU)"},
        {"ADDIU A0,A0,0X", "Unrecognized argument ''. (ADDIU)"},
        {"ADDIU A0, ,1", "Unrecognized argument ''. (ADDIU)"},
        {"ADDIU A0,A0,100000000", "Unrecognized argument '100000000'. (ADDIU)"},
        {"ADDIU A0,A0,1 ; note", "Unrecognized argument '1 ; NOTE'. (ADDIU)"},
        {"ADDIU A0 A1,1", "Unrecognized argument 'A0 A1'. (ADDIU)"},
        {"FOO XYZ", "Unrecognized argument 'XYZ'. (FOO)"},
        {"ADDIU A0,A0,1,XYZ", "Unrecognized argument 'XYZ'. (ADDIU)"}, // a fourth piece is still read
        {"FOO A0", "Unrecognized OP: FOO"},
        {"", "Unrecognized OP: "},
        {"   ", "Unrecognized OP: "},
        {"BEQZ A0,00100010", "Unrecognized OP: BEQZ"},
        {"ADDIU\tA0,A0,1", "Unrecognized OP: ADDIU\tA0,A0,1"}, // only a space ends the mnemonic
        {"J", "Wrong number of arguments: J"},
        {"J 1,2", "Wrong number of arguments: J"},
        {"BC1T", "Wrong number of arguments: BC1T"},
        {"LW A0,(SP)", "Wrong number of arguments. 2 found. 3 expected."},
        {"ADDIU ,,,", "Wrong number of arguments. 0 found. 3 expected."},
        {"MULT A0", "Wrong number of arguments. 1 found. 2 expected."},
        {"TGE A0", "Wrong number of arguments. 1 found. 2 expected."},
        {"SLL A0,20", "Reg/Shift value too high (arg 2): 00000020"}, // the first bad operand decides
        {"SLL A0,A0,20", "Reg/Shift value too high (arg 3): 00000020"},
        {"ADDIU A0,A0,10000", "Immediate value too high (arg 3): 00010000"},
        {"LW A0,12345(20)", "Immediate value too high (arg 2): 00012345"},
        {"BEQ ZERO,ZERO,00120004", "Invalid branch target: 00120004"},
        {"ADDIU A0,A0,1,2", ""},
        {"SYSCALL 1,2,3,4", ""},
        {"ADDIU A0,A0,1,2,XYZ", ""}, // the parse ends at the fourth operand
    });
}

// The refusal names the piece it is about, where the typed text has it, so the editor's cursor can
// go there.
TEST(AsmFrontEnd, RefusalNamesItsPiece) {
    struct Case {
        const char* line;
        int piece;
        const char* span; // the piece as typed; null for none
    } cases[] = {
        {"  foo a0", 0, "foo"},
        {"addiu a0 , xyz , 1", 2, "xyz"},
        {"LW A0,4(bad)", 3, "bad"},
        {"ADDIU A0,A0,10000", 3, "10000"},
        {"ADDIU A0,A0,-8001", 3, "-8001"},
        {"SLL A0,A0,0x20", 3, "0x20"},
        {"BEQ A0,A0,00300000", 3, "00300000"},
        {"ADDIU A0,A0", -1, nullptr},     // too few: the line as a whole
        {"ADDIU A0,A0,1,2", 4, "2"},      // one too many: the extra one, without a message
        {"J 100,200", 2, "200"},          // a form of exactly one: the first too many
        {"J", -1, nullptr},
        {"ADDIU A0,A0,1,Q", 4, "Q"},      // refused before it is counted
    };
    for (const Case& c : cases) {
        const std::string line = c.line;
        const AsmResult r = AsmWithTable(0x00100000, line, Table(), {});
        ASSERT_FALSE(r.ok()) << c.line;
        EXPECT_EQ(r.refused.piece, c.piece) << c.line << ": " << r.message;
        if (c.span) {
            EXPECT_EQ(line.substr(r.refused.offset, r.refused.length), c.span) << c.line;
        }
    }
    // Through the processors' tables, on text with no terminator of its own.
    const std::string_view typed = "jal nowhereXYZ";
    const AsmResult r = Assemble(0, typed.substr(0, 11), CPU_R5900);
    EXPECT_EQ(r.message, "Unrecognized argument 'NOWHERE'. (JAL)");
    EXPECT_EQ(typed.substr(r.refused.offset, r.refused.length), "nowhere");
}

TEST(AsmFrontEnd, ProcessorDispatch) {
    // An empty message: no table was consulted.
    for (uint32_t cpu : {0u, 3u, 8u, 0x100u, 0xFFu}) {
        char line[] = "FOO";
        const AsmResult r = Assemble(0, line, cpu);
        EXPECT_EQ(r.result, -1) << cpu;
        EXPECT_EQ(r.message, "") << cpu;
    }
    for (uint32_t cpu : {1u, 2u, 4u, 0x101u, 0x202u, 0x7704u}) {
        char line[] = "FOO";
        const AsmResult r = Assemble(0, line, cpu);
        EXPECT_EQ(r.result, -1) << cpu;
        EXPECT_EQ(r.message, "Unrecognized OP: FOO") << cpu;
    }
    const AsmResult none = Assemble(0, {}, 1);
    EXPECT_EQ(none.result, -1);
    EXPECT_EQ(none.message, "Unrecognized OP: ");
}

TEST(AsmFrontEnd, TableBuiltFromRows) {
    const MnemonicTable& t = Table();
    EXPECT_EQ(t.duplicates, 1u);
    EXPECT_EQ(FindMnemonic(t, "ADDIU")->match, 0x24000000u);
    EXPECT_EQ(FindMnemonic(t, "BEQZ"), nullptr);  // a row for the decoder alone
    EXPECT_EQ(FindMnemonic(t, "addiu"), nullptr); // the parser upper-cases; the lookup is exact
    EXPECT_EQ(PackingOf(FindMnemonic(t, "SQRT.S")->form), OperandTemplate::FdFt);
    MnemonicTable n64 = BuildMnemonicTable(kRows, CPU_R4300);
    EXPECT_EQ(PackingOf(FindMnemonic(n64, "SQRT.S")->form), OperandTemplate::FdFs);
    EXPECT_EQ(FindMnemonic(n64, "MULT"), nullptr);
    EXPECT_EQ(t.size, n64.size + 1);
    EXPECT_EQ(Asm("SQRT.S F4,F6", 0, n64).word, 0x46003104u);
    EXPECT_EQ(Asm("MULT A0,A1", 0, n64).error, "Unrecognized OP: MULT");
    MnemonicTable none = BuildMnemonicTable(kRows, 0);
    EXPECT_EQ(none.size, 0u);
    EXPECT_EQ(Asm("ADDIU A0,A0,1", 0, none).error, "Unrecognized OP: ADDIU");
}

TEST(AsmFrontEnd, OperandReader) {
    struct Case {
        const char* piece;
        uint32_t value;
        const char* left; // the piece after prefix removal
    } cases[] = {
        {"$ZERO", 0, "$ZERO"},
        {"$zero", 0, "$zero"},
        {"ZERO", 0, "ZERO"},
        {"R31", 31, "R31"},
        {"$S8", 30, "$S8"},
        {"S8", 30, "S8"},
        {"F31", 31, "F31"},
        {"INDEX", 0, "INDEX"},
        {"pagemask", 5, "pagemask"},
        {"*RESERVED*", 7, "*RESERVED*"},
        {"A0", 4, "A0"},
        {"0XA0", 0xA0, "A0"},
        {"10", 0x10, "10"},
        {"$10", 0x10, "10"},
        {"0X$10", 0xFFFFFFFF, "$10"},
        {"FFFFFFFE", 0xFFFFFFFE, "FFFFFFFE"},
        {"0XFFFFFFFF", 0xFFFFFFFF, "FFFFFFFF"},
        {"", 0xFFFFFFFF, ""},
        {"R32", 0xFFFFFFFF, "R32"},
        {"F32", 0xF32, "F32"},
        {"$", 0xFFFFFFFF, ""},
    };
    for (const auto& c : cases) {
        char buf[64];
        std::strcpy(buf, c.piece);
        EXPECT_EQ(str2reg(buf), c.value) << c.piece;
        EXPECT_STREQ(buf, c.left) << c.piece;
    }
}

TEST(AsmFrontEnd, BranchCalc) {
    EXPECT_EQ(BranchCalc(0xFFFFFFFC, 0x00000004), 0x0001);
    EXPECT_EQ(BranchCalc(0x00100000, 0x000E0004), 0x8000);
    EXPECT_EQ(BranchCalc(0x00100000, 0x00120000), 0x7FFF);
    EXPECT_EQ(BranchCalc(0x00100000, 0x00100004), 0x0000); // the next word is a branch like any other
    EXPECT_EQ(BranchCalc(0x00100000, 0x000E0000), -1);
    EXPECT_EQ(BranchCalc(0x00100000, 0x00120004), -1);
    // With an address mask, targets are read with or without its bits, and a branch near the
    // bottom of the masked space reaches below it as the decoder shows it.
    const uint32_t m = 0x80000000;
    EXPECT_EQ(BranchCalc(0x80000460, 0x80000430, m), 0xFFF3);
    EXPECT_EQ(BranchCalc(0x80000460, 0x00000430, m), 0xFFF3);
    EXPECT_EQ(BranchCalc(0x00000460, 0x80000430, m), 0xFFF3);
    EXPECT_EQ(BranchCalc(0x80000010, 0xFFFFFFD4, m), 0xFFF0);
    EXPECT_EQ(BranchCalc(0x80000460, 0x00000430, 0), -1);
}

TEST(AsmFrontEnd, LongLinesStayInTheirBuffers) {
    // Mnemonics longer than the field are cut to 39 characters; nothing is written past it.
    std::string longOp(300, 'Q');
    Outcome o = Asm(longOp);
    EXPECT_EQ(o.error, "Unrecognized OP: " + std::string(39, 'Q'));
    o = Asm(longOp + " A0");
    EXPECT_EQ(o.error, "Unrecognized OP: " + std::string(39, 'Q'));
    o = Asm(longOp + " XYZ");
    EXPECT_EQ(o.error, "Unrecognized argument 'XYZ'. (" + std::string(39, 'Q') + ")");
    // An operand echoed in the message is cut at the buffer's end.
    std::string hugeArg(5000, 'G');
    o = Asm("ADDIU A0,A0," + hugeArg);
    EXPECT_EQ(o.error.size(), kAsmMessageMax);
    EXPECT_EQ(o.error.substr(0, 24), "Unrecognized argument 'G");
    // A long run of separators or blanks is no operand at all.
    o = Asm("JR RA" + std::string(10000, ',') + std::string(10000, ' '));
    EXPECT_EQ(o.word, 0x03E00008u);
    // Bytes above 0x7F pass through as themselves.
    o = Asm("ADDIU A0,A0,\xC3\xA9");
    EXPECT_EQ(o.error, "Unrecognized argument '\xC3\xA9'. (ADDIU)");
}

// A leading minus: the number stays hexadecimal, a 16-bit immediate takes its two's complement.
TEST(AsmFrontEnd, LeadingMinus) {
    ExpectWords({
        {"ADDIU SP,SP,-10", 0x27BDFFF0},
        {"addiu sp,sp,-0x10", 0x27BDFFF0},
        {"ADDIU A0,A0,-8000", 0x24848000},
        {"ADDIU A0,A0,-0", 0x24840000},
        {"ADDIU A0,A0,-A0", 0x2484FF60}, // a minus makes a number of a register name
        {"LW A0,-4(SP)", 0x8FA4FFFC},
        {"TGEI A0,-1", 0x0488FFFF},
    });
    ExpectErrors({
        {"ADDIU A0,A0,-8001", "Immediate value too low (arg 3): -8001"},
        {"ADDIU A0,A0,-FFFFFFFF", "Unrecognized argument 'FFFFFFFF'. (ADDIU)"},
        {"ADDIU A0,A0,-", "Unrecognized argument '-'. (ADDIU)"},
        {"ADDIU A0,A0,--1", "Unrecognized argument '-1'. (ADDIU)"},
        {"SLL A0,A0,-1", "Reg/Shift value too high (arg 3): FFFFFFFF"},
    });
}

// With an address mask, typed targets may carry its bits or not; the word is the same.
TEST(AsmFrontEnd, TargetsWithOrWithoutTheMask) {
    const AsmOptions masked{0x80000000};
    for (const char* line : {"BNE A0,T1,80000430", "BNE A0,T1,00000430"}) {
        char buf[64];
        std::strcpy(buf, line);
        const AsmResult r = Assemble(0x80000460, buf, CPU_R4300, masked);
        EXPECT_EQ(r.result, 1) << line << r.message;
        EXPECT_EQ(r.word, 0x1489FFF3u) << line;
    }
    for (const char* line : {"JAL 80001000", "JAL 00001000"}) {
        char buf[64];
        std::strcpy(buf, line);
        const AsmResult r = Assemble(0x80000460, buf, CPU_R3000, masked);
        EXPECT_EQ(r.result, 1) << line;
        EXPECT_EQ(r.word, 0x0C000400u) << line;
    }
    char unmasked[] = "BNE A0,T1,80000430";
    const AsmResult far = Assemble(0x00000460, unmasked, CPU_R4300);
    EXPECT_EQ(far.result, -1);
    EXPECT_EQ(far.message, "Invalid branch target: 80000430");
}

// The front end and the shared operand rules: dispatch, register styles, alignment, helpers.
#include "disasm/DisText.h"
#include "disasm/Disassemble.h"
#include "isa/RegNames.h"
#include "isa/Rows.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <set>
#include <string>

namespace {

DisOptions gDis; // the editor's defaults unless a test sets them

std::string Dis(uint32_t word, uint32_t cpu, uint32_t address = 0x00100000) {
    char text[128];
    uint64_t w = word;
    Disassemble(address, w, text, cpu, gDis);
    return text;
}

// Tests set the style and alignment the decoders are given; the defaults come back afterwards.
class Display : public ::testing::Test {
  protected:
    void TearDown() override { gDis = {}; }
    uint32_t& style = gDis.RegNameStyle;
    uint32_t& align = gDis.AlignOps;
};

} // namespace

TEST(Dispatch, LowByteOfTheProcessorCodeSelectsTheDecoder) {
    const uint32_t eret = 0x42000018, rfe = 0x42000010, dmult = 0x0085001C;
    struct Case {
        uint32_t cpu;
        const char *eret, *rfe, *dmult;
    } cases[] = {
        {0x001, "ERET", nullptr, nullptr},
        {0x101, "ERET", nullptr, nullptr},
        {0x002, nullptr, "RFE", nullptr},
        {0x302, nullptr, "RFE", nullptr},
        {0x004, "ERET", nullptr, "DMULT     $a0,$a1"},
        {0xFF04, "ERET", nullptr, "DMULT     $a0,$a1"},
        {0x000, nullptr, nullptr, nullptr},
        {0x003, nullptr, nullptr, nullptr},
        {0x008, nullptr, nullptr, nullptr},
        {0x100, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        for (auto [word, want] : {std::pair{eret, c.eret}, {rfe, c.rfe}, {dmult, c.dmult}}) {
            char text[128];
            uint64_t w = word;
            int r = Disassemble(0, w, text, c.cpu, gDis);
            EXPECT_EQ(std::string(text), want ? want : kUnknownInstruction)
                << std::hex << c.cpu << " " << word;
            EXPECT_EQ(r, want ? 1 : 0);
        }
    }
    // Only the low 32 bits of the word are decoded.
    char text[128];
    uint64_t wide = 0xFFFFFFFF00000000ull | 0x42000018;
    EXPECT_EQ(Disassemble(0, wide, text, 1, gDis), 1);
    EXPECT_STREQ(text, "ERET");
}

TEST(Dispatch, DecodersWriteNothingForUnknownWords) {
    char text[8] = "keep";
    EXPECT_EQ(DisPS2(0, 0x00000001, text, gDis), 0);
    EXPECT_EQ(DisPSX(0, 0x42000018, text, gDis), 0);
    EXPECT_EQ(DisN64(0, 0x42000010, text, gDis), 0);
    EXPECT_STREQ(text, "keep");
}

TEST(OperandHelpers, BranchTargetsWrapAndJumpsDropTheTopBits) {
    EXPECT_EQ(btarget(0xFFFFFFFC, 0x00000001), 0x00000004u);
    EXPECT_EQ(btarget(0x00100000, 0x00008000), 0x000E0004u);
    EXPECT_EQ(btarget(0x00000000, 0x1000FFFE), 0xFFFFFFFCu);
    EXPECT_EQ(btarget(0x80001000, 0x0000FFFF), 0x80001000u);
    EXPECT_EQ(Dis(0x1000FFFE, 2, 0x00000000), "BEQZ      $zero,FFFFFFFC");
    EXPECT_EQ(Dis(0x10000001, 4, 0xFFFFFFFC), "BEQZ      $zero,00000004");
    for (uint32_t cpu : {1u, 2u, 4u})
        for (uint32_t address : {0u, 0x80001000u, 0xFFFFFFFCu}) {
            EXPECT_EQ(Dis(0x0BFFFFFF, cpu, address), "J         0FFFFFFC");
            EXPECT_EQ(Dis(0x0C000400, cpu, address), "JAL       00001000");
        }
}

// The styles are one set of names in four spellings; 30 is s8 (never fp) and 520 is decimal.
TEST(OperandHelpers, RegisterNameStylesAgree) {
    for (int r = 0; r < 32; ++r) {
        std::string lower = MIPSGPRnames[r], upper = MIPSGPRnames[32 + r];
        std::string shouted = lower;
        for (char& c : shouted)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(upper, shouted);
        EXPECT_EQ(std::string(MIPSGPRnames[64 + r]), upper.substr(1));
        EXPECT_EQ(std::string(MIPSGPRnames[96 + r]), "R" + std::to_string(r));
    }
    EXPECT_STREQ(MIPSGPRnames[30], "$s8");
    EXPECT_STREQ(MIPSGPRnames[0], "$zero");
    EXPECT_STREQ(MIPSGPRnames[31], "$ra");
}

TEST(OperandHelpers, FieldsAndPadding) {
    EXPECT_EQ(MIPSVUXYZW(0x00000000, 21), 'x');
    EXPECT_EQ(MIPSVUXYZW(0x00200000, 21), 'y');
    EXPECT_EQ(MIPSVUXYZW(0x01800000, 23), 'w');
    EXPECT_EQ(MIPSCOP0names[7], MIPSCOP0names[31]); // one shared "*Reserved*" text
    EXPECT_STREQ(MIPSCOP0names[5], "Pagemask");
    EXPECT_EQ(Dis(0x0000000C, 1), "SYSCALL   00000");
}

TEST_F(Display, FourRegisterStylesAndTheFallback) {
    struct Case {
        uint32_t style;
        const char *addiu, *mfc0, *mtc1;
    } cases[] = {
        {517, "ADDIU     $sp,$s8,FFE0", "MFC0      $ra,EPC", "MTC1      $zero,F12"},
        {518, "ADDIU     $SP,$S8,FFE0", "MFC0      $RA,EPC", "MTC1      $ZERO,F12"},
        {519, "ADDIU     SP,S8,FFE0", "MFC0      RA,EPC", "MTC1      ZERO,F12"},
        {520, "ADDIU     R29,R30,FFE0", "MFC0      R31,EPC", "MTC1      R0,F12"},
        {516, "ADDIU     $sp,$s8,FFE0", "MFC0      $ra,EPC", "MTC1      $zero,F12"},
        {521, "ADDIU     $sp,$s8,FFE0", "MFC0      $ra,EPC", "MTC1      $zero,F12"},
        {0, "ADDIU     $sp,$s8,FFE0", "MFC0      $ra,EPC", "MTC1      $zero,F12"},
        {0xFFFFFFFF, "ADDIU     $sp,$s8,FFE0", "MFC0      $ra,EPC", "MTC1      $zero,F12"},
    };
    for (const auto& c : cases) {
        style = c.style;
        EXPECT_EQ(Dis(0x27DDFFE0, 1), c.addiu) << c.style;
        EXPECT_EQ(Dis(0x401F7000, 4), c.mfc0) << c.style;
        EXPECT_EQ(Dis(0x44806000, 1), c.mtc1) << c.style;
    }
    // Read at every call: no cached text survives a switch.
    style = 517;
    EXPECT_EQ(Dis(0x03A00008, 2), "JR        $sp");
    style = 520;
    EXPECT_EQ(Dis(0x03A00008, 2), "JR        R29");
}

TEST_F(Display, UnalignedOperandsTakeOneBlank) {
    align = 0;
    EXPECT_EQ(Dis(0x2C410001, 2), "SLTIU $at,$v0,0001");
    EXPECT_EQ(Dis(0x700010B0, 1), "PMFHL.SLW $v0");
    EXPECT_EQ(Dis(0x4A6213FC, 1), "VMTIR VI2,VF2w");
    EXPECT_EQ(Dis(0x00000000, 4), "NOP");
    EXPECT_EQ(Dis(0x42000018, 4), "ERET");
    char fast[128];
    EXPECT_EQ(DisassembleLen(0x80001000, 0x50000003, fast, 4, gDis), 25);
    EXPECT_STREQ(fast, "BEQL $zero,$zero,80001010");
    align = 8;
    EXPECT_EQ(Dis(0x2C410001, 2), "SLTIU     $at,$v0,0001");
}

// Random words: every text is the unknown text or a mnemonic of the processor's rows, padded to
// column 11 (or alone), at most 30 characters; DisassembleLen agrees byte for byte.
TEST(Property, RandomWordsGiveWellFormedText) {
    for (uint8_t cpu : {CPU_R5900, CPU_R3000, CPU_R4300}) {
        std::set<std::string> names, bare;
        for (const InsnRow& r : InsnRows())
            if (r.disCpus & cpu) (SpecOf(r.form).count == 0 ? bare : names).insert(r.mnemonic);
        std::mt19937 rng(0x5EED + cpu);
        size_t known = 0;
        for (int i = 0; i < 300000; ++i) {
            uint32_t w = rng();
            if (i & 1) w = (w & 0x03FFFFFF) | (uint32_t(i >> 1) % 64) << 26; // every opcode alike
            if (i % 7 == 0) w &= 0xFC1F07FF | (rng() & 0x03E0F800); // fields of the ALU forms often zero
            uint32_t address = rng();
            char text[128], fast[128];
            uint64_t word = w;
            int r = Disassemble(address, word, text, cpu, gDis);
            int len = DisassembleLen(address, w, fast, cpu, gDis);
            std::string t = text;
            ASSERT_EQ(t, std::string(fast)) << std::hex << w;
            ASSERT_EQ(size_t(len), t.size());
            ASSERT_LE(t.size(), 30u) << t;
            if (r == 0) {
                ASSERT_EQ(t, kUnknownInstruction) << std::hex << w;
                continue;
            }
            ++known;
            if (bare.count(t)) continue;
            size_t sp = t.find(' ');
            ASSERT_NE(sp, std::string::npos) << t;
            std::string m = t.substr(0, sp);
            ASSERT_TRUE(names.count(m)) << t;
            ASSERT_LT(m.size(), 10u);
            ASSERT_EQ(t.find_first_not_of(' ', sp), 10u) << t;
            ASSERT_EQ(t.find(' ', 10), std::string::npos) << t;
        }
        EXPECT_GT(known, 30000u) << int(cpu);
    }
}

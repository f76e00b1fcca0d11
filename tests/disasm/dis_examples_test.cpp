// Word -> text for each processor: the documented examples, each beside an unknown neighbour.
#include "disasm/Disassemble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

DisOptions gDis; // the editor's defaults unless a test sets them

constexpr uint32_t R5900 = 1, R3000 = 2, R4300 = 4;
const std::string kUnknown = "Unknown Instruction. WTF!?";

struct Case {
    uint32_t word;
    const char* text; // nullptr: unknown
    uint32_t address = 0x00100000;
};

void Check(uint32_t cpu, const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        char text[128];
        std::memset(text, '#', sizeof text);
        uint64_t word = c->word;
        int r = Disassemble(c->address, word, text, cpu, gDis);
        std::string want = c->text ? c->text : kUnknown;
        EXPECT_EQ(std::string(text), want) << std::hex << "cpu " << cpu << " word " << c->word;
        EXPECT_EQ(r, c->text ? 1 : 0) << std::hex << c->word;
        char fast[128];
        EXPECT_EQ(DisassembleLen(c->address, c->word, fast, cpu, gDis), int(want.size()))
            << std::hex << c->word;
        EXPECT_EQ(std::string(fast), want);
    }
}

template <size_t N> void Check(uint32_t cpu, const Case (&cases)[N]) {
    Check(cpu, cases, cases + N);
}

} // namespace

TEST(DisPS2, BaseInstructionSet) {
    const Case cases[] = {
        {0x00000000, "NOP"},
        {0x00000040, "SLL       $zero,$zero,01"},
        {0x00220040, nullptr}, // SLL with rs set
        {0x00021FC3, "SRA       $v1,$v0,1F"},
        {0x00851018, "MULT      $v0,$a0,$a1"},
        {0x00850018, "MULT      $zero,$a0,$a1"},
        {0x00850858, nullptr}, // sa = 1
        {0x00A41017, "DSRAV     $v0,$a0,$a1"},
        {0x00A41057, nullptr},
        {0x0085001B, "DIVU      $a0,$a1"},
        {0x0085101B, nullptr}, // rd set
        {0x00001028, "MFSA      $v0"},
        {0x00200028, nullptr},
        {0x00800029, "MTSA      $a0"},
        {0x00801029, nullptr},
        {0x0320F809, "JALR      $ra,$t9"},
        {0x0321F809, nullptr}, // rt set
        {0x03E00008, "JR        $ra"},
        {0x0000000C, "SYSCALL   00000"},
        {0x03FFFFCD, "BREAK     FFFFF"},
        {0x0000000F, "SYNC      00"},
        {0x0000040F, "SYNC      10"},
        {0x0000080F, nullptr}, // rd set
        {0x008001F6, "TNE       $a0,$zero,007"},
        {0x00000035, nullptr}, // funct 0x35
        {0x0085101C, nullptr}, // DMULT is not an R5900 instruction
        {0x0085100A, "MOVZ      $v0,$a0,$a1"},
        {0x0085103C, nullptr}, // DSLL32 with rs set
        {0x0002103C, "DSLL32    $v0,$v0,00"},
        {0x50400007, "BEQZL     $v0,00100020"},
        {0x50450007, "BEQL      $v0,$a1,00100020"},
        {0x10000007, "BEQZ      $zero,00100020"},
        {0x14A40007, "BNE       $a1,$a0,00100020"},
        {0x18800007, "BLEZ      $a0,00100020"},
        {0x18810007, nullptr}, // rt set
        {0x2C410001, "SLTIU     $at,$v0,0001"},
        {0x27BDFFE0, "ADDIU     $sp,$sp,FFE0"},
        {0x3C020010, "LUI       $v0,0010"},
        {0x3C220010, nullptr},
        {0x042B0001, "TLTIU     $at,0001"},
        {0x04980003, "MTSAB     $a0,0003"},
        {0x04990003, "MTSAH     $a0,0003"},
        {0x049A0003, nullptr}, // REGIMM rt 0x1A
        {0x0C048D14, "JAL       00123450"},
        {0x0BFFFFFF, "J         0FFFFFFC", 0x80001000},
        {0x401A7000, "MFC0      $k0,EPC"},
        {0x401A7001, nullptr},
        {0x4088B800, "MTC0      $t0,*Reserved*"},
        {0x41000007, "BC0F      00100020"},
        {0x41030007, "BC0TL     00100020"},
        {0x41040007, nullptr}, // rt 4
        {0x42000001, "TLBR"},
        {0x42000018, "ERET"},
        {0x42000038, "EI"},
        {0x42000039, "DI"},
        {0x42000010, nullptr}, // RFE
        {0x42000019, nullptr},
        {0x44806000, "MTC1      $zero,F12"},
        {0x44806001, nullptr},
        {0x44220800, nullptr}, // DMFC1
        {0x45010007, "BC1T      00100020"},
        {0x45050007, nullptr},
        {0x46020840, "ADD.S     F1,F1,F2"},
        {0x4602085C, "MADD.S    F1,F1,F2"},
        {0x46040084, "SQRT.S    F2,F4"},
        {0x46041084, nullptr}, // fs = 2
        {0x46000005, "ABS.S     F0,F0"},
        {0x46010005, nullptr},
        {0x46026856, "RSQRT.S   F1,F13,F2"},
        {0x460D6018, "ADDA.S    F12,F13"},
        {0x460D6058, nullptr}, // fd set
        {0x460D6034, "C.LT.S    F12,F13"},
        {0x460D6036, "C.LE.S    F12,F13"},
        {0x460D6031, nullptr}, // C.UN.S is R4300i only
        {0x460D603C, nullptr},
        {0x46800020, "CVT.S.W   F0,F0"},
        {0x46000024, "CVT.W.S   F0,F0"},
        {0x46200000, nullptr}, // fmt D
        {0x46000021, nullptr}, // CVT.D.S
        {0x46000008, nullptr}, // ROUND.L.S
        {0x46A00020, nullptr}, // fmt L
        {0x7BA40010, "LQ        $a0,0010,($sp)"},
        {0x7FA40010, "SQ        $a0,0010,($sp)"},
        {0xCC800000, "PREF      $zero,0000,($a0)"},
        {0xBC870000, "CACHE     07,0000,($a0)"},
        {0xE7B40030, "SWC1      F20,0030,($sp)"},
        {0xDFBF0010, "LD        $ra,0010,($sp)"},
        {0x9FBF0010, "LWU       $ra,0010,($sp)"},
        {0xC0880000, nullptr}, // LL
        {0xD4880000, nullptr}, // LDC1
        {0xF0880000, nullptr}, // SCD
        {0x4C000000, nullptr}, // COP3
        {0x60000000, "DADDI     $zero,$zero,0000"},
    };
    Check(R5900, cases);
}

TEST(DisPS2, MultimediaInstructions) {
    const Case cases[] = {
        {0x70851008, "PADDW     $v0,$a0,$a1"},
        {0x70851408, "PADDSW    $v0,$a0,$a1"},
        {0x70851588, "PEXTLH    $v0,$a0,$a1"},
        {0x708512C8, nullptr}, // MMI0 sa 11
        {0x70A627C8, "PPAC5     $a0,$a1,$a2"},
        {0x70A62088, "PCGTW     $a0,$a1,$a2"},
        {0x70A41789, nullptr}, // MMI2 sa 30 is PEXEW: rs must be zero
        {0x70041789, "PEXEW     $v0,$a0"},
        {0x70A51788, "PEXT5     $v0,$a1"}, // rs not checked
        {0x70800031, "PMTHL.LW  $a0"},
        {0x70800071, nullptr},
        {0x700010B0, "PMFHL.SLW $v0"},
        {0x70001170, nullptr}, // sa 5
        {0x702010B0, nullptr}, // rs set
        {0x70041068, "PABSW     $v0,$a0"},
        {0x70241068, nullptr},
        {0x70001209, "PMFHI     $v0"},
        {0x70851209, nullptr},
        {0x70A41089, "PSLLVW    $v0,$a0,$a1"},
        {0x70A410E9, "PSRAVW    $v0,$a0,$a1"},
        {0x700413F7, "PSRAH     $v0,$a0,0F"},
        {0x704413F7, nullptr}, // rs set
        {0x70801044, nullptr}, // PLZCW with sa set
        {0x70801004, "PLZCW     $v0,$a0"},
        {0x70851004, nullptr}, // rt set
        {0x7085035A, nullptr}, // sa set
        {0x7085001A, "DIV1      $a0,$a1"},
        {0x7085101A, nullptr},
        {0x70851018, "MULT1     $v0,$a0,$a1"},
        {0x70851021, "MADDU1    $v0,$a0,$a1"},
        {0x70851000, "MADD      $v0,$a0,$a1"},
        {0x70001010, "MFHI1     $v0"},
        {0x70800013, "MTLO1     $a0"},
        {0x70850369, "PDIVUW    $a0,$a1"},
        {0x70850B69, nullptr}, // rd set
        {0x70850749, "PDIVBW    $a0,$a1"},
        {0x70800229, "PMTHI     $a0"},
        {0x70800A29, nullptr},
        {0x700416E9, "PCPYH     $v0,$a0"},
        {0x708516E8, "QFSRV     $v0,$a0,$a1"},
        {0x70851028, nullptr}, // MMI1 sa 0
        {0x70851069, nullptr}, // MMI3 sa 1
        {0x70000002, nullptr}, // funct 0x02
        {0x7000003D, nullptr},
    };
    Check(R5900, cases);
}

TEST(DisPS2, Vu0MacroInstructions) {
    const Case cases[] = {
        {0x48A20800, "QMTC2     $v0,VF1"},
        {0x48A20801, "QMTC2.I   $v0,VF1"},
        {0x48A20802, nullptr},
        {0x48220800, "QMFC2     $v0,VF1"},
        {0x48220801, "QMFC2.I   $v0,VF1"},
        {0x4842A800, "CFC2      $v0,VI21"},
        {0x48C2A801, "CTC2.I    $v0,VI21"},
        {0x48C2A840, nullptr},
        {0x48020800, nullptr}, // rs 0x00
        {0x48820800, nullptr}, // rs 0x04
        {0x49010007, "BC2T      00100020"},
        {0x49040007, nullptr},
        {0x4A031070, "VIADD     VI1,VI2,VI3"},
        {0x4A231070, nullptr}, // a dest bit set
        {0x4A0107F2, "VIADDI    VI1,VI0,1F"},
        {0x4A0310B5, "VIOR      VI2,VI2,VI3"},
        {0x4A1FFFF8, "VCALLMS   7FFF"},
        {0x4A0002FF, "VNOP"},
        {0x4A0002FE, nullptr},
        {0x4A0003BF, "VWAITQ"},
        {0x4A00D839, "VCALLMSR"},
        {0x4A6213FC, "VMTIR     VI2,VF2w"},
        {0x4AE213FC, nullptr}, // bits 23-24 set
        {0x4A20183E, nullptr}, // VRINIT needs sa 0x10
        {0x4A201C3E, "VRINIT    R,VF3y"},
        {0x4A21183E, nullptr},
        {0x4A401C3F, "VRXOR     R,VF3z"},
        {0x4A4003FE, "VILWR.Z   VI0,(VI0)"},
        {0x4A6003FE, nullptr}, // dest zw
        {0x4B0113FF, "VISWR.X   VI1,(VI2)"},
        {0x4BC31AFE, "VOPMULA   VF3,VF3"},
        {0x4BE31AFE, nullptr}, // dest xyzw
        {0x4BC3112E, "VOPMSUB   VF4,VF2,VF3"},
        {0x4B8311AE, nullptr}, // dest xy
        {0x4B8303BD, "VSQRT     Q,VF3w"},
        {0x4B8323BD, nullptr}, // fs set
        {0x4BA303BD, nullptr}, // fsf set
        {0x4A000000, nullptr},
        {0x4A00003C, nullptr},
        {0x4A2108A8, nullptr}, // VADD and the other vector arithmetic
        {0xD8000000, nullptr}, // LQC2
        {0xF8000000, nullptr}, // SQC2
    };
    Check(R5900, cases);
}

TEST(DisN64, InstructionSet) {
    const Case cases[] = {
        {0x00000000, "NOP"},
        {0x0085001D, "DMULTU    $a0,$a1"},
        {0x0085101D, nullptr},
        {0x00850018, "MULT      $a0,$a1"},
        {0x00851018, nullptr}, // rd must be 0
        {0x0085100A, nullptr}, // MOVZ
        {0x00001028, nullptr}, // MFSA
        {0x00A4402F, "DSUBU     $t0,$a1,$a0"},
        {0x00A41014, "DSLLV     $v0,$a0,$a1"},
        {0x0002103C, "DSLL32    $v0,$v0,00"},
        {0x0064783C, nullptr},
        {0x000001CD, "BREAK     00007"},
        {0x0000F834, "TEQ       $zero,$zero,3E0"},
        {0x04830004, "BGEZL     $a0,80001014", 0x80001000},
        {0x042B0001, "TLTIU     $at,0001"},
        {0x04180001, nullptr}, // MTSAB
        {0x0C000400, "JAL       00001000", 0x80001000},
        {0x50850004, "BEQL      $a0,$a1,80001014", 0x80001000},
        {0x50800002, "BEQL      $a0,$zero,8000100C", 0x80001000},
        {0x50000003, "BEQL      $zero,$zero,00400010", 0x00400000},
        {0x10800002, "BEQZ      $a0,8000100C", 0x80001000},
        {0x67BDFFE0, "DADDIU    $sp,$sp,FFE0"},
        {0x2C410001, "SLTIU     $at,$v0,0001"},
        {0x3C088000, "LUI       $t0,8000"},
        {0x40886000, "MTC0      $t0,Status"},
        {0x41000000, nullptr}, // BC0F
        {0x42000018, "ERET"},
        {0x42000010, nullptr},
        {0x42000038, nullptr}, // EI
        {0x4448F800, "CFC1      $t0,F31"},
        {0x44281000, "DMFC1     $t0,F2"},
        {0x44A81000, "DMTC1     $t0,F2"},
        {0x44681000, nullptr}, // rs 0x03
        {0x45010004, "BC1T      80001014", 0x80001000},
        {0x45040004, nullptr},
        {0x46221080, "ADD.D     F2,F2,F2"},
        {0x46001184, "SQRT.S    F6,F2"},
        {0x46010184, nullptr},
        {0x46040084, nullptr}, // the R5900 square root form
        {0x46201032, "C.EQ.D    F2,F0"},
        {0x46201072, nullptr},
        {0x4604103F, "C.NGT.S   F2,F4"},
        {0x46041039, "C.NGLE.S  F2,F4"},
        {0x4620100D, "TRUNC.W.D F0,F2"},
        {0x46201008, "ROUND.L.D F0,F2"},
        {0x468020A1, "CVT.D.W   F2,F4"},
        {0x46A020A0, "CVT.S.L   F2,F4"},
        {0x46A020A4, nullptr}, // CVT.W.L
        {0x46000020, nullptr}, // CVT.S.S
        {0x46200021, nullptr}, // CVT.D.D
        {0x46020816, nullptr}, // RSQRT.S
        {0x46020818, nullptr}, // ADDA.S
        {0x46C00000, nullptr}, // fmt 0x16
        {0x47000000, nullptr},
        {0x48000000, nullptr},
        {0x70851008, nullptr}, // MMI
        {0x7BA40010, nullptr}, // LQ
        {0xCC800000, nullptr}, // PREF
        {0xBC900000, "CACHE     10,0000,($a0)"},
        {0xC0880000, "LL        $t0,0000,($a0)"},
        {0xD3A40010, "LLD       $a0,0010,($sp)"},
        {0xD7A40010, "LDC1      F4,0010,($sp)"},
        {0xF3A40010, "SCD       $a0,0010,($sp)"},
        {0xF7A40010, "SDC1      F4,0010,($sp)"},
        {0xDFBF0010, "LD        $ra,0010,($sp)"},
        {0xC8000000, nullptr}, // LWC2
    };
    Check(R4300, cases);
}

TEST(DisPSX, InstructionSet) {
    const Case cases[] = {
        {0x00000000, "NOP"},
        {0x00000001, nullptr},
        {0x00A21021, "ADDU      $v0,$a1,$v0"},
        {0x00A41004, "SLLV      $v0,$a0,$a1"},
        {0x00021080, "SLL       $v0,$v0,02"},
        {0x03E00008, "JR        $ra"},
        {0x03E00808, nullptr},
        {0x00001012, "MFLO      $v0"},
        {0x00850018, "MULT      $a0,$a1"},
        {0x00851018, nullptr},
        {0x0000000C, "SYSCALL   00000"},
        {0x0000000F, "SYNC      00"},
        {0x0020000F, nullptr},
        {0x04810007, "BGEZ      $a0,80010020", 0x80010000},
        {0x04830007, nullptr}, // BGEZL
        {0x04110007, "BGEZAL    $zero,80010020", 0x80010000},
        {0x04080000, nullptr}, // TGEI
        {0x14850007, "BNE       $a0,$a1,80010020", 0x80010000},
        {0x10400005, "BEQZ      $v0,80010018", 0x80010000},
        {0x0C004000, "JAL       00010000", 0x80010000},
        {0x27BDFFE0, "ADDIU     $sp,$sp,FFE0"},
        {0x2C410001, "SLTIU     $at,$v0,0001"},
        {0x3C018001, "LUI       $at,8001"},
        {0x3C218001, nullptr},
        {0x401A6800, "MFC0      $k0,Cause"},
        {0x42000002, "TLBWI"},
        {0x42000003, nullptr},
        {0x42000010, "RFE"},
        {0x42000018, nullptr}, // ERET
        {0x8FBF0010, "LW        $ra,0010,($sp)"},
        {0xBC980000, "CACHE     18,0000,($a0)"},
        {0xC48C0004, "LWC1      F12,0004,($a0)"},
        {0xDC880000, "LD        $t0,0000,($a0)"},
        {0xB4880000, "SDR       $t0,0000,($a0)"},
        {0x0085002D, nullptr}, // DADDU
        {0x00A41014, nullptr}, // DSLLV
        {0x00850030, nullptr}, // TGE
        {0x0085000A, nullptr}, // MOVZ
        {0x50850004, nullptr}, // BEQL
        {0x64000000, nullptr}, // DADDIU
        {0x44806000, nullptr}, // MTC1
        {0x45010004, nullptr}, // BC1T
        {0x46020840, nullptr}, // ADD.S
        {0x4A000000, nullptr}, // COP2
        {0x48020800, nullptr}, // MFC2
        {0xC8000000, nullptr}, // LWC2
        {0xC0880000, nullptr}, // LL
        {0x7BA40010, nullptr}, // LQ
    };
    Check(R3000, cases);
}

// Cross-checks of the decoders and of the assembler columns of the shared rows: the operand order
// of every print form, the rule that a line names its word, and the assemblers' mnemonic sets.
#include "disasm/Disassemble.h"
#include "isa/FormPacking.h"
#include "isa/Rows.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>

namespace {

DisOptions gDis; // the editor's defaults unless a test sets them

std::string Dis(uint32_t word, uint32_t cpu, uint32_t address, int* result = nullptr) {
    char text[128];
    uint64_t w = word;
    int r = Disassemble(address, w, text, cpu, gDis);
    if (result) *result = r;
    return text;
}

} // namespace

// One word per print form whose operand order no other case pins down.
TEST(DisCrossCheck, OperandOrderOfThePrintForms) {
    struct Case {
        uint32_t cpu, word, address;
        const char* text;
    } cases[] = {
        {CPU_R5900, 0x54400007, 0x00100000, "BNEZL     $v0,00100020"},
        {CPU_R5900, 0x4602081C, 0, "MADD.S    F0,F1,F2"},   // fd, fs, ft
        {CPU_R5900, 0x70051789, 0, "PEXEW     $v0,$a1"},    // rd, rt
        {CPU_R5900, 0x4A010FF2, 0, "VIADDI    VI1,VI1,1F"}, // it, is, immediate
        {CPU_R5900, 0x4A001C3E, 0, "VRINIT    R,VF3x"},     // fsf in bits 21-22
        {CPU_R5900, 0x4A2113FE, 0, "VILWR.W   VI1,(VI2)"},  // it, (is)
        {CPU_R5900, 0x4BC312FE, 0, "VOPMULA   VF2,VF3"},    // fs, ft
        {CPU_R5900, 0x4A1FFFFB, 0, nullptr},                // funct 0x3B is no call
        {CPU_R5900, 0x4A3FFFF8, 0, nullptr},                // VCALLMS with a dest bit
        {CPU_R4300, 0x00001010, 0, "MFHI      $v0"},
        {CPU_R4300, 0x46A010A5, 0, nullptr},                       // CVT.L.L
        {CPU_R4300, 0x46801024, 0, nullptr},                       // CVT.W.W
        {CPU_R3000, 0x00851021, 0, "ADDU      $v0,$a0,$a1"},       // rd, rs, rt
        {CPU_R3000, 0x0C0048D0, 0x80010000, "JAL       00012340"}, // no upper address bits
        {CPU_R3000, 0x04120007, 0, nullptr},                       // BLTZALL
    };
    for (const auto& c : cases) {
        int r = -1;
        EXPECT_EQ(Dis(c.word, c.cpu, c.address, &r), c.text ? c.text : kUnknownInstruction)
            << std::hex << "cpu " << c.cpu << " word " << c.word;
        EXPECT_EQ(r, c.text ? 1 : 0) << std::hex << c.word;
    }
}

// Every bit of a known word either shows in its line or identifies the row, so a line names one
// word. The only fields left out of the text are PEXT5's rs and the choice among the reserved COP0
// registers, which all print as one name.
TEST(DisCrossCheck, EveryBitOfAKnownWordShowsInItsLine) {
    const DisOptions plain = gDis;
    for (uint8_t set : kRowSets) {
        const uint8_t cpu = set & 7;
        gDis.FullCop2 = set != cpu;
        std::mt19937 rng(0xA0D17 + set);
        for (const InsnRow& row : InsnRows()) {
            if (!(row.disCpus & set)) continue;
            for (int fill = 0; fill < 12; ++fill) {
                uint32_t w = row.match | (fill ? rng() & ~row.mask : 0);
                int r = 0;
                std::string text = Dis(w, cpu, 0x00100000, &r);
                ASSERT_EQ(r, 1) << row.mnemonic << std::hex << " " << w;
                for (int b = 0; b < 32; ++b) {
                    std::string other = Dis(w ^ 1u << b, cpu, 0x00100000);
                    if (other != text) continue;
                    bool pext5Rs = text.rfind("PEXT5 ", 0) == 0 && b >= 21 && b <= 25;
                    bool reservedCop0 = text.find("*Reserved*") != std::string::npos && b >= 11 && b <= 15;
                    // The GTE does not read the copy of the command number in bits 20-24.
                    bool gteCopy = (row.disCpus & SET_GTE) && (w >> 25) == 0x25 && b >= 20 && b <= 24;
                    EXPECT_TRUE(pext5Rs || reservedCop0 || gteCopy)
                        << "cpu " << int(cpu) << " " << text << std::hex << " word " << w << " bit "
                        << std::dec << b;
                }
            }
        }
    }
    gDis = plain;
}

// The assemblers' mnemonics and operand forms, per processor, as rows of the shared table.
TEST(DisCrossCheck, AssemblerFormsOfEveryMnemonic) {
    using F = OperandTemplate;
    struct Group {
        F form;
        const char* names;
    };
    const Group r5900[] = {
        {F::Jump, "J JAL"},
        {F::BranchRsRt, "BEQ BNE BEQL BNEL"},
        {F::BranchRs, "BLEZ BGTZ BLEZL BGTZL BLTZ BGEZ BLTZL BGEZL BLTZAL BGEZAL BLTZALL BGEZALL"},
        {F::BranchFlag, "BC0F BC0T BC0FL BC0TL BC1F BC1T BC1FL BC1TL"},
        {F::RtRsImm, "ADDI ADDIU SLTI SLTIU ANDI ORI XORI DADDI DADDIU"},
        {F::RtImm, "LUI"},
        {F::RsImm, "TGEI TGEIU TLTI TLTIU TEQI TNEI MTSAB MTSAH"},
        {F::RtOffsetBase, "LB LH LW LBU LHU LWU LWL LWR LD LDL LDR LQ SB SH SW SWL SWR SD SDL SDR SQ LWC1 "
                          "SWC1 CACHE PREF"},
        {F::RdRtSa, "SLL SRL SRA DSLL DSRL DSRA DSLL32 DSRL32 DSRA32 PSLLH PSRLH PSRAH PSLLW PSRLW PSRAW"},
        {F::RdRtRs, "SLLV SRLV SRAV DSLLV DSRLV DSRAV PSLLVW PSRLVW PSRAVW"},
        {F::RdRsRt, "ADD ADDU SUB SUBU AND OR XOR NOR SLT SLTU DADD DADDU DSUB DSUBU MOVZ MOVN MADD MADDU "
                    "MADD1 MADDU1 "
                    "PADDW PSUBW PCGTW PMAXW PADDH PSUBH PCGTH PMAXH PADDB PSUBB PCGTB PADDSW PSUBSW PEXTLW "
                    "PPACW PADDSH PSUBSH PEXTLH PPACH PADDSB PSUBSB PEXTLB PPACB PPAC5 "
                    "PCEQW PMINW PADSBH PCEQH PMINH PCEQB PADDUW PSUBUW PEXTUW PADDUH PSUBUH PEXTUH PADDUB "
                    "PSUBUB PEXTUB QFSRV "
                    "PMADDW PMSUBW PINTH PMULTW PCPYLD PMADDH PHMADH PAND PXOR PMSUBH PHMSBH PMULTH "
                    "PMADDUW PINTEH PMULTUW PCPYUD POR PNOR"},
        {F::RsRt, "DIV DIVU DIV1 DIVU1 PDIVW PDIVUW PDIVBW"},
        {F::MultiplyForm, "MULT MULTU MULT1 MULTU1"},
        {F::TrapForm, "TGE TGEU TLT TLTU TEQ TNE"},
        {F::RdRs, "JALR PLZCW"},
        {F::RdRt, "PABSW PABSH PEXT5 PEXEH PEXEW PREVH PROT3W PEXCH PEXCW PCPYH ADDA.S SUBA.S MULA.S "
                  "MADDA.S MSUBA.S C.F.S C.EQ.S C.LT.S C.LE.S"},
        {F::RtRd, "MFC0 MTC0 MFC1 MTC1 CFC1 CTC1"},
        {F::Rs, "JR MTHI MTLO MTHI1 MTLO1 MTSA PMTHI PMTLO PMTHL.LW"},
        {F::Rd, "MFHI MFLO MFHI1 MFLO1 MFSA PMFHI PMFLO PMFHL.LW PMFHL.UW PMFHL.SLW PMFHL.LH PMFHL.SH"},
        {F::FdFsFt, "ADD.S SUB.S MUL.S DIV.S MADD.S MSUB.S MAX.S MIN.S RSQRT.S"},
        {F::FdFt, "SQRT.S"},
        {F::FdFs, "ABS.S MOV.S NEG.S CVT.W.S CVT.S.W"},
        {F::CodeForm, "SYSCALL BREAK"},
        {F::SyncForm, "SYNC"},
        {F::NoOperands, "TLBR TLBWI TLBWR TLBP ERET EI DI"},
    };
    const Group r4300[] = {
        {F::Jump, "J JAL"},
        {F::BranchRsRt, "BEQ BNE BEQL BNEL"},
        {F::BranchRs, "BLEZ BGTZ BLEZL BGTZL BLTZ BGEZ BLTZL BGEZL BLTZAL BGEZAL BLTZALL BGEZALL"},
        {F::BranchFlag, "BC1F BC1T BC1FL BC1TL"},
        {F::RtRsImm, "ADDI ADDIU SLTI SLTIU ANDI ORI XORI DADDI DADDIU"},
        {F::RtImm, "LUI"},
        {F::RsImm, "TGEI TGEIU TLTI TLTIU TEQI TNEI"},
        {F::RtOffsetBase, "LB LH LW LBU LHU LWU LWL LWR LD LDL LDR LL LLD SB SH SW SWL SWR SD SDL SDR SC "
                          "SCD LWC1 SWC1 LDC1 SDC1 CACHE"},
        {F::RdRtSa, "SLL SRL SRA DSLL DSRL DSRA DSLL32 DSRL32 DSRA32"},
        {F::RdRtRs, "SLLV SRLV SRAV DSLLV DSRLV DSRAV"},
        {F::RdRsRt, "ADD ADDU SUB SUBU AND OR XOR NOR SLT SLTU DADD DADDU DSUB DSUBU"},
        {F::RsRt, "MULT MULTU DIV DIVU DMULT DMULTU DDIV DDIVU"},
        {F::TrapForm, "TGE TGEU TLT TLTU TEQ TNE"},
        {F::RdRs, "JALR"},
        {F::Rs, "JR MTHI MTLO"},
        {F::Rd, "MFHI MFLO"},
        {F::RtRd, "MFC0 MTC0 MFC1 MTC1 DMFC1 DMTC1 CFC1 CTC1"},
        {F::RdRt, "C.F.S C.UN.S C.EQ.S C.UEQ.S C.OLT.S C.ULT.S C.OLE.S C.ULE.S C.SF.S C.NGLE.S C.SEQ.S "
                  "C.NGL.S C.LT.S C.NGE.S C.LE.S C.NGT.S"},
        {F::FdFsFt, "ADD.S ADD.D SUB.S SUB.D MUL.S MUL.D DIV.S DIV.D"},
        {F::FdFs, "SQRT.S SQRT.D ABS.S ABS.D MOV.S MOV.D NEG.S NEG.D ROUND.L.S ROUND.L.D TRUNC.L.S "
                  "TRUNC.L.D CEIL.L.S CEIL.L.D FLOOR.L.S FLOOR.L.D ROUND.W.S ROUND.W.D TRUNC.W.S TRUNC.W.D "
                  "CEIL.W.S CEIL.W.D FLOOR.W.S FLOOR.W.D CVT.S.D CVT.S.W CVT.S.L CVT.D.S CVT.D.W CVT.D.L "
                  "CVT.W.S CVT.W.D CVT.L.S CVT.L.D"},
        {F::CodeForm, "SYSCALL BREAK"},
        {F::SyncForm, "SYNC"},
        {F::NoOperands, "TLBR TLBWI TLBWR TLBP ERET"},
    };
    const Group r3000[] = {
        {F::Jump, "J JAL"},
        {F::BranchRsRt, "BEQ BNE"},
        {F::BranchRs, "BLEZ BGTZ BLTZ BGEZ BLTZAL BGEZAL"},
        {F::RtRsImm, "ADDI ADDIU SLTI SLTIU ANDI ORI XORI"},
        {F::RtImm, "LUI"},
        {F::RtOffsetBase,
         "LB LH LW LBU LHU LWU LWL LWR LD LDL LDR SB SH SW SWL SWR SD SDL SDR LWC1 SWC1 CACHE"},
        {F::RdRtSa, "SLL SRL SRA"},
        {F::RdRtRs, "SLLV SRLV SRAV"},
        {F::RdRsRt, "ADD ADDU SUB SUBU AND OR XOR NOR SLT SLTU"},
        {F::RsRt, "MULT MULTU DIV DIVU"},
        {F::RdRs, "JALR"},
        {F::Rs, "JR MTHI MTLO"},
        {F::Rd, "MFHI MFLO"},
        {F::RtRd, "MFC0 MTC0"},
        {F::CodeForm, "SYSCALL BREAK"},
        {F::SyncForm, "SYNC"},
        {F::NoOperands, "TLBR TLBWI TLBWR TLBP RFE"},
    };
    auto check = [](uint8_t cpu, const Group* begin, const Group* end) {
        std::map<std::string, F> want, got;
        for (const Group* g = begin; g != end; ++g) {
            std::istringstream names(g->names);
            for (std::string n; names >> n;)
                EXPECT_TRUE(want.emplace(n, g->form).second) << n;
        }
        for (const InsnRow& r : InsnRows())
            if (r.asmCpus & cpu) {
                got.emplace(r.mnemonic, PackingOf(r.form));
                // What the assembler accepts, the same processor's decoder prints under that name,
                // but for the ".NI" spellings of the plain COP2 moves.
                EXPECT_TRUE((r.disCpus & cpu) || std::string(r.mnemonic).ends_with(".NI")) << r.mnemonic;
            }
        for (const auto& [name, form] : want) {
            auto it = got.find(name);
            if (it == got.end()) {
                ADD_FAILURE() << "cpu " << int(cpu) << " does not assemble " << name;
                continue;
            }
            EXPECT_EQ(int(it->second), int(form)) << "cpu " << int(cpu) << " " << name;
        }
        // Beyond the described sets the assemblers take back what the decoders print (the
        // assembler's own tests list those).
    };
    check(CPU_R5900, std::begin(r5900), std::end(r5900));
    check(CPU_R4300, std::begin(r4300), std::end(r4300));
    check(CPU_R3000, std::begin(r3000), std::end(r3000));
}

// The three processors' mnemonic tables: their contents and the documented words per processor.
#include "asm/Assemble.h"
#include "asm/MnemonicTable.h"
#include "isa/FormPacking.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using T = OperandTemplate;

// Mnemonics by template, written as the processor manuals group them.
using Listing = std::map<T, const char*>;

const Listing kR5900 = {
    {T::Jump, "J JAL"},
    {T::BranchRsRt, "BEQ BNE BEQL BNEL"},
    {T::BranchRs, "BLEZ BGTZ BLEZL BGTZL BLTZ BGEZ BLTZL BGEZL BLTZAL BGEZAL BLTZALL BGEZALL"},
    {T::BranchFlag, "BC0F BC0T BC0FL BC0TL BC1F BC1T BC1FL BC1TL"},
    {T::RtRsImm, "ADDI ADDIU SLTI SLTIU ANDI ORI XORI DADDI DADDIU"},
    {T::RtImm, "LUI"},
    {T::RsImm, "TGEI TGEIU TLTI TLTIU TEQI TNEI MTSAB MTSAH"},
    {T::RtOffsetBase, "LB LH LW LBU LHU LWU LWL LWR LD LDL LDR LQ SB SH SW SWL SWR SD SDL SDR SQ LWC1 SWC1 "
                      "CACHE PREF"},
    {T::RdRtSa, "SLL SRL SRA DSLL DSRL DSRA DSLL32 DSRL32 DSRA32 PSLLH PSRLH PSRAH PSLLW PSRLW PSRAW"},
    {T::RdRtRs, "SLLV SRLV SRAV DSLLV DSRLV DSRAV PSLLVW PSRLVW PSRAVW"},
    {T::RdRsRt,
     "ADD ADDU SUB SUBU AND OR XOR NOR SLT SLTU DADD DADDU DSUB DSUBU MOVZ MOVN MADD MADDU MADD1 "
     "MADDU1 "
     "PADDW PSUBW PCGTW PMAXW PADDH PSUBH PCGTH PMAXH PADDB PSUBB PCGTB PADDSW PSUBSW PEXTLW PPACW "
     "PADDSH PSUBSH PEXTLH PPACH PADDSB PSUBSB PEXTLB PPACB PPAC5 "
     "PCEQW PMINW PADSBH PCEQH PMINH PCEQB PADDUW PSUBUW PEXTUW PADDUH PSUBUH PEXTUH PADDUB PSUBUB "
     "PEXTUB QFSRV "
     "PMADDW PMSUBW PINTH PMULTW PCPYLD PMADDH PHMADH PAND PXOR PMSUBH PHMSBH PMULTH "
     "PMADDUW PINTEH PMULTUW PCPYUD POR PNOR"},
    {T::RsRt, "DIV DIVU DIV1 DIVU1 PDIVW PDIVUW PDIVBW"},
    {T::MultiplyForm, "MULT MULTU MULT1 MULTU1"},
    {T::TrapForm, "TGE TGEU TLT TLTU TEQ TNE"},
    {T::RdRs, "JALR PLZCW"},
    {T::RdRt, "PABSW PABSH PEXT5 PEXEH PEXEW PREVH PROT3W PEXCH PEXCW PCPYH ADDA.S SUBA.S MULA.S MADDA.S "
              "MSUBA.S C.F.S C.EQ.S C.LT.S C.LE.S"},
    {T::RtRd, "MFC0 MTC0 MFC1 MTC1 CFC1 CTC1"},
    {T::Rs, "JR MTHI MTLO MTHI1 MTLO1 MTSA PMTHI PMTLO PMTHL.LW"},
    {T::Rd, "MFHI MFLO MFHI1 MFLO1 MFSA PMFHI PMFLO PMFHL.LW PMFHL.UW PMFHL.SLW PMFHL.LH PMFHL.SH"},
    {T::FdFsFt, "ADD.S SUB.S MUL.S DIV.S MADD.S MSUB.S MAX.S MIN.S RSQRT.S"},
    {T::FdFt, "SQRT.S"},
    {T::FdFs, "ABS.S MOV.S NEG.S CVT.W.S CVT.S.W"},
    {T::CodeForm, "SYSCALL BREAK"},
    {T::SyncForm, "SYNC"},
    {T::NoOperands, "TLBR TLBWI TLBWR TLBP ERET EI DI"},
};

const Listing kR4300 = {
    {T::Jump, "J JAL"},
    {T::BranchRsRt, "BEQ BNE BEQL BNEL"},
    {T::BranchRs, "BLEZ BGTZ BLEZL BGTZL BLTZ BGEZ BLTZL BGEZL BLTZAL BGEZAL BLTZALL BGEZALL"},
    {T::BranchFlag, "BC1F BC1T BC1FL BC1TL"},
    {T::RtRsImm, "ADDI ADDIU SLTI SLTIU ANDI ORI XORI DADDI DADDIU"},
    {T::RtImm, "LUI"},
    {T::RsImm, "TGEI TGEIU TLTI TLTIU TEQI TNEI"},
    {T::RtOffsetBase,
     "LB LH LW LBU LHU LWU LWL LWR LD LDL LDR LL LLD SB SH SW SWL SWR SD SDL SDR SC SCD LWC1 "
     "SWC1 LDC1 SDC1 CACHE"},
    {T::RdRtSa, "SLL SRL SRA DSLL DSRL DSRA DSLL32 DSRL32 DSRA32"},
    {T::RdRtRs, "SLLV SRLV SRAV DSLLV DSRLV DSRAV"},
    {T::RdRsRt, "ADD ADDU SUB SUBU AND OR XOR NOR SLT SLTU DADD DADDU DSUB DSUBU"},
    {T::RsRt, "MULT MULTU DIV DIVU DMULT DMULTU DDIV DDIVU"},
    {T::TrapForm, "TGE TGEU TLT TLTU TEQ TNE"},
    {T::RdRs, "JALR"},
    {T::Rs, "JR MTHI MTLO"},
    {T::Rd, "MFHI MFLO"},
    {T::RtRd, "MFC0 MTC0 MFC1 MTC1 DMFC1 DMTC1 CFC1 CTC1"},
    {T::RdRt, "C.F.S C.UN.S C.EQ.S C.UEQ.S C.OLT.S C.ULT.S C.OLE.S C.ULE.S C.SF.S C.NGLE.S C.SEQ.S C.NGL.S "
              "C.LT.S C.NGE.S C.LE.S C.NGT.S"},
    {T::FdFsFt, "ADD.S ADD.D SUB.S SUB.D MUL.S MUL.D DIV.S DIV.D"},
    {T::FdFs,
     "SQRT.S SQRT.D ABS.S ABS.D MOV.S MOV.D NEG.S NEG.D ROUND.L.S ROUND.L.D TRUNC.L.S TRUNC.L.D "
     "CEIL.L.S CEIL.L.D FLOOR.L.S FLOOR.L.D ROUND.W.S ROUND.W.D TRUNC.W.S TRUNC.W.D CEIL.W.S CEIL.W.D "
     "FLOOR.W.S FLOOR.W.D CVT.S.D CVT.S.W CVT.S.L CVT.D.S CVT.D.W CVT.D.L CVT.W.S CVT.W.D CVT.L.S "
     "CVT.L.D"},
    {T::CodeForm, "SYSCALL BREAK"},
    {T::SyncForm, "SYNC"},
    {T::NoOperands, "TLBR TLBWI TLBWR TLBP ERET"},
};

const Listing kR3000 = {
    {T::Jump, "J JAL"},
    {T::BranchRsRt, "BEQ BNE"},
    {T::BranchRs, "BLEZ BGTZ BLTZ BGEZ BLTZAL BGEZAL"},
    {T::RtRsImm, "ADDI ADDIU SLTI SLTIU ANDI ORI XORI"},
    {T::RtImm, "LUI"},
    {T::RtOffsetBase, "LB LH LW LBU LHU LWU LWL LWR LD LDL LDR SB SH SW SWL SWR SD SDL SDR LWC1 SWC1 CACHE"},
    {T::RdRtSa, "SLL SRL SRA"},
    {T::RdRtRs, "SLLV SRLV SRAV"},
    {T::RdRsRt, "ADD ADDU SUB SUBU AND OR XOR NOR SLT SLTU"},
    {T::RsRt, "MULT MULTU DIV DIVU"},
    {T::RdRs, "JALR"},
    {T::Rs, "JR MTHI MTLO"},
    {T::Rd, "MFHI MFLO"},
    {T::RtRd, "MFC0 MTC0"},
    {T::CodeForm, "SYSCALL BREAK"},
    {T::SyncForm, "SYNC"},
    {T::NoOperands, "TLBR TLBWI TLBWR TLBP RFE"},
};

std::map<std::string, T> Expected(const Listing& l) {
    std::map<std::string, T> m;
    for (const auto& [form, names] : l) {
        std::istringstream in(names);
        for (std::string n; in >> n;)
            EXPECT_TRUE(m.emplace(n, form).second) << "listed twice: " << n;
    }
    return m;
}

std::map<std::string, T> Actual(const MnemonicTable& t) {
    std::map<std::string, T> m;
    for (const MnemonicSlot& s : t.slots) {
        if (s.row) m.emplace(s.row->mnemonic, PackingOf(s.row->form));
    }
    return m;
}

// What each decoder prints beyond the described tables, so that every printed line assembles back.
const Listing kR5900Beyond = {
    {T::NoOperands, "NOP VNOP VWAITQ VCALLMSR"},
    {T::BranchRs, "BEQZ BNEZ BEQZL BNEZL"},
    {T::BranchFlag, "BC2F BC2T BC2FL BC2TL"},
    {T::VuMacro, "QMFC2 QMFC2.I QMFC2.NI CFC2 CFC2.I CFC2.NI QMTC2 QMTC2.I QMTC2.NI CTC2 CTC2.I CTC2.NI "
                 "VIADD VISUB VIADDI VIAND VIOR VCALLMS VMTIR VRINIT VRXOR VILWR.X VILWR.Y VILWR.Z VILWR.W "
                 "VISWR.X VISWR.Y VISWR.Z VISWR.W VOPMULA VOPMSUB VSQRT"},
};
const Listing kR4300Beyond = {
    {T::NoOperands, "NOP"},
    {T::BranchRs, "BEQZ BNEZ"},
    {T::RdRt, "C.F.D C.UN.D C.EQ.D C.UEQ.D C.OLT.D C.ULT.D C.OLE.D C.ULE.D C.SF.D C.NGLE.D C.SEQ.D C.NGL.D "
              "C.LT.D C.NGE.D C.LE.D C.NGT.D"},
};
const Listing kR3000Beyond = {
    {T::NoOperands, "NOP"},
    {T::BranchRs, "BEQZ BNEZ"},
};

void ExpectTable(uint8_t cpu, const Listing& listing, const Listing& beyond, size_t size) {
    const MnemonicTable& t = MnemonicTableOf(cpu);
    EXPECT_EQ(t.size, size);
    EXPECT_EQ(t.duplicates, 0u) << "a mnemonic has two rows for one processor";
    auto want = Expected(listing);
    for (const auto& [name, form] : Expected(beyond))
        EXPECT_TRUE(want.emplace(name, form).second) << "listed twice: " << name;
    auto have = Actual(t);
    EXPECT_EQ(want.size(), size);
    for (const auto& [name, form] : want) {
        auto it = have.find(name);
        if (it == have.end())
            ADD_FAILURE() << "missing " << name;
        else
            EXPECT_EQ(int(it->second), int(form)) << name;
    }
    for (const auto& [name, form] : have) {
        if (!want.count(name)) ADD_FAILURE() << "not in the processor's set: " << name;
    }
}

struct Case {
    uint32_t address;
    const char* line;
    uint32_t word; // 0 with an error text
    const char* error = "";
};

void ExpectCases(uint32_t cpu, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        std::string text = c.line;
        const AsmResult r = Assemble(c.address, text.data(), cpu);
        if (*c.error) {
            EXPECT_EQ(r.result, -1) << c.line;
            EXPECT_EQ(r.message, c.error) << c.line;
        } else {
            EXPECT_EQ(r.result, 1) << c.line << ": " << r.message;
            EXPECT_EQ(r.word, c.word) << c.line << std::hex << " got " << r.word;
        }
    }
}

} // namespace

TEST(AsmTables, R5900Contents) {
    ExpectTable(CPU_R5900, kR5900, kR5900Beyond, 261 + 44);
}
TEST(AsmTables, R4300iContents) {
    ExpectTable(CPU_R4300, kR4300, kR4300Beyond, 189 + 19);
}
TEST(AsmTables, R3000Contents) {
    ExpectTable(CPU_R3000, kR3000, kR3000Beyond, 76 + 3);
}

TEST(AsmTables, R3000IsTheR4300iWithRfeForEret) {
    const MnemonicTable& psx = MnemonicTableOf(CPU_R3000);
    const MnemonicTable& n64 = MnemonicTableOf(CPU_R4300);
    for (const MnemonicSlot& s : psx.slots) {
        if (!s.row || std::string(s.row->mnemonic) == "RFE") continue;
        const InsnRow* other = FindMnemonic(n64, s.row->mnemonic);
        ASSERT_NE(other, nullptr) << s.row->mnemonic;
        EXPECT_EQ(other->match, s.row->match) << s.row->mnemonic;
        EXPECT_EQ(int(PackingOf(other->form)), int(PackingOf(s.row->form))) << s.row->mnemonic;
    }
}

TEST(AsmTables, R5900Words) {
    ExpectCases(1, {
                       {0, "PMFHL.LW V0", 0x70001030},
                       {0, "PMFHL.UW V0", 0x70001070},
                       {0, "PMFHL.SLW V0", 0x700010B0},
                       {0, "PMFHL.LH V0", 0x700010F0},
                       {0, "PMFHL.SH V0", 0x70001130},
                       {0, "PMTHL.LW A0", 0x70800031},
                       {0, "PPAC5 A0,A1,A2", 0x70A627C8},
                       {0, "PCGTW A0,A1,A2", 0x70A62088},
                       {0, "PCEQW A0,A1,A2", 0x70A620A8},  // MMI1
                       {0, "PMADDW A0,A1,A2", 0x70A62009}, // MMI2
                       {0, "PNOR A0,A1,A2", 0x70A624E9},   // MMI3
                       {0, "PSLLVW V0,A0,A1", 0x70A41089},
                       {0, "CVT.S.W F0,F1", 0x46800820},
                       {0, "CVT.W.S F0,F1", 0x46000824},
                       {0, "SQRT.S F0,F1", 0x46010004},
                       {0, "RSQRT.S F0,F1,F2", 0x46020816},
                       {0, "ADDA.S F1,F2", 0x46020818},
                       {0, "C.F.S F1,F2", 0x46020830},
                       {0, "C.EQ.S F1,F2", 0x46020832},
                       {0, "C.LT.S F1,F2", 0x46020834},
                       {0, "C.LE.S F1,F2", 0x46020836},
                       {0, "MULT V0,A0,A1", 0x00851018},
                       {0, "MULT A0,A1", 0x00850018},
                       {0, "MULT1 V0,A0,A1", 0x70851018},
                       {0, "MADD V0,A0,A1", 0x70851000},
                       {0, "MULT A0", 0, "Wrong number of arguments. 1 found. 2 expected."},
                       {0, "MADD A0,A1", 0, "Wrong number of arguments. 2 found. 3 expected."},
                       {0, "TGE A0,A1,3FF", 0x0085FFF0},
                       {0, "TGE A0,A1,400", 0x00850030},
                       {0, "TGE A0,A1", 0x00850030},
                       {0, "MFC0 T0,STATUS", 0x40086000},
                       {0, "mfc0 t0,Status", 0x40086000},
                       {0, "MFC0 T0,C", 0x40086000},
                       {0, "MTC0 T0,*Reserved*", 0x40883800},
                       {0, "LQ A0,0010(SP)", 0x7BA40010},
                       {0, "SQ A0,0010(SP)", 0x7FA40010},
                       {0, "CACHE 1F,0010(A0)", 0xBC9F0010},
                       {0, "PREF 1,0000(A0)", 0xCC810000},
                       {0, "LWC1 F2,0004(SP)", 0xC7A20004},
                       {0, "MTSAB A0,5", 0x04980005},
                       {0, "MTSAH A0,5", 0x04990005},
                       {0, "SYNC", 0x0000000F},
                       {0, "SYNC 10", 0x0000040F},
                       {0x00100000, "BC1T 00100010", 0x45010003},
                       {0x00100000, "BC0F 00100010", 0x41000003},
                       {0x00100000, "BC0TL 00100010", 0x41030003},
                       {0x00100000, "BEQL A0,A1,00100010", 0x50850003},
                       {0, "TLBR", 0x42000001},
                       {0, "TLBWI", 0x42000002},
                       {0, "TLBWR", 0x42000006},
                       {0, "TLBP", 0x42000008},
                       {0, "ERET A0", 0x42000018},
                       {0, "EI", 0x42000038},
                       {0, "DI", 0x42000039},
                       {0, "J 80123456", 0x08048D15},
                       {0, "SYSCALL 123456", 0x008D158C},
                       // What the decoder prints beyond the described table.
                       {0, "NOP", 0x00000000},
                       {0x00100000, "BEQZ A0,00100010", 0x10800003},
                       {0x00100000, "BNEZ A0,00100010", 0x14800003},
                       {0x00100000, "BEQZL A0,00100010", 0x50800003},
                       {0x00100000, "BNEZL A0,00100010", 0x54800003},
                       {0x00100000, "BEQ A0,A1,00100004", 0x10850000},
                       {0, "ADDIU SP,SP,-10", 0x27BDFFF0},
                       {0, "VNOP", 0x4A0002FF},
                       {0, "VWAITQ", 0x4A0003BF},
                       {0, "QMFC2 A0,VF1", 0x48240800},
                       {0, "QMFC2.I A0,VF1", 0x48240801},
                       {0, "QMFC2.NI A0,VF1", 0x48240800},
                       {0, "QMTC2 V0,VF1", 0x48A20800},
                       {0, "CTC2.I V0,VI21", 0x48C2A801},
                       {0, "CFC2 V0,VI31", 0x4842F800},
                       {0x00100000, "BC2T 00100020", 0x49010007},
                       {0, "VIADD VI1,VI2,VI3", 0x4A031070},
                       {0, "VIADDI VI1,VI1,1F", 0x4A010FF2},
                       {0, "VCALLMS 7FFF", 0x4A1FFFF8},
                       {0, "VMTIR VI2,VF2w", 0x4A6213FC},
                       {0, "VRINIT R,VF3x", 0x4A001C3E},
                       {0, "VILWR.Z VI0,(VI0)", 0x4A4003FE},
                       {0, "VOPMULA VF2,VF3", 0x4BC312FE},
                       {0, "VSQRT Q,VF2w", 0x4B8203BD},
                       {0, "QMFC2 A0,1", 0, "Unrecognized argument '1'. (QMFC2)"},
                       {0, "VMTIR VI2,VF2", 0, "Unrecognized argument 'VF2'. (VMTIR)"},
                       {0, "VIADD VF1,VI2,VI3", 0, "Unrecognized argument 'VF1'. (VIADD)"},
                       {0, "VIADD VI32,VI2,VI3", 0, "Unrecognized argument 'VI32'. (VIADD)"},
                       {0, "VIADD VI1,VI2", 0, "Wrong number of arguments. 2 found. 3 expected."},
                       {0, "ADDU VF1,A0,A1", 0, "Unrecognized argument 'VF1'. (ADDU)"},
                       {0, "LQC2 1,0000(A0)", 0, "Unrecognized OP: LQC2"},
                       {0, "DMULT A0,A1", 0, "Unrecognized OP: DMULT"},
                       {0, "C.UN.S F1,F2", 0, "Unrecognized OP: C.UN.S"},
                       {0, "RFE", 0, "Unrecognized OP: RFE"},
                   });
}

TEST(AsmTables, R4300iWords) {
    ExpectCases(4, {
                       {0, "SQRT.D F0,F2", 0x46201004},
                       {0, "SQRT.S F4,F6", 0x46003104},
                       {0, "CVT.D.W F2,F4", 0x468020A1},
                       {0, "CVT.S.L F2,F4", 0x46A020A0},
                       {0, "CVT.D.L F2,F4", 0x46A020A1},
                       {0, "TRUNC.W.D F0,F2", 0x4620100D},
                       {0, "C.F.S F2,F4", 0x46041030},
                       {0, "C.LT.S F2,F4", 0x4604103C},
                       {0, "C.NGT.S F2,F4", 0x4604103F},
                       {0, "C.EQ.D F2,F4", 0x46241032},
                       {0, "C.NGT.D F2,F4", 0x4624103F},
                       {0x80000000, "BEQZ A0,80000010", 0x10800003},
                       {0x80000000, "BEQZL A0,80000010", 0, "Unrecognized OP: BEQZL"},
                       {0, "DMFC1 T0,F2", 0x44281000},
                       {0, "DMTC1 T0,F2", 0x44A81000},
                       {0, "LL T0,0000(A0)", 0xC0880000},
                       {0, "SC T0,0004(A0)", 0xE0880004},
                       {0, "LDC1 F2,0008(SP)", 0xD7A20008},
                       {0, "SDC1 F2,0008(SP)", 0xF7A20008},
                       {0, "DDIVU A0,A1", 0x0085001F},
                       {0, "DMULT A0,A1", 0x0085001C},
                       {0, "MULT V0,A0,A1", 0x00440018},
                       {0, "DSRA32 V0,A0,1F", 0x000417FF},
                       {0, "TLBP", 0x42000008},
                       {0, "ERET", 0x42000018},
                       {0x80000000, "BC1TL 80000010", 0x45030003},
                       {0x80000000, "BGEZALL A0,80000010", 0x04930003},
                       {0, "MADD A0,A1,A2", 0, "Unrecognized OP: MADD"},
                       {0, "LQ A0,0000(SP)", 0, "Unrecognized OP: LQ"},
                       {0, "EI", 0, "Unrecognized OP: EI"},
                       {0, "DMFC0 T0,STATUS", 0, "Unrecognized OP: DMFC0"},
                       {0x80000000, "BC0F 80000010", 0, "Unrecognized OP: BC0F"},
                       {0, "MOVZ V0,A0,A1", 0, "Unrecognized OP: MOVZ"},
                       {0, "MAX.S F0,F1,F2", 0, "Unrecognized OP: MAX.S"},
                       {0, "NOP", 0x00000000},
                   });
}

TEST(AsmTables, R3000Words) {
    ExpectCases(2, {
                       {0, "RFE", 0x42000010},
                       {0, "ERET", 0, "Unrecognized OP: ERET"},
                       {0, "TLBR", 0x42000001},
                       {0, "TLBWR", 0x42000006},
                       {0, "MFC0 K0,EPC", 0x401A7000},
                       {0, "MTC0 K0,STATUS", 0x409A6000},
                       {0, "MFC0 K0,CAUSE", 0x401A6800},
                       {0, "LD T0,0000(A0)", 0xDC880000},
                       {0, "SDR T0,0000(A0)", 0xB4880000},
                       {0, "LWC1 F0,0000(A0)", 0xC4800000},
                       {0, "CACHE 10,0000(A0)", 0xBC900000},
                       {0, "SYNC", 0x0000000F},
                       {0x80010000, "BGEZAL A0,80010100", 0x0491003F},
                       {0, "MULT V0,A0,A1", 0x00440018},
                       {0, "BREAK 3", 0x000000CD},
                       {0x80010000, "BEQL A0,A1,80010100", 0, "Unrecognized OP: BEQL"},
                       {0, "TGE A0,A1", 0, "Unrecognized OP: TGE"},
                       {0, "DADDU V0,A0,A1", 0, "Unrecognized OP: DADDU"},
                       {0, "LL T0,0000(A0)", 0, "Unrecognized OP: LL"},
                       {0, "MFC1 T0,F0", 0, "Unrecognized OP: MFC1"},
                       {0, "NOP", 0x00000000},
                       {0x80010000, "BNEZ A0,80010100", 0x1480003F},
                   });
}

// The whole of coprocessor 2 assembles only with the switch on, from the text the decoder prints.
TEST(AsmTables, FullCop2) {
    struct Cop2Case {
        uint32_t cpu;
        const char* line;
        uint32_t word; // 0 with an error text
        const char* error = "";
    };
    const Cop2Case cases[] = {
        {1, "VMADDz.xyzw VF13,VF12,VF1z", 0x4BE1634A},
        {1, "vadd.xyz vf1,vf2,vf3", 0x4BC31068},
        {1, "VADD. VF1,VF2,VF3", 0x4A031068},
        {1, "VADDAx.xyzw ACC,VF1,VF2x", 0x4BE2083C},
        {1, "VMULAq.w ACC,VF3,Q", 0x4A2019FC},
        {1, "VCLIPw.xyz VF1,VF2w", 0x4BC209FF},
        {1, "VDIV Q,VF1x,VF2y", 0x4A820BBC},
        {1, "VLQD.x VF1,(--VI2)", 0x4B01137E},
        {1, "VSQI.xyzw VF1,(VI2++)", 0x4BE20B7D},
        {1, "LQC2 VF1,0010,($a1)", 0xD8A10010},
        {1, "VADDx.xyzw VF1,VF2,VF3y", 0, "Unrecognized argument 'VF3Y'. (VADDX.XYZW)"},
        {1, "VADD.yx VF1,VF2,VF3", 0, "Unrecognized argument 'VF1'. (VADD.YX)"}, // letters out of order
        {1, "VLQI.x VF1,(VI2--)", 0, "Unrecognized argument 'VI2--'. (VLQI.X)"},
        {2, "RTPS 1,0", 0x4A180001},
        {2, "RTPS", 0x4A100001}, // the number's copy as the Sony tools write it
        {2, "MVMVA 1,0,0,3,0", 0x4A486012},
        {2, "DPCL 1,0", 0x4A680029},
        {2, "dcpl 1,0", 0x4A680029}, // the other spelling in circulation
        {2, "MVMVA 1,4,0,0,0", 0, "Immediate value too high (arg 2): 00000004"},
        {2, "CTC2 $v0,BFC", 0x48C2B800}, // the register name, not the number
        {2, "MTC2 $a0,1E", 0x4884F000},
        {2, "MTC2 $a0,BFC", 0, "Unrecognized argument 'BFC'. (MTC2)"},
        {2, "LWC2 VZ0,0004,($a1)", 0xC8A10004},
    };
    for (const Cop2Case& c : cases) {
        for (bool full : {true, false}) {
            std::string text = c.line;
            AsmOptions o;
            o.FullCop2 = full;
            const AsmResult r = Assemble(0, text.data(), c.cpu, o);
            if (!full) {
                EXPECT_EQ(r.result, -1) << c.line; // without the switch none of these assemble
                continue;
            }
            if (*c.error) {
                EXPECT_EQ(r.result, -1) << c.line;
                EXPECT_EQ(r.message, c.error) << c.line;
            } else {
                EXPECT_EQ(r.result, 1) << c.line << ": " << r.message;
                EXPECT_EQ(r.word, c.word) << c.line << std::hex << " got " << r.word;
            }
        }
    }
}

// A J or JAL target the word cannot hold keeps the described encoding (bits 2-27), and the result
// says what was encoded when the line printed back would not read as typed.
TEST(AsmTables, JumpTargetsTheWordCannotHold) {
    struct JumpCase {
        uint32_t at, mask;
        const char* line;
        uint32_t word;
        const char* warning;
    } cases[] = {
        {0x00100000, 0, "j 10000000", 0x08000000, "jump target 10000000 encoded as 00000000"},
        {0x00100000, 0, "j 100002", 0x08040000, "jump target 00100002 encoded as 00100000"},
        {0, 0, "J 80123456", 0x08048D15, "jump target 80123456 encoded as 00123454"},
        {0, 0x80000000, "JAL 80123454", 0x0C048D15, ""}, // the mode's mask bits
        {0x80001000, 0, "JAL 80002000", 0x0C000800, ""}, // the delay slot's upper bits
        {0x8FFFFFFC, 0, "J 90000000", 0x08000000, ""},   // the delay slot's, not the jump's
        {0x00100000, 0, "J 0FFFFFFC", 0x0BFFFFFF, ""},
    };
    for (const JumpCase& c : cases) {
        std::string text = c.line;
        const AsmResult r = Assemble(c.at, text.data(), CPU_R5900, AsmOptions{c.mask});
        ASSERT_EQ(r.result, 1) << c.line << ": " << r.message;
        EXPECT_EQ(r.word, c.word) << c.line << std::hex << " got " << r.word;
        EXPECT_EQ(r.warning, c.warning) << c.line;
    }
}

#include "isa/FormPacking.h"
#include "isa/Rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

std::map<std::string, const InsnRow*> AsmIndex(uint8_t cpu) {
    std::map<std::string, const InsnRow*> index;
    for (const InsnRow& r : InsnRows())
        if (r.asmCpus & cpu) {
            EXPECT_TRUE(index.emplace(r.mnemonic, &r).second) << r.mnemonic << " twice for cpu " << int(cpu);
        }
    return index;
}

} // namespace

TEST(InsnTable, AssemblerMnemonicsPerProcessorAreCompleteAndUnique) {
    // The described tables, and what the decoders print beyond them: NOP, BEQZ and BNEZ everywhere;
    // BEQZL, BNEZL, the COP2 moves and branches (with the ".NI" spellings) and 23 VU0 macro
    // instructions on the R5900; the sixteen C.cond.D on the R4300i.
    EXPECT_EQ(AsmIndex(CPU_R5900).size(), 261u + 5 + 12 + 4 + 23);
    EXPECT_EQ(AsmIndex(CPU_R4300).size(), 189u + 3 + 16);
    EXPECT_EQ(AsmIndex(CPU_R3000).size(), 76u + 3);
}

TEST(InsnTable, RowsAreWellFormed) {
    for (const InsnRow& r : InsnRows()) {
        SCOPED_TRACE(r.mnemonic);
        // Operand fields of the base word are zero; only the GTE's copy of its command number in bits
        // 20-24 is set without identifying the row.
        const bool gte = ((r.disCpus | r.asmCpus) & SET_GTE) && (r.match >> 25) == 0x25;
        EXPECT_EQ(r.match & ~r.mask & ~(gte ? 0x01F00000u : 0u), 0u);
        EXPECT_EQ(r.mask & 0xFC000000u, 0xFC000000u);
        EXPECT_NE(r.disCpus | r.asmCpus, 0);
        EXPECT_LT(int(r.form), int(Form::Count));
        // Lower case only for the letters of the full VU0 set that the manuals write so: the
        // broadcast field, I, Q and the dest letters.
        for (const char* c = r.mnemonic; *c; ++c)
            if (*c >= 'a' && *c <= 'z') {
                EXPECT_TRUE((r.disCpus & SET_VU0) && std::strchr("xyzwiq", *c)) << *c;
            }
    }
}

// Two rows of one processor may both match a word only when one is a strict specialisation of the
// other (more mask bits win); anything else would make the decode depend on row order.
TEST(InsnTable, OverlappingRowsAreStrictSpecialisations) {
    auto rows = InsnRows();
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j) {
            const InsnRow &a = rows[i], &b = rows[j];
            bool together = false; // some decoder reads both
            for (uint8_t set : kRowSets)
                together |= (a.disCpus & set) && (b.disCpus & set);
            if (!together) continue;
            if ((a.match ^ b.match) & a.mask & b.mask) continue;
            const InsnRow& wide = std::popcount(a.mask) < std::popcount(b.mask) ? a : b;
            const InsnRow& narrow = &wide == &a ? b : a;
            EXPECT_TRUE((narrow.mask & wide.mask) == wide.mask && narrow.mask != wide.mask)
                << a.mnemonic << " / " << b.mnemonic;
        }
}

TEST(InsnTable, BaseWords) {
    struct Case {
        uint8_t cpu;
        const char* mnemonic;
        uint32_t base;
        OperandTemplate form;
    } cases[] = {
        {CPU_R5900, "PMFHL.LW", 0x70000030, OperandTemplate::Rd},
        {CPU_R5900, "PMFHL.SH", 0x70000130, OperandTemplate::Rd},
        {CPU_R5900, "PMTHL.LW", 0x70000031, OperandTemplate::Rs},
        {CPU_R5900, "CVT.S.W", 0x46800020, OperandTemplate::FdFs},
        {CPU_R5900, "C.LE.S", 0x46000036, OperandTemplate::RdRt},
        {CPU_R5900, "SQRT.S", 0x46000004, OperandTemplate::FdFt},
        {CPU_R5900, "MULT", 0x00000018, OperandTemplate::MultiplyForm},
        {CPU_R5900, "BC0TL", 0x41030000, OperandTemplate::BranchFlag},
        {CPU_R5900, "MTSAH", 0x04190000, OperandTemplate::RsImm},
        {CPU_R5900, "DI", 0x42000039, OperandTemplate::NoOperands},
        {CPU_R5900, "SYNC", 0x0000000F, OperandTemplate::SyncForm},
        {CPU_R5900, "PPAC5", 0x700007C8, OperandTemplate::RdRsRt},
        {CPU_R4300, "C.LE.S", 0x4600003E, OperandTemplate::RdRt},
        {CPU_R4300, "SQRT.S", 0x46000004, OperandTemplate::FdFs},
        {CPU_R4300, "MULT", 0x00000018, OperandTemplate::RsRt},
        {CPU_R4300, "CVT.D.L", 0x46A00021, OperandTemplate::FdFs},
        {CPU_R4300, "DMTC1", 0x44A00000, OperandTemplate::RtRd},
        {CPU_R4300, "SCD", 0xF0000000, OperandTemplate::RtOffsetBase},
        {CPU_R3000, "RFE", 0x42000010, OperandTemplate::NoOperands},
        {CPU_R3000, "MULTU", 0x00000019, OperandTemplate::RsRt},
        {CPU_R3000, "LWC1", 0xC4000000, OperandTemplate::RtOffsetBase},
    };
    for (const auto& c : cases) {
        auto index = AsmIndex(c.cpu);
        auto it = index.find(c.mnemonic);
        ASSERT_NE(it, index.end()) << c.mnemonic;
        EXPECT_EQ(it->second->match, c.base) << c.mnemonic;
        EXPECT_EQ(PackingOf(it->second->form), c.form) << c.mnemonic;
    }
    // Printed, so accepted back; never for a processor whose decoder does not print it.
    for (uint8_t cpu : {CPU_R5900, CPU_R3000, CPU_R4300}) {
        auto index = AsmIndex(cpu);
        EXPECT_EQ(index.count("NOP") + index.count("BEQZ") + index.count("BNEZ"), 3u);
        EXPECT_EQ(index.count("BEQZL") + index.count("VNOP") + index.count("QMTC2.NI"),
                  cpu == CPU_R5900 ? 3u : 0u);
        EXPECT_EQ(index.count("C.EQ.D"), cpu == CPU_R4300 ? 1u : 0u);
        EXPECT_EQ(index.count("ERET"), cpu == CPU_R3000 ? 0u : 1u);
    }
}

// Every R3000 mnemonic but RFE is an R4300i one with the same template and base word.
TEST(InsnTable, R3000IsAnR4300iSubsetBesidesRfe) {
    auto psx = AsmIndex(CPU_R3000), n64 = AsmIndex(CPU_R4300);
    for (const auto& [name, row] : psx) {
        if (name == "RFE") continue;
        auto it = n64.find(name);
        ASSERT_NE(it, n64.end()) << name;
        EXPECT_EQ(it->second->match, row->match) << name;
        EXPECT_EQ(PackingOf(it->second->form), PackingOf(row->form)) << name;
    }
}

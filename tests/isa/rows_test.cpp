// The rows and their operand forms agree with each other: what an operand fills never overlaps
// what identifies the row, and the decoders' split fields are fixed by every row they sort.
#include "isa/Rows.h"

#include <gtest/gtest.h>

#include <string>

TEST(IsaRows, OperandsFillOnlyFreeBitsAndNeverEachOther) {
    for (const InsnRow& r : InsnRows()) {
        SCOPED_TRACE(r.mnemonic);
        const FormSpec& f = SpecOf(r.form);
        uint32_t used = f.dest ? 0x01E00000 : 0; // the dest letters are read from bits 21-24
        EXPECT_EQ(used & r.mask, 0u);
        for (int i = 0; i < f.count; ++i) {
            const uint32_t bits = FieldBits(f.op[i]);
            EXPECT_EQ(bits & r.mask, 0u) << "operand " << i + 1;
            EXPECT_EQ(bits & used, 0u) << "operand " << i + 1;
            used |= bits;
        }
        EXPECT_LE(f.required, f.count);
        EXPECT_NE(r.disCpus | r.asmCpus, 0);
    }
}

// Only the COP2 operations leave part of a split field to their operands (the VU0 dest field and
// element selectors, and the GTE's number copy, share bits with COP2's rs); the lookup files them
// under every value those bits can take.
TEST(IsaRows, SplitFieldsAreIdentifyingBitsOfEveryOtherRow) {
    for (const InsnRow& r : InsnRows()) {
        SCOPED_TRACE(r.mnemonic);
        const bool vu = (r.match >> 25) == (0x12u << 1 | 1);
        const uint32_t op = r.match >> 26;
        const Split s1 = SplitFor(1, op, 0);
        if (!s1.bits) continue;
        const uint32_t field1 = ((1u << s1.bits) - 1) << s1.shift;
        EXPECT_TRUE(vu || (r.mask & field1) == field1);
        const Split s2 = SplitFor(2, op, (r.match & field1) >> s1.shift);
        const uint32_t field2 = ((1u << s2.bits) - 1) << s2.shift;
        EXPECT_TRUE(vu || (r.mask & field2) == field2);
    }
}

TEST(IsaRows, AssemblerRowsByMnemonic) {
    EXPECT_EQ(AsmRowOf(CPU_R5900, "MULT")->form, Form::Multiply);
    EXPECT_EQ(AsmRowOf(CPU_R4300, "MULT")->form, Form::RsRt);
    EXPECT_EQ(AsmRowOf(CPU_R3000, "ERET"), nullptr);
    EXPECT_EQ(AsmRowOf(CPU_R5900, "QMFC2.NI")->match, AsmRowOf(CPU_R5900, "QMFC2")->match);
    EXPECT_EQ(ProcessorOf(0x104), CPU_R4300);
    EXPECT_EQ(ProcessorOf(3), 0);
}

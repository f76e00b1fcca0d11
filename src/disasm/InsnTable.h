// One instruction, one row: the rows that both the decoders and the assemblers read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// Processor bits, the same values as the mode's Language code.
enum : uint8_t { CPU_R5900 = 1, CPU_R3000 = 2, CPU_R4300 = 4 };

// How the assembler reads a mnemonic's operands.
enum class OperandTemplate : uint8_t {
    None, // not assembled
    Jump,
    BranchRsRt,
    BranchRs,
    BranchFlag,
    RtRsImm,
    RtImm,
    RsImm,
    RtOffsetBase,
    RdRtSa,
    RdRtRs,
    RdRsRt,
    RsRt,
    RdRs,
    RdRt,
    RtRd,
    Rs,
    Rd,
    FdFsFt,
    FdFt,
    FdFs,
    MultiplyForm,
    TrapForm,
    CodeForm,
    SyncForm,
    NoOperands,
};

// How the decoder prints a row's operands after the mnemonic and its padding. rs, rt, rd are
// general registers; "field" numbers are the raw 5-bit field; targets are absolute.
enum PrintTemplate : uint8_t {
    PT_None,       // mnemonic alone, no padding
    PT_RdRsRt,     // rd,rs,rt
    PT_RdRtRs,     // rd,rt,rs
    PT_RdRtSa,     // rd,rt,%02X sa
    PT_Rs,         // rs
    PT_Rd,         // rd
    PT_RdRs,       // rd,rs
    PT_RsRt,       // rs,rt
    PT_RdRt,       // rd,rt
    PT_Code20,     // %05X of bits 6-25
    PT_Sa,         // %02X sa
    PT_Trap,       // rs,rt,%03X of bits 6-15
    PT_RsTarget,   // rs,branch target
    PT_RsImm,      // rs,%04X
    PT_Jump,       // index * 4
    PT_RsRtTarget, // rs,rt,branch target
    PT_RtRsImm,    // rt,rs,%04X
    PT_RtImm,      // rt,%04X
    PT_RtCop0,     // rt,COP0 name of rd
    PT_Target,     // branch target
    PT_RtFs,       // rt,F<rd>
    PT_FdFsFt,     // F<sa>,F<rd>,F<rt>
    PT_FdFs,       // F<sa>,F<rd>
    PT_FdFt,       // F<sa>,F<rt>
    PT_FsFt,       // F<rd>,F<rt>
    PT_RtOffBase,  // rt,%04X,(rs)
    PT_OpOffBase,  // %02X rt field,%04X,(rs)
    PT_FtOffBase,  // F<rt>,%04X,(rs)
    PT_RtVFrd,     // rt,VF<rd>
    PT_RtVIrd,     // rt,VI<rd>
    PT_VIsaRdRt,   // VI<sa>,VI<rd>,VI<rt>
    PT_VIrtRdImm,  // VI<rt>,VI<rd>,%02X sa
    PT_Imm15,      // %04X of bits 6-21
    PT_VIrtVFrdE,  // VI<rt>,VF<rd> and the element letter of bits 21-22
    PT_RVFrdE,     // R,VF<rd> and the element letter of bits 21-22
    PT_VIrtVIrdP,  // VI<rt>,(VI<rd>)
    PT_VFrdVFrt,   // VF<rd>,VF<rt>
    PT_VFsaRdRt,   // VF<sa>,VF<rd>,VF<rt>
    PT_QVFrtE,     // Q,VF<rt> and the element letter of bits 23-24
    PT_Count
};

struct InsnRow {
    const char* mnemonic; // upper case, as printed and typed
    uint32_t match;       // the encoding with every operand field zero; also the assembler's base word
    uint32_t mask;        // bits that identify the row: opcode, sub-code, must-be-zero fields
    uint8_t disCpus;      // processors whose decoder prints this row
    uint8_t asmCpus;      // processors whose assembler accepts the mnemonic through this row
    uint8_t print;        // the decoder's print template (PrintTemplate)
    OperandTemplate asmForm;
};

// Where two rows of one processor both match a word, the one with more mask bits wins (NOP over
// SLL, BEQZ over BEQ); the rows never overlap otherwise.
std::span<const InsnRow> InsnRows();

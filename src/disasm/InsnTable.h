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

struct InsnRow {
    const char* mnemonic; // upper case, as printed and typed
    uint32_t match;       // the encoding with every operand field zero; also the assembler's base word
    uint32_t mask;        // bits that identify the row: opcode, sub-code, must-be-zero fields
    uint8_t disCpus;      // processors whose decoder prints this row
    uint8_t asmCpus;      // processors whose assembler accepts the mnemonic through this row
    uint8_t print;        // the decoder's print template
    OperandTemplate asmForm;
};

std::span<const InsnRow> InsnRows();

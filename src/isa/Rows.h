// One instruction, one row: the rows that both the decoders and the assemblers read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "isa/Forms.h"
#include "isa/Processors.h"

struct InsnRow {
    const char* mnemonic; // upper case, as printed and typed
    uint32_t match;       // the encoding with every operand field zero; also the assembler's base word,
                          // which may set bits the row does not identify by (the GTE's number copy)
    uint32_t mask;        // bits that identify the row: opcode, sub-code, must-be-zero fields
    uint8_t disCpus;      // processors whose decoder prints this row
    uint8_t asmCpus;      // processors whose assembler accepts the mnemonic through this row
    Form form;            // the operands, for both directions
};

// Where two rows of one processor both match a word, the one with more mask bits wins (NOP over
// SLL, BEQZ over BEQ); the rows never overlap otherwise.
std::span<const InsnRow> InsnRows();

// The first row of `cpu` (one CPU_ bit) that assembles `mnemonic`, or nullptr.
const InsnRow* AsmRowOf(uint8_t cpu, const char* mnemonic);

// The field a decoder splits on below a given opcode (and sub-code): {shift, bits}; bits 0 when
// the rows are told apart by their masks alone.
struct Split {
    uint8_t shift, bits;
};
Split SplitFor(int depth, uint32_t op, uint32_t sub);
